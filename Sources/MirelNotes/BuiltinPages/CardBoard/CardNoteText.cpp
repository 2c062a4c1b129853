/*
 * Builds the text of card notes and reads values back out of it. The functions that write a
 * heading and those that replace or remove one share the same marker, so a title line written here
 * is found again later. Front matter goes through small readers that turn a missing or unfit value
 * into a default the callers can use without checks.
 */
#include "CardNoteText.h"

#include "MirelNotesCore/Database/DatePattern.h"
#include "MirelNotesCore/Markdown/TextCase.h"
#include "MirelNotesCore/Markdown/TextClusters.h"
#include "MirelNotesCore/Markdown/TitleSlug.h"
#include "MirelNotesCore/Notes/NoteNaming.h"

namespace {

const QString cardHeadingMarker = QStringLiteral("# ");

// The index of the first line starting "# ", untrimmed.
std::optional<qsizetype> cardTitleLineIndex(const QStringList& lines)
{
    // The marker must stand at the very start: "## Plan" and " # Plan" are no title lines.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(cardHeadingMarker))
            return i;
    return std::nullopt;
}

} // namespace

namespace CardNoteText {

QString stamp(const QDateTime& instant)
{
    return DatePattern::format(instant, u"HHmmss");
}

QString trimmedLine(const QString& text)
{
    const TextClusters clusters(text);
    const TextRange range = clusters.trimmed({0, clusters.size()});
    return text.mid(range.start, range.length());
}

QuickAddNote quickAddNote(const QString& title, const QString& status, const QDateTime& instant)
{
    FrontMatter frontMatter;
    frontMatter.insert(QStringLiteral("type"), FrontMatterValue::fromString(QStringLiteral("kanban-card")));
    frontMatter.insert(QStringLiteral("status"), FrontMatterValue::fromString(status));
    // The same value priority() gives a card without one, so both sort together.
    frontMatter.insert(QStringLiteral("priority"), FrontMatterValue::fromInt(0));
    frontMatter.insert(QStringLiteral("tags"), FrontMatterValue::fromArray({}));
    // With the slug "fix-login" at 14:05:09 the stem is "card-fix-login-140509".
    return {QStringLiteral("card-") + titleSlug(title, quickAddSlugLength) + u'-' + stamp(instant), frontMatter,
            cardHeadingMarker + title + QStringLiteral("\n\n")};
}

QString bodyPreview(const QString& body)
{
    QStringList kept;
    // "# Plan\n\n Call bank \n#home\nBuy milk\nRest" gives "Call bank Buy milk": a line starting
    // with "#" is skipped even without a space after it.
    for (const QString& line : body.split(u'\n')) {
        const QString trimmed = trimmedLine(line);
        if (!trimmed.isEmpty() && !trimmed.startsWith(u'#'))
            kept.append(trimmed);
        if (kept.size() == 2)
            break;
    }
    const QString joined = kept.join(u' ');
    const TextClusters text(joined);
    // The cut is found by counting user-perceived characters, so one made of several code units is
    // not split.
    return joined.left(text.advance(0, previewLength, text.size()));
}

QString retitledBody(const QString& body, const QString& title)
{
    QStringList lines = body.split(u'\n');
    const QString heading = cardHeadingMarker + title;
    // The heading is replaced where it stands: "intro\n# Old\ntext" becomes "intro\n# New\ntext".
    // Without one, "text" becomes "# New\ntext".
    if (const std::optional<qsizetype> index = cardTitleLineIndex(lines))
        lines[*index] = heading;
    else
        lines.prepend(heading);
    return lines.join(u'\n');
}

QString shownTitle(const QString& title, const QString& path)
{
    const QString mark = NoteNaming::conflictCopyMark(path);
    // A title that already ends with the mark is left alone, so the mark never shows twice.
    if (mark.isEmpty() || title.endsWith(mark))
        return title;
    return title + u' ' + mark;
}

QString capitalizedStatus(const QString& status)
{
    return TextCase::capitalizedWords(status);
}

QStringList moveTargets(const QStringList& columns, const std::optional<QString>& current)
{
    QStringList targets;
    // An absent status equals no column, so such a card can move to all of them.
    for (const QString& column : columns)
        if (column != current)
            targets.append(column);
    return targets;
}

std::optional<QString> stringField(const FrontMatter& frontMatter, const QString& key)
{
    const std::optional<FrontMatterValue> value = frontMatter.value(key);
    return value ? value->stringValue() : std::nullopt;
}

bool isDone(const FrontMatter& frontMatter)
{
    // The match is exact: "Done" or a missing status is not done.
    return stringField(frontMatter, QStringLiteral("status")) == QStringLiteral("done");
}

qint64 priority(const FrontMatter& frontMatter)
{
    const std::optional<FrontMatterValue> value = frontMatter.value(QStringLiteral("priority"));
    // The kind is tested before the value is taken out, so the text "2" gives 0 like a missing
    // key.
    return value && value->kind() == FrontMatterValue::Kind::int_ ? *value->intValue() : 0;
}

QStringList tags(const FrontMatter& frontMatter)
{
    const std::optional<FrontMatterValue> value = frontMatter.value(QStringLiteral("tags"));
    const std::optional<FrontMatterValue::Array> elements = value ? value->arrayValue() : std::nullopt;
    QStringList texts;
    // A value that is no array gives an empty list.
    for (const FrontMatterValue& element : elements.value_or(FrontMatterValue::Array()))
        texts.append(element.asString());
    return texts;
}

QString extractedText(const QString& body)
{
    QStringList lines = body.split(u'\n');
    if (const std::optional<qsizetype> index = cardTitleLineIndex(lines))
        lines.removeAt(*index);
    // Trimming the whole text also drops the empty lines left under the removed heading: "#
    // Plan\n\nText\n" gives "Text".
    return lines.join(u'\n').trimmed();
}

QString extractedStem(const QString& title)
{
    const QString name = titleSlug(title, extractionSlugLength);
    return name.isEmpty() ? QStringLiteral("untitled") : name;
}

QString extractedNote(const QString& title, const QString& text)
{
    // Puts back the closing line break that extractedText trims off.
    return cardHeadingMarker + title + QStringLiteral("\n\n") + text + u'\n';
}

QString linkBody(const QString& title, const QString& noteStem)
{
    // The card keeps its title line, so a later retitledBody replaces it rather than adding a
    // second.
    return cardHeadingMarker + title + QStringLiteral("\n\nSee [[") + noteStem + QStringLiteral("]]\n");
}

} // namespace CardNoteText
