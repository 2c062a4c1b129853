/*
 * Each command snaps the selection, collects the touched lines as views into the text, builds
 * their new text and replaces the whole range in one step. Headings are decided line by line,
 * whereas a list command first looks at all the lines to choose between adding and removing.
 * Prefix changes work on a line without its feed, which is put back afterwards, so line breaks
 * survive. The views need the original text to stay alive and unchanged until the new text is
 * built.
 */
#include "LineFormatting.h"

#include "MirelNotesCore/Editing/ClusterSnap.h"
#include "MirelNotesCore/Editing/EditorLines.h"
#include "MirelNotesCore/Editing/LineMarkers.h"

#include <algorithm>
#include <vector>

namespace {

// The lines (paragraphs with their breaks) a selection touches.
struct SelectedLines {
    ParagraphRange range;
    std::vector<QStringView> lines;
};

SelectedLines selectedLines(const QString& text, TextSelection selection)
{
    SelectedLines selected{touchedParagraphs(text, selection), {}};
    // Each round continues at the end of the paragraph just read, so the lines join up without
    // gaps and together cover the range.
    for (qsizetype at = selected.range.start; at < selected.range.end;) {
        const ParagraphRange line = paragraphRangeAt(text, at);
        selected.lines.push_back(QStringView(text).mid(line.start, line.length()));
        at = line.end;
    }
    return selected;
}

// The lines replaced by newText; the caret moves by the change in length, but
// not before the lines' start nor past the text's end.
EditStep replaceLines(const QString& text, TextSelection selection, const ParagraphRange& range, const QString& newText)
{
    const qsizetype delta = newText.size() - range.length();
    // The upper bound is the length of the new text. Removing "## " with the caret at 1 gives 1 -
    // 3 = -2, which the lower bound lifts to the start of the lines.
    const qsizetype caret = std::clamp<qsizetype>(selection.position + delta, range.start, text.size() + delta);
    return makeEditStep(text, {range.start, range.length(), newText}, TextSelection::caret(caret),
                        SelectionRule::whenApplied);
}

// A line split into its text and its line feed, so that a prefix can be put
// in front and the feed back behind.
struct LineParts {
    QStringView content;
    QStringView feed;
};

LineParts partsOf(QStringView line)
{
    const qsizetype feed = trailingLineFeedLength(line);
    // For a CR LF line the feed length is 0, so the pair stays at the end of the content and the
    // feed is empty.
    return {line.chopped(feed), line.last(feed)};
}

bool isBlank(QStringView line)
{
    return line.trimmed().isEmpty();
}

bool carriesPrefix(QStringView line, const std::optional<QString>& bullet)
{
    return bullet ? LineMarkers::startsWithWhole(line, *bullet) : LineMarkers::numberMarkerEnd(line).has_value();
}

bool everyItemCarriesPrefix(const std::vector<QStringView>& lines, const std::optional<QString>& bullet)
{
    // Blank lines are passed over, so an empty line between items does not turn a removal into an
    // addition.
    return std::all_of(lines.begin(), lines.end(),
                       [&](QStringView line) { return isBlank(line) || carriesPrefix(line, bullet); });
}

QStringView withoutPrefix(QStringView content, const std::optional<QString>& bullet)
{
    if (bullet)
        return LineMarkers::startsWithWhole(content, *bullet) ? content.mid(bullet->size()) : content;
    // Without a marker the offset is 0 and the content comes back whole.
    return content.mid(LineMarkers::numberMarkerEnd(content).value_or(0));
}

QStringView withoutListMarker(QStringView content)
{
    return content.mid(LineMarkers::listMarkerEnd(content).value_or(0));
}

QString listLines(const std::vector<QStringView>& lines, const std::optional<QString>& bullet)
{
    // Decided once for all lines before any is changed; deciding per line would give a mixed
    // selection prefixes on some lines and take them from others.
    const bool removing = everyItemCarriesPrefix(lines, bullet);
    qsizetype number = 1;
    QString result;
    for (const QStringView line : lines) {
        if (isBlank(line)) {
            result += line;
            continue;
        }
        const LineParts parts = partsOf(line);
        if (removing) {
            result += withoutPrefix(parts.content, bullet);
        } else {
            // The number grows only here, behind the blank-line check, so "a", a blank line and
            // "b" become "1. a", the blank line and "2. b".
            result += bullet ? *bullet : QString::number(number++) + QStringLiteral(". ");
            // Any old marker goes first, so "- a" turns into "1. a" and not "1. - a", and an item
            // already numbered gets its new number.
            result += withoutListMarker(parts.content);
        }
        result += parts.feed;
    }
    return result;
}

} // namespace

namespace LineFormatting {

QString toggledHeading(QStringView line, int level)
{
    level = std::clamp(level, 1, 6);
    const LineParts parts = partsOf(line);
    const QString marker = QString(level, u'#') + u' ';
    const std::optional<qsizetype> end = LineMarkers::headingMarkerEnd(parts.content);
    // The marker's end includes its space, so end - 1 is the number of hashes: "## x" ends at 3,
    // which is level 2. Asking for level 2 then adds no marker, and the next line drops the old
    // one.
    QString result = end && *end - 1 == level ? QString() : marker;
    result += parts.content.mid(end.value_or(0));
    result += parts.feed;
    return result;
}

std::optional<EditStep> applyHeading(const QString& text, TextSelection selection, int level)
{
    selection = ClusterSnap::commandSelection(text, selection);
    const SelectedLines selected = selectedLines(text, selection);
    // An empty range would otherwise produce a step that changes nothing.
    if (selected.range.length() == 0)
        return std::nullopt;
    QString result;
    for (const QStringView line : selected.lines)
        result += toggledHeading(line, level);
    return replaceLines(text, selection, selected.range, result);
}

std::optional<EditStep> applyListPrefix(const QString& text, TextSelection selection,
                                        const std::optional<QString>& bullet)
{
    selection = ClusterSnap::commandSelection(text, selection);
    const SelectedLines selected = selectedLines(text, selection);
    if (selected.range.length() == 0)
        return std::nullopt;
    return replaceLines(text, selection, selected.range, listLines(selected.lines, bullet));
}

} // namespace LineFormatting
