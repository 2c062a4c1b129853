/*
 * Builds the fixed set of slash commands with the text each one inserts, and reads a typed command
 * out of the line before the caret. A command pairs its name, label and icon with a plain function
 * of the current date and time; the two date commands use that argument and the others ignore it.
 * On the typing side the last slash of the line prefix decides: query() takes what follows it,
 * filter() narrows the list by that text, and replaceRange() gives the stretch the expansion takes
 * the place of.
 */
#include "SlashCommand.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace {

// --- Locale dates ---------------------------------------------------------
// The date command wants the locale's long date, which in US English is month,
// day and year without a weekday. Qt offers only the full pattern, which carries
// the weekday ("dddd, MMMM d, yyyy"), so the weekday field is cut out of it.

struct FormatField {
    // Counted in UTF-16 units of the pattern the field was read from; once that pattern is cut,
    // the positions no longer hold.
    qsizetype start = 0;
    qsizetype length = 0;
    QChar letter;
};

// Index just past the quoted literal that opens at `quote`; a doubled quote
// inside stands for a quote character.
qsizetype endOfQuotedLiteral(QStringView format, qsizetype quote)
{
    // For "'a''b'" opened at 0, the doubled quote at 2 is skipped as a pair, and the quote at 5
    // closes the literal, giving 6. A literal that is never closed runs to the end of the pattern.
    qsizetype i = quote + 1;
    while (i < format.size()) {
        if (format[i] == u'\'') {
            if (i + 1 < format.size() && format[i + 1] == u'\'') {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

// The runs of one ASCII letter outside quoted literals, as Qt reads them.
QList<FormatField> formatFields(QStringView format)
{
    // "dddd, MMMM d, yyyy" gives d at 0 (length 4), M at 6 (4), d at 11 (1) and y at 14 (4).
    QList<FormatField> fields;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == u'\'') {
            i = endOfQuotedLiteral(format, i);
            continue;
        }
        qsizetype end = i + 1;
        while (end < format.size() && format[end] == c)
            ++end;
        // Runs of spaces, commas and other characters yield no field but are still stepped over
        // whole.
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            fields.append({i, end - i, c});
        i = end;
    }
    return fields;
}

// Qt writes ddd and dddd as the weekday's name, d and dd as the day's number, so the length alone
// tells them apart.
bool isWeekday(const FormatField& field)
{
    return field.letter == u'd' && field.length >= 3;
}

bool isDayMonthOrYear(const FormatField& field)
{
    return (field.letter == u'd' && field.length <= 2) || field.letter == u'M' || field.letter == u'y';
}

// What joins a weekday to its neighbour: spaces, commas of any script and
// dashes. Not the full stop that ends an ordinal day ("d., dddd" keeps "d."),
// nor brackets, which pair with one on the other side ("d('a'), dddd").
bool isJoiner(QChar c)
{
    const QChar::Category category = c.category();
    const bool separating = category == QChar::Punctuation_Other || category == QChar::Punctuation_Dash;
    // The apostrophe is Punctuation_Other too, but it delimits literals: swallowing the closing
    // one in "d 'de' dddd" would leave the literal open to the end of the pattern.
    return c.isSpace() || (separating && c != u'.' && c != u'\'');
}

QString removingField(const QString& format, const FormatField& field)
{
    // Joiners go from one side only, so that the remaining neighbours stay separated. A leading
    // weekday takes those after it: "dddd, MMMM d" becomes "MMMM d". Any other takes those before
    // it: "yyyy, dddd, MMMM" loses ", dddd" and becomes "yyyy, MMMM".
    qsizetype start = field.start;
    qsizetype end = field.start + field.length;
    if (start == 0) {
        while (end < format.size() && isJoiner(format[end]))
            ++end;
    } else {
        while (start > 0 && isJoiner(format[start - 1]))
            --start;
    }
    return format.left(start) + format.mid(end);
}

QString longDatePattern(const QLocale& locale)
{
    const QString full = locale.dateFormat(QLocale::LongFormat);
    QString pattern = full;
    // Fields are read anew after each cut because the cut shifts their positions. The loop ends
    // since every pass removes at least the three letters of a weekday.
    for (;;) {
        const QList<FormatField> fields = formatFields(pattern);
        const auto weekday = std::find_if(fields.begin(), fields.end(), isWeekday);
        if (weekday == fields.end())
            break;
        pattern = removingField(pattern, *weekday);
    }
    const QList<FormatField> left = formatFields(pattern);
    // If the cuts leave no day, month or year, the full pattern is used, weekday included, rather
    // than one that shows no date.
    if (std::none_of(left.begin(), left.end(), isDayMonthOrYear))
        return full;
    return pattern;
}

QString longDate(QDate date)
{
    // The default locale is read on each call, so a changed default shows in the next date
    // inserted.
    const QLocale locale;
    return locale.toString(date, longDatePattern(locale));
}

// --- Expansions -----------------------------------------------------------

QString expandTable(const QDateTime&)
{
    return QStringLiteral("| Column 1 | Column 2 | Column 3 |\n"
                          "|----------|----------|----------|\n"
                          "| Cell 1   | Cell 2   | Cell 3   |\n");
}

QString expandDate(const QDateTime& now)
{
    return longDate(now.date());
}

// Qt has no locale joiner for a date and a time, so a space joins them.
QString expandDateTime(const QDateTime& now)
{
    return longDate(now.date()) + u' ' + QLocale().toString(now.time(), QLocale::ShortFormat);
}

QString expandHeading1(const QDateTime&) { return QStringLiteral("# "); }
QString expandHeading2(const QDateTime&) { return QStringLiteral("## "); }
QString expandHeading3(const QDateTime&) { return QStringLiteral("### "); }
QString expandBulletList(const QDateTime&) { return QStringLiteral("- "); }
QString expandNumberedList(const QDateTime&) { return QStringLiteral("1. "); }
QString expandCheckbox(const QDateTime&) { return QStringLiteral("- [ ] "); }
QString expandCodeBlock(const QDateTime&) { return QStringLiteral("```\n\n```"); }
QString expandCallout(const QDateTime&) { return QStringLiteral("> [!]\n> "); }
QString expandQuote(const QDateTime&) { return QStringLiteral("> "); }
// When the command stood alone on its line, the leading break leaves that line empty above the
// dashes. In CommonMark, dashes right under a line of text would turn that text into a heading.
QString expandHorizontalRule(const QDateTime&) { return QStringLiteral("\n---\n"); }
QString expandLink(const QDateTime&) { return QStringLiteral("[]()"); }
QString expandImage(const QDateTime&) { return QStringLiteral("![]()"); }
QString expandEmojiPicker(const QDateTime&) { return QString(); }
QString expandKitchenSink(const QDateTime&) { return SlashCommand::kitchenSinkMarkdown(); }

// The three texts must end in a null, as u"" literals do, because fromUtf16 is given no length.
// Without a cursorOffset the command carries no caret position of its own.
SlashCommand command(const char16_t* name, const char16_t* label, const char16_t* icon,
                     SlashCommand::Expansion expand, std::optional<qsizetype> cursorOffset = std::nullopt)
{
    return {QString::fromUtf16(name), QString::fromUtf16(label), QString::fromUtf16(icon), expand,
            cursorOffset};
}

// --- Line prefixes --------------------------------------------------------

// The position of the last cluster that is exactly "/".
std::optional<qsizetype> lastSlash(const TextClusters& prefix)
{
    // In "a/b/c" pos goes from 5 to 4, then to 3, where the slash is found.
    for (qsizetype pos = prefix.size(); pos > 0;) {
        pos = prefix.previous(pos);
        if (prefix.isChar(pos, u'/'))
            return pos;
    }
    return std::nullopt;
}

} // namespace

// Function-local statics: each command is built once on first use, safely from
// any thread.

const SlashCommand& SlashCommand::table()
{
    static const SlashCommand c = command(u"table", u"Insert Table", u"tablecells", expandTable);
    return c;
}

const SlashCommand& SlashCommand::date()
{
    static const SlashCommand c = command(u"date", u"Insert Date", u"calendar", expandDate);
    return c;
}

const SlashCommand& SlashCommand::dateTime()
{
    static const SlashCommand c = command(u"datetime", u"Insert Date & Time", u"clock", expandDateTime);
    return c;
}

const SlashCommand& SlashCommand::heading1()
{
    static const SlashCommand c = command(u"h1", u"Heading 1", u"textformat.size.larger", expandHeading1);
    return c;
}

const SlashCommand& SlashCommand::heading2()
{
    static const SlashCommand c = command(u"h2", u"Heading 2", u"textformat.size", expandHeading2);
    return c;
}

const SlashCommand& SlashCommand::heading3()
{
    static const SlashCommand c = command(u"h3", u"Heading 3", u"textformat.size.smaller", expandHeading3);
    return c;
}

const SlashCommand& SlashCommand::bulletList()
{
    static const SlashCommand c = command(u"list", u"Bullet List", u"list.bullet", expandBulletList);
    return c;
}

const SlashCommand& SlashCommand::numberedList()
{
    static const SlashCommand c = command(u"numbered", u"Numbered List", u"list.number", expandNumberedList);
    return c;
}

const SlashCommand& SlashCommand::taskList()
{
    static const SlashCommand c = command(u"todo", u"Task List", u"checkmark.square", expandCheckbox);
    return c;
}

const SlashCommand& SlashCommand::checkbox()
{
    // Inserts the same text as taskList(); the separate name and label let either word find it.
    static const SlashCommand c = command(u"checkbox", u"Checkbox", u"checkmark.square", expandCheckbox);
    return c;
}

const SlashCommand& SlashCommand::codeBlock()
{
    static const SlashCommand c = command(u"code", u"Code Block", u"chevron.left.forwardslash.chevron.right",
                                          expandCodeBlock);
    return c;
}

const SlashCommand& SlashCommand::callout()
{
    // Offset 4 puts the caret between "[!" and "]", where the callout pop-up opens.
    static const SlashCommand c = command(u"callout", u"Callout", u"info.circle.fill", expandCallout, 4);
    return c;
}

const SlashCommand& SlashCommand::quote()
{
    static const SlashCommand c = command(u"quote", u"Blockquote", u"text.quote", expandQuote);
    return c;
}

const SlashCommand& SlashCommand::horizontalRule()
{
    static const SlashCommand c = command(u"hr", u"Horizontal Rule", u"minus", expandHorizontalRule);
    return c;
}

const SlashCommand& SlashCommand::link()
{
    static const SlashCommand c = command(u"link", u"Insert Link", u"link", expandLink);
    return c;
}

const SlashCommand& SlashCommand::image()
{
    static const SlashCommand c = command(u"image", u"Insert Image", u"photo", expandImage);
    return c;
}

const SlashCommand& SlashCommand::emojiPicker()
{
    // Inserts nothing: the editor opens the character palette instead.
    static const SlashCommand c = command(u"emoji", u"Emoji Picker", u"face.smiling", expandEmojiPicker);
    return c;
}

const SlashCommand& SlashCommand::kitchenSink()
{
    static const SlashCommand c = command(u"kitchensink", u"Kitchen Sink", u"fork.knife", expandKitchenSink);
    return c;
}

const QList<SlashCommand>& SlashCommand::allCommands()
{
    // This order is the one filter() returns. A new command has to be listed here as well as given
    // its accessor, since filter() searches nothing else.
    static const QList<SlashCommand> commands{
        table(),    date(),     dateTime(),  heading1(), heading2(),       heading3(),
        bulletList(), numberedList(), taskList(), checkbox(), codeBlock(), callout(),
        quote(),    horizontalRule(), link(), image(),   emojiPicker(),    kitchenSink()};
    return commands;
}

const QString& SlashCommand::kitchenSinkMarkdown()
{
    // Empty strings become blank lines between the blocks. join() puts a break between lines but
    // none after the last, so the text ends with the final table row.
    static const QString text = QStringList{
        QStringLiteral("# Meeting Notes"),
        QString(),
        QStringLiteral("## Summary"),
        QString(),
        QStringLiteral("The quick brown fox **jumps over** the lazy dog. A note with `inline code` and a "
                       "[link](https://example.com)."),
        QString(),
        QStringLiteral("> [!NOTE] Note"),
        QStringLiteral("> This is a note callout. Great for tips."),
        QString(),
        QStringLiteral("> [!WARNING] Warning"),
        QStringLiteral("> Double-check before you proceed."),
        QString(),
        QStringLiteral("### Tasks"),
        QString(),
        QStringLiteral("- [x] Research API options"),
        QStringLiteral("- [x] Draft proposal"),
        QStringLiteral("- [ ] Schedule review meeting"),
        QStringLiteral("- [ ] Send follow-up email"),
        QString(),
        QStringLiteral("### Resources"),
        QString(),
        QStringLiteral("- Design document"),
        QStringLiteral("- API reference guide"),
        QStringLiteral("- Meeting recording"),
        QString(),
        QStringLiteral("1. Open the terminal"),
        QStringLiteral("2. Run swift build"),
        QStringLiteral("3. Launch the app"),
        QString(),
        QStringLiteral("> Make it work, make it right, make it fast."),
        QString(),
        QStringLiteral("```swift"),
        QStringLiteral("let result = items.map { $0 * 2 }"),
        QStringLiteral("```"),
        QString(),
        QStringLiteral("---"),
        QString(),
        QStringLiteral("| Name  | Role | Status |"),
        QStringLiteral("|-------|------|--------|"),
        QStringLiteral("| Alice | Lead | Active |"),
        QStringLiteral("| Bob   | Dev  | Active |"),
        QStringLiteral("| Carol | QA   | Review |"),
    }.join(u'\n');
    return text;
}

namespace SlashCommands {

// True only while the trimmed prefix is a lone slash: neither "a/" nor "/d" triggers.
bool shouldTrigger(const QString& linePrefix)
{
    const TextClusters prefix(linePrefix);
    return prefix.view(prefix.trimmed({0, prefix.size()})) == u"/";
}

// "/h1" gives "h1" and "/a/b" gives "b". A prefix without a slash and one that ends in a slash
// both give an empty query, for which filter() returns every command.
QString query(const QString& linePrefix)
{
    const TextClusters prefix(linePrefix);
    const auto slash = lastSlash(prefix);
    return slash ? prefix.string({*slash + 1, prefix.size()}) : QString();
}

QList<SlashCommand> filter(const QString& query)
{
    if (query.isEmpty())
        return SlashCommand::allCommands();
    // Names and labels are plain ASCII, so matching UTF-16 units matches
    // user-perceived characters too.
    const QString lower = query.toLower();
    QList<SlashCommand> matches;
    for (const SlashCommand& command : SlashCommand::allCommands()) {
        if (command.name.toLower().startsWith(lower) || command.label.toLower().contains(lower))
            matches.append(command);
    }
    return matches;
}

// cursorLocation is the position in the whole text at which linePrefix ends, so the slash is found
// by counting back from it. With "/h1" and the caret at 13, the slash is at 0 of 3 units and the
// range is 10 to 13, slash included.
TextRange replaceRange(const QString& linePrefix, qsizetype cursorLocation)
{
    const auto slash = lastSlash(TextClusters(linePrefix));
    // Without a slash the range is empty at the caret, so replacing it removes nothing.
    if (!slash)
        return {cursorLocation, cursorLocation};
    return {cursorLocation - (linePrefix.size() - *slash), cursorLocation};
}

} // namespace SlashCommands
