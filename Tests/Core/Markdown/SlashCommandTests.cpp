/*
 * Pins down the slash menu from three sides: the fixed command table, the text each command
 * expands to, and the SlashCommands functions that read the text before the caret. Those functions
 * form a path: shouldTrigger recognises a lone slash, query takes what follows the last slash,
 * filter turns that into commands, and replaceRange gives the span of text the expansion takes the
 * place of. Expansion gets a fixed time, so the date results depend only on the default locale,
 * which the last test changes case by case.
 */
#include "MirelNotesCore/Markdown/SlashCommand.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Space-separated, so that a failure prints readable text.
std::string names(const QList<SlashCommand>& commands)
{
    // Keeps the order of the list, so a comparison of the joined text also checks the menu order.
    QStringList result;
    for (const SlashCommand& command : commands)
        result.append(command.name);
    return result.join(u' ').toStdString();
}

// An afternoon hour tells 12-hour from 24-hour clocks (2:07 against 14:07), the single-digit day
// and month show any zero padding, and the 33 seconds must not turn up in an expansion.
const QDateTime fixedNow(QDate(2026, 3, 5), QTime(14, 7, 33));

TEST(SlashCommand, TableHoldsTheEighteenCommandsInMenuOrder)
{
    // Holds the command by reference, so the accessors must hand out objects that outlive the
    // rows. The three strings are the expected values, written out independently of the table
    // under test.
    struct Row {
        const SlashCommand& constant;
        QString name;
        QString label;
        QString icon;
    };
    const QList<Row> rows{
        {SlashCommand::table(), "table", "Insert Table", "tablecells"},
        {SlashCommand::date(), "date", "Insert Date", "calendar"},
        {SlashCommand::dateTime(), "datetime", "Insert Date & Time", "clock"},
        {SlashCommand::heading1(), "h1", "Heading 1", "textformat.size.larger"},
        {SlashCommand::heading2(), "h2", "Heading 2", "textformat.size"},
        {SlashCommand::heading3(), "h3", "Heading 3", "textformat.size.smaller"},
        {SlashCommand::bulletList(), "list", "Bullet List", "list.bullet"},
        {SlashCommand::numberedList(), "numbered", "Numbered List", "list.number"},
        {SlashCommand::taskList(), "todo", "Task List", "checkmark.square"},
        {SlashCommand::checkbox(), "checkbox", "Checkbox", "checkmark.square"},
        {SlashCommand::codeBlock(), "code", "Code Block", "chevron.left.forwardslash.chevron.right"},
        {SlashCommand::callout(), "callout", "Callout", "info.circle.fill"},
        {SlashCommand::quote(), "quote", "Blockquote", "text.quote"},
        {SlashCommand::horizontalRule(), "hr", "Horizontal Rule", "minus"},
        {SlashCommand::link(), "link", "Insert Link", "link"},
        {SlashCommand::image(), "image", "Insert Image", "photo"},
        {SlashCommand::emojiPicker(), "emoji", "Emoji Picker", "face.smiling"},
        {SlashCommand::kitchenSink(), "kitchensink", "Kitchen Sink", "fork.knife"},
    };
    const QList<SlashCommand>& all = SlashCommand::allCommands();
    // Stops the test on a mismatch, because the loop below indexes both lists by the size of rows.
    ASSERT_EQ(all.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(all[i].name, row.name);
        // Commands compare equal by name alone, so an EXPECT_EQ on whole commands would miss a
        // wrong label or icon. Each field is therefore compared by itself, both for the named
        // constant and for the entry in the list.
        EXPECT_EQ(row.constant.name, row.name);
        EXPECT_EQ(row.constant.label, all[i].label);
        EXPECT_EQ(row.constant.icon, all[i].icon);
        EXPECT_EQ(all[i].label, row.label) << row.name.toStdString();
        EXPECT_EQ(all[i].icon, row.icon) << row.name.toStdString();
    }
}

TEST(SlashCommand, CommandsAreEqualByNameAlone)
{
    // Works on a copy, so the shared constant keeps its values for the comparisons below and for
    // other tests.
    SlashCommand renamed = SlashCommand::table();
    renamed.label = "Something else";
    renamed.icon = "star";
    renamed.cursorOffset = 1;
    EXPECT_EQ(renamed, SlashCommand::table());
    // One added letter is enough to make the commands differ, although label, icon and caret
    // offset were already different while they still counted as equal.
    renamed.name = "tables";
    EXPECT_NE(renamed, SlashCommand::table());
}

TEST(SlashCommand, EveryExpansionAndCaretOffset)
{
    // An empty cursorOffset means that the command sets no caret position of its own, which is not
    // the same as an offset of 0.
    struct Case {
        const SlashCommand& command;
        QString text;
        std::optional<qsizetype> cursorOffset;
    };
    // Each cell is padded to ten characters between its bars, so a row is 3 * 11 + 1 = 34
    // characters long and the columns line up in plain text. The loop further down checks that
    // sum.
    const QString table = "| Column 1 | Column 2 | Column 3 |\n"
                          "|----------|----------|----------|\n"
                          "| Cell 1   | Cell 2   | Cell 3   |\n";
    // Sixteen of the eighteen commands have a text that does not depend on time or locale. The two
    // date commands are left to the locale test, and only their missing caret offset is checked
    // here.
    const QList<Case> cases{
        {SlashCommand::table(), table, std::nullopt},
        {SlashCommand::heading1(), "# ", std::nullopt},
        {SlashCommand::heading2(), "## ", std::nullopt},
        {SlashCommand::heading3(), "### ", std::nullopt},
        {SlashCommand::bulletList(), "- ", std::nullopt},
        {SlashCommand::numberedList(), "1. ", std::nullopt},
        {SlashCommand::taskList(), "- [ ] ", std::nullopt},
        {SlashCommand::checkbox(), "- [ ] ", std::nullopt},
        {SlashCommand::codeBlock(), "```\n\n```", std::nullopt},
        {SlashCommand::callout(), "> [!]\n> ", 4},
        {SlashCommand::quote(), "> ", std::nullopt},
        {SlashCommand::horizontalRule(), "\n---\n", std::nullopt},
        {SlashCommand::link(), "[]()", std::nullopt},
        {SlashCommand::image(), "![]()", std::nullopt},
        {SlashCommand::emojiPicker(), "", std::nullopt},
        {SlashCommand::kitchenSink(), SlashCommand::kitchenSinkMarkdown(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.command.expand(fixedNow), c.text) << c.command.name.toStdString();
        EXPECT_EQ(c.command.cursorOffset, c.cursorOffset) << c.command.name.toStdString();
    }
    // The text ends in a line feed, so a plain split would yield a last empty piece of length 0;
    // SkipEmptyParts drops it.
    for (const QString& line : table.split(u'\n', Qt::SkipEmptyParts))
        EXPECT_EQ(line.size(), 34);
    // The callout caret stands between "[!" and "]", where the type goes.
    EXPECT_EQ(SlashCommand::callout().expand(fixedNow).left(4), QStringLiteral("> [!"));
    // The date texts vary in length with the locale, and neither command carries an offset.
    EXPECT_FALSE(SlashCommand::date().cursorOffset.has_value());
    EXPECT_FALSE(SlashCommand::dateTime().cursorOffset.has_value());
}

TEST(SlashCommand, KitchenSinkIsFortyTwoLinesWithoutAFinalLineFeed)
{
    const QStringList expected{
        "# Meeting Notes",
        "",
        "## Summary",
        "",
        "The quick brown fox **jumps over** the lazy dog. A note with `inline code` and a "
        "[link](https://example.com).",
        "",
        "> [!NOTE] Note",
        "> This is a note callout. Great for tips.",
        "",
        "> [!WARNING] Warning",
        "> Double-check before you proceed.",
        "",
        "### Tasks",
        "",
        "- [x] Research API options",
        "- [x] Draft proposal",
        "- [ ] Schedule review meeting",
        "- [ ] Send follow-up email",
        "",
        "### Resources",
        "",
        "- Design document",
        "- API reference guide",
        "- Meeting recording",
        "",
        "1. Open the terminal",
        "2. Run swift build",
        "3. Launch the app",
        "",
        "> Make it work, make it right, make it fast.",
        "",
        "```swift",
        "let result = items.map { $0 * 2 }",
        "```",
        "",
        "---",
        "",
        "| Name  | Role | Status |",
        "|-------|------|--------|",
        "| Alice | Lead | Active |",
        "| Bob   | Dev  | Active |",
        "| Carol | QA   | Review |",
    };
    // Guards the expected list itself: a line lost while editing it is reported as a wrong count,
    // before the long comparison below.
    ASSERT_EQ(expected.size(), 42);
    const QString& text = SlashCommand::kitchenSinkMarkdown();
    // This split keeps empty parts, so blank lines count and must stand in the right places. A
    // final line feed would add a 43rd, empty entry.
    EXPECT_EQ(text.split(u'\n'), expected);
    EXPECT_FALSE(text.endsWith(u'\n'));
}

// After blanks are trimmed from both ends, exactly one slash must be left. A second slash, a
// letter on either side or an untrimmed line break keeps the menu shut.
TEST(SlashCommands, TriggersOnALoneSlashBetweenHorizontalBlanks)
{
    struct Case {
        QString prefix;
        bool triggers;
    };
    const QList<Case> cases{
        {"/", true},
        {"  /", true},
        {"/ ", true},
        {"\t/\t", true},
        {"\u00A0/\u2003", true},   // no-break space, em space
        {"\u3000/\u202F", true},   // ideographic space, narrow no-break space
        {"", false},
        {" ", false},
        {"a/", false},
        {"//", false},
        {"/x", false},
        {"\n/", false},            // line breaks are not trimmed
        {"/\r", false},
        {"\u2028/", false},        // line separator
        {"\u200B/", false},        // zero-width space is no space separator
        {"/\u0301", false},        // a combining mark makes another character
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlashCommands::shouldTrigger(c.prefix), c.triggers) << c.prefix.toStdString();
}

TEST(SlashCommands, QueryIsWhatFollowsTheLastSlash)
{
    struct Case {
        QString prefix;
        QString query;
    };
    // The query is empty both when there is no slash ("abc") and when the slash comes last ("/"),
    // so the result alone does not tell the two apart. In the last case the second slash carries a
    // combining mark and does not count, so the query runs from the first slash and includes the
    // marked one.
    const QList<Case> cases{
        {"", ""},
        {"abc", ""},
        {"/", ""},
        {"/ta", "ta"},
        {"Hello /insert d", "insert d"},
        {"a/b/c", "c"},
        {"a//", ""},
        {"\U0001F600/h\U0001F600", "h\U0001F600"},
        {"x/\u0301y", ""},
        {"/a/\u0301", "a/\u0301"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlashCommands::query(c.prefix), c.query) << c.prefix.toStdString();
}

TEST(SlashCommands, FilterMatchesNamePrefixOrLabelSubstring)
{
    struct Case {
        QString query;
        QStringList names;
    };
    // "ble" finds table through its label only, since no name begins that way. The single space
    // finds fifteen commands; checkbox, callout and quote are left out because their labels are
    // one word.
    const QList<Case> cases{
        // h1, h2, h3 and hr by name; checkbox and kitchensink by label.
        {"h", {"h1", "h2", "h3", "checkbox", "hr", "kitchensink"}},
        {"DATE", {"date", "datetime"}},
        {"Date & T", {"datetime"}},
        {"insert d", {"date", "datetime"}},
        {"list", {"list", "numbered", "todo"}},
        {"ta", {"table", "todo", "hr"}}, // "Horizontal" holds "ta"
        {"kitchens", {"kitchensink"}},
        {"ble", {"table"}},
        {"zzz", {}},
        // A space does not end the query; labels hold spaces.
        {" ", {"table", "date", "datetime", "h1", "h2", "h3", "list", "numbered", "todo", "code",
               "hr", "link", "image", "emoji", "kitchensink"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(SlashCommands::filter(c.query)), c.names.join(u' ').toStdString())
            << c.query.toStdString();
    // List equality goes by the names in order here, as commands compare by name; the size is then
    // checked against a number that does not come from the table.
    EXPECT_EQ(SlashCommands::filter(""), SlashCommand::allCommands());
    EXPECT_EQ(SlashCommands::filter("").size(), 18);
}

// The range ends at the cursor and reaches back over the query and its slash. Without a slash it
// is empty and sits at the cursor, so an expansion would be inserted and replace nothing.
TEST(SlashCommands, ReplaceRangeCoversTheSlashAndQueryInUtf16Units)
{
    struct Case {
        QString prefix;
        qsizetype cursor;
        TextRange range;
    };
    // The start is the cursor minus the units from the last slash to the end of the prefix:
    // "a/b/c" has its slash at 3, two units before the end, so cursor 5 gives 3..5. For "/code" at
    // cursor 120 it is 120 - 5 = 115, a position in the whole text and not in the prefix.
    const QList<Case> cases{
        {"Hello /ta", 9, {6, 9}},
        {"Hello", 5, {5, 5}},
        {"", 0, {0, 0}},
        {"/", 1, {0, 1}},
        {"a/b/c", 5, {3, 5}},
        // The prefix starts a paragraph further down the text.
        {"/code", 120, {115, 120}},
        // An emoji outside the BMP counts two units, before and after the slash.
        {"\U0001F600\U0001F600 /ta", 8, {5, 8}},
        {"/\U0001F600", 3, {0, 3}},
        // A slash with a combining mark is another character.
        {"a/\u0301b", 4, {4, 4}},
        {"/a/\u0301", 4, {0, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SlashCommands::replaceRange(c.prefix, c.cursor), c.range) << c.prefix.toStdString();
}

// Date expansions follow the default locale; the weekday of Qt's full pattern is
// cut out wherever it stands.
TEST(SlashCommand, DatesInTheDefaultLocaleWithoutWeekday)
{
    struct Case {
        QLocale locale;
        QString date;
        QString time;
    };
    const QList<Case> cases{
        // "dddd, MMMM d, yyyy": the weekday leads.
        {QLocale(QLocale::English, QLocale::UnitedStates), "March 5, 2026", "2:07 PM"},
        {QLocale(QLocale::German, QLocale::Germany), QString::fromUtf8("5. März 2026"), "14:07"},
        // "dddd, d 'de' MMMM 'de' yyyy": quoted literals are kept.
        {QLocale(QLocale::Spanish, QLocale::Spain), "5 de marzo de 2026", "14:07"},
        // "yyyy. MMMM d., dddd": the weekday trails after a comma; the ordinal
        // full stop stays.
        {QLocale(QLocale::Hungarian, QLocale::Hungary), QString::fromUtf8("2026. március 5."), "14:07"},
        // "yyyy('e')'ko' MMMM'ren' d('a'), dddd": the bracket before the comma
        // stays with its partner.
        {QLocale(QLocale::Basque, QLocale::Spain), "2026(e)ko martxoakren 5(a)", "14:07"},
        // "yyyy년 M월 d일 dddd": a space joins the trailing weekday.
        {QLocale(QLocale::Korean, QLocale::SouthKorea), QString::fromUtf8("2026년 3월 5일"),
         QString::fromUtf8("오후 2:07")},
        // "yyyy年M月d日dddd": the weekday is glued on.
        {QLocale(QLocale::Japanese, QLocale::Japan), QString::fromUtf8("2026年3月5日"), "14:07"},
        // "dddd، d MMMM yyyy": an Arabic comma joins the weekday.
        {QLocale(QLocale::Arabic, QLocale::Egypt), QString::fromUtf8("٥ مارس ٢٠٢٦"),
         QString::fromUtf8("٢:٠٧ م")},
    };
    for (const Case& c : cases) {
        // The default locale belongs to the whole process, and each round replaces the one before.
        // An expansion that remembered the locale of its first use would fail from the second case
        // on.
        QLocale::setDefault(c.locale);
        EXPECT_EQ(SlashCommand::date().expand(fixedNow), c.date) << c.locale.name().toStdString();
        // Date and time are joined by a single space in each of these locales, whatever separator
        // the locale itself would use.
        EXPECT_EQ(SlashCommand::dateTime().expand(fixedNow), c.date + u' ' + c.time)
            << c.locale.name().toStdString();
    }
}

} // namespace
