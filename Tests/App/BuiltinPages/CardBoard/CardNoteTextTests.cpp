/*
 * Checks the text rules behind card notes: slugs and file stems, time stamps, previews, title
 * rewrites, front matter readings and extraction. Strings and front matter values go in and the
 * results are compared exactly, since they become file names, file contents or labels, where a
 * single newline or hyphen counts. Only the conflict copy test touches the disk, because the name
 * of such a copy depends on which files already exist. Most rules are laid out as tables of rows,
 * so a new case is usually one more row.
 */
#include "MirelNotes/BuiltinPages/CardBoard/CardNoteText.h"
#include "MirelNotesCore/Markdown/TitleSlug.h"
#include "MirelNotesCore/Notes/NoteNaming.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// length is the most characters the slug may have, not the length of the title.
struct SlugCase {
    const char16_t* title;
    qsizetype length;
    const char16_t* slug;
};

class CardSlugTable : public ::testing::TestWithParam<SlugCase> {};

TEST_P(CardSlugTable, KeepsLettersNumbersAndHyphens)
{
    const SlugCase& row = GetParam();
    EXPECT_EQ(titleSlug(QString::fromUtf16(row.title), row.length), QString::fromUtf16(row.slug));
}

// Letters are lowered, each space becomes a hyphen and punctuation goes without leaving one: "Q&A:
// next steps?" gives "qa-next-steps". In the rocket row the symbol goes but the spaces on both its
// sides stay, hence the double hyphen in "ab-5--go".
INSTANTIATE_TEST_SUITE_P(
    Titles, CardSlugTable,
    ::testing::Values(
        SlugCase{u"Buy milk", 30, u"buy-milk"},
        SlugCase{u"Fix: Login Error #12", 30, u"fix-login-error-12"},
        SlugCase{u"\u00C9clair au caf\u00E9", 30, u"\u00E9clair-au-caf\u00E9"},
        SlugCase{u"Plan Q3 Launch!", 40, u"plan-q3-launch"},
        SlugCase{u"Q&A: next steps?", 40, u"qa-next-steps"},
        SlugCase{u"\u00DCber Caf\u00E9", 40, u"\u00FCber-caf\u00E9"},
        // a combining accent stays with its letter, and counts as one character
        SlugCase{u"Cafe\u0301 Noir", 30, u"cafe\u0301-noir"},
        SlugCase{u"cafe\u0301", 4, u"cafe\u0301"},
        // other scripts and digits of other scripts
        SlugCase{u"\u041F\u043B\u0430\u043D \u0440\u0430\u0431\u043E\u0442", 30,
                 u"\u043F\u043B\u0430\u043D-\u0440\u0430\u0431\u043E\u0442"},
        SlugCase{u"\u4F1A\u8B70 \u0663", 30, u"\u4F1A\u8B70-\u0663"},
        // punctuation, symbols, emoji and tabs go; two spaces give two hyphens
        SlugCase{u"!!!", 30, u""},
        SlugCase{u"a\u00A7b \u20AC5 \U0001F680 go", 30, u"ab-5--go"},
        SlugCase{u"two  spaces\there", 30, u"two--spaceshere"},
        SlugCase{u"re-do", 30, u"re-do"},
        SlugCase{u"abcdefghijklmnopqrstuvwxyzabcdefghijklmn", 30, u"abcdefghijklmnopqrstuvwxyzabcd"},
        SlugCase{u"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwx", 40,
                 u"abcdefghijklmnopqrstuvwxyzabcdefghijklmn"},
        // the cut counts characters as seen, not code units
        SlugCase{u"\U0001D7D9\U0001D7DA\U0001D7DB", 2, u"\U0001D7D9\U0001D7DA"}));

TEST(CardNoteStamp, TwentyFourHourClockAtTheDaysEdges)
{
    // The times are local ones, and the stamp must show the same hour, minute and second as the
    // row.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDate day(2026, 3, 9);
    const struct {
        QTime time;
        // Six digits, two for each part, padded with zeros: 14:05:09 gives "140509", and seven
        // seconds past midnight gives "000007", with the hour as 00 and not 12 or 24.
        const char* stamp;
    } rows[] = {{QTime(23, 59, 59), "235959"}, {QTime(0, 0, 7), "000007"}, {QTime(14, 5, 9), "140509"},
                {QTime(12, 0, 0), "120000"}};
    for (const auto& row : rows)
        EXPECT_EQ(CardNoteText::stamp(QDateTime(day, row.time, zone)), QString::fromLatin1(row.stamp));
}

TEST(CardNoteQuickAdd, TheNoteOfATitleInAColumn)
{
    const CardNoteText::QuickAddNote note = CardNoteText::quickAddNote(
        QStringLiteral("Buy milk"), QStringLiteral("todo"), QDateTime(QDate(2026, 1, 2), QTime(14, 5, 9)));
    // The stem is "card-", the title's slug, a hyphen and the time of day, so two cards of one
    // title differ in name unless they are added within the same second.
    EXPECT_EQ(note.stem, QStringLiteral("card-buy-milk-140509"));
    const MarkdownDocument::Composed text = MarkdownDocument::composeText(note.frontMatter, note.body);
    // The composed text is optional; it is checked before the next line dereferences it.
    ASSERT_TRUE(text.text);
    EXPECT_EQ(*text.text, QStringLiteral("---\npriority: 0\nstatus: todo\ntags: []\ntype: kanban-card\n---\n\n# Buy milk\n\n"));

    const CardNoteText::QuickAddNote blank = CardNoteText::quickAddNote(
        QStringLiteral("!!!"), QStringLiteral("done"), QDateTime(QDate(2026, 1, 2), QTime(9, 30, 15)));
    EXPECT_EQ(blank.stem, QStringLiteral("card--093015"));
}

TEST(CardNoteText, TrimsHorizontalSpaceOnly)
{
    EXPECT_EQ(CardNoteText::trimmedLine(QStringLiteral("  Fix: Login Error #12  ")), QStringLiteral("Fix: Login Error #12"));
    // Tab, no-break space and em space count as space at the ends; the space between the words
    // stays.
    EXPECT_EQ(CardNoteText::trimmedLine(QStringLiteral("\t\u00A0a b\u2003")), QStringLiteral("a b"));
    EXPECT_EQ(CardNoteText::trimmedLine(QStringLiteral("   ")), QString());
}

TEST(CardNoteText, BodyPreviews)
{
    // The preview joins the first two usable lines with one space after trimming them, and takes
    // at most 100 characters. Blank lines and lines starting with # are passed over, even "#tag",
    // which has no space after the sign. So in the first row "Third" is left out, as two lines are
    // already found.
    const struct {
        QString body;
        QString preview;
    } rows[] = {
        {QStringLiteral("\n## Heading\nFirst line\n\n  Second line  \nThird"), QStringLiteral("First line Second line")},
        {QStringLiteral("# Title\n\n## Sub\n#tag\n   \n"), QString()},
        {QString(150, u'x'), QString(100, u'x')},
        {QStringLiteral("only"), QStringLiteral("only")},
        // a cut never splits a character
        {QString(99, u'a') + QStringLiteral("e\u0301zz"), QString(99, u'a') + QStringLiteral("e\u0301")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CardNoteText::bodyPreview(row.body), row.preview) << row.body.toStdString();
}

TEST(CardNoteText, TitleRewrites)
{
    // Only the first line that starts with "# " at its very beginning is the title and gets
    // replaced, wherever it stands in the body. A second-level or indented heading does not count;
    // then the new heading goes in front and the old text stays whole.
    const struct {
        QString body;
        QString rewritten;
    } rows[] = {
        {QStringLiteral("Intro\n# Old\nText"), QStringLiteral("Intro\n# New\nText")},
        {QStringLiteral("## Only two\nText"), QStringLiteral("# New\n## Only two\nText")},
        {QStringLiteral("  # Indented\nText"), QStringLiteral("# New\n  # Indented\nText")},
        {QStringLiteral("# Old\n# Second"), QStringLiteral("# New\n# Second")},
        {QString(), QStringLiteral("# New\n")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CardNoteText::retitledBody(row.body, QStringLiteral("New")), row.rewritten) << row.body.toStdString();
}

TEST(CardNoteText, MoveEntriesLeaveOutTheCurrentStatus)
{
    const QStringList columns{"backlog", "todo", "doing", "done"};
    // The columns keep their order. A status that is no column, or no status, leaves nothing out.
    EXPECT_EQ(CardNoteText::moveTargets(columns, QStringLiteral("todo")), (QStringList{"backlog", "doing", "done"}));
    EXPECT_EQ(CardNoteText::moveTargets(columns, QStringLiteral("blocked")), columns);
    EXPECT_EQ(CardNoteText::moveTargets(columns, std::nullopt), columns);
    EXPECT_EQ(CardNoteText::capitalizedStatus(QStringLiteral("todo")), QStringLiteral("Todo"));
    // Each word gets a capital, not just the first.
    EXPECT_EQ(CardNoteText::capitalizedStatus(QStringLiteral("in review")), QStringLiteral("In Review"));
}

TEST(CardNoteText, FrontMatterValuesOfTheWrongKindCountAsAbsent)
{
    // A status of "Done" is not "done", 2.5 is not rounded but read as priority 0, and tags given
    // as a single text give no tags.
    FrontMatter frontMatter;
    frontMatter.insert(QStringLiteral("status"), FrontMatterValue::fromString(QStringLiteral("Done")));
    frontMatter.insert(QStringLiteral("priority"), FrontMatterValue::fromDouble(2.5));
    frontMatter.insert(QStringLiteral("tags"), FrontMatterValue::fromString(QStringLiteral("work")));
    EXPECT_FALSE(CardNoteText::isDone(frontMatter));
    EXPECT_EQ(CardNoteText::priority(frontMatter), 0);
    EXPECT_TRUE(CardNoteText::tags(frontMatter).isEmpty());

    frontMatter.insert(QStringLiteral("status"), FrontMatterValue::fromString(QStringLiteral("done")));
    frontMatter.insert(QStringLiteral("priority"), FrontMatterValue::fromInt(-1));
    // In a real list the items need not be text: the number and the flag are turned into "3" and
    // "true".
    frontMatter.insert(QStringLiteral("tags"),
                       FrontMatterValue::fromArray({FrontMatterValue::fromString(QStringLiteral("x")),
                                                    FrontMatterValue::fromInt(3), FrontMatterValue::fromBool(true)}));
    EXPECT_TRUE(CardNoteText::isDone(frontMatter));
    EXPECT_EQ(CardNoteText::priority(frontMatter), -1);
    EXPECT_EQ(CardNoteText::tags(frontMatter), (QStringList{"x", "3", "true"}));
}

TEST(CardNoteExtraction, TextsAndNames)
{
    // The first heading goes, with the blank line after it and the newline at the end, as it is
    // written anew in the extracted note. A later "# Old heading" is ordinary content and stays.
    EXPECT_EQ(CardNoteText::extractedText(QStringLiteral("# Plan\n\nLine 1\n# Old heading\n## Sub\n")),
              QStringLiteral("Line 1\n# Old heading\n## Sub"));
    EXPECT_EQ(CardNoteText::extractedText(QStringLiteral("# Plan")), QString());
    EXPECT_EQ(CardNoteText::extractedText(QStringLiteral("No heading\n\n")), QStringLiteral("No heading"));
    // With no text the heading, its blank line and the closing newline remain, which makes three
    // newlines in a row.
    EXPECT_EQ(CardNoteText::extractedNote(QStringLiteral("Plan"), QString()), QStringLiteral("# Plan\n\n\n"));
    EXPECT_EQ(CardNoteText::extractedNote(QStringLiteral("Plan"), QStringLiteral("Line 1")),
              QStringLiteral("# Plan\n\nLine 1\n"));
    // The link names the file's stem, which can differ from the title when a number was added to
    // find a free name.
    EXPECT_EQ(CardNoteText::linkBody(QStringLiteral("Plan"), QStringLiteral("plan 2")),
              QStringLiteral("# Plan\n\nSee [[plan 2]]\n"));
    EXPECT_EQ(CardNoteText::extractedStem(QStringLiteral("Plan Q3 Launch!")), QStringLiteral("plan-q3-launch"));
    EXPECT_EQ(CardNoteText::extractedStem(QStringLiteral("?!")), QStringLiteral("untitled"));
    EXPECT_EQ(CardNoteText::extractedStem(QStringLiteral("\U0001F680")), QStringLiteral("untitled"));
}

// A conflict copy, named by the one writer of such copies, shows its mark
// after the heading it copied; any other note shows its title as it is.
TEST(CardNoteText, AConflictCopysTitleCarriesItsMarkAndNoOtherDoes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString card = folder.filePath(QStringLiteral("card-write-report-101010.md"));
    const QDateTime when(QDate(2026, 12, 17), QTime(10, 5));
    const QString copy = NoteNaming::conflictCopyPath(card, when);
    QFile taken(copy);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly)); // a second copy in the same minute is counted
    // The card and the minute are the same as before, so only the file just made can account for a
    // different name.
    const QString second = NoteNaming::conflictCopyPath(card, when);
    const QString mark = QStringLiteral("(conflict 2026-12-17 10.05)");
    struct Case {
        QString title;
        QString path;
        QString shown;
    };
    const QString report = QStringLiteral("Write report");
    // Only a dated mark at the end of the file's name is carried over. "(conflict resolution)" has
    // no date, and in the last row the mark stands in front of the name, so both notes keep their
    // plain title.
    for (const Case& row : {
             Case{report, card, report},
             Case{report, copy, report + u' ' + mark},
             Case{report, second, report + u' ' + mark + QStringLiteral(" 2")},
             // Without a heading the title is the file's name, mark and all.
             Case{QFileInfo(copy).completeBaseName(), copy, QFileInfo(copy).completeBaseName()},
             Case{report, folder.filePath(QStringLiteral("Notes (conflict resolution).md")), report},
             Case{report, folder.filePath(QStringLiteral("(conflict 2026-12-17 10.05) draft.md")), report},
         }) {
        SCOPED_TRACE(row.path.toStdString());
        EXPECT_EQ(CardNoteText::shownTitle(row.title, row.path), row.shown);
    }
}

} // namespace
