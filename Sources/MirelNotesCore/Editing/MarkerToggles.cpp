/*
 * Switches a marker pair on or off and describes the result as one EditStep; the text itself is
 * not changed here. toggleMarker adjusts the selection, takes it (or the word at an empty one) as
 * the target, and falls back to inserting an empty pair. toggleTarget then tries its cases in a
 * fixed order: markers inside the target, markers right outside it, no markers. The named toggles
 * differ only in the marker they pass on.
 */
#include "MarkerToggles.h"

#include "MirelNotesCore/Editing/ClusterSnap.h"

#include <algorithm>

using MarkerToggles::InlineMarker;

namespace {

QString markerOf(InlineMarker marker)
{
    switch (marker) {
    case InlineMarker::bold:
        return QStringLiteral("**");
    case InlineMarker::italic:
        return QStringLiteral("*");
    case InlineMarker::inlineCode:
        return QStringLiteral("`");
    case InlineMarker::highlight:
        break;
    }
    // Highlight leaves the switch to end up here, so every path returns a marker.
    return QStringLiteral("==");
}

bool isWordUnit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
}

// The target starts and ends with the marker as whole characters and holds
// at least two markers' worth of characters. Italic never takes a bold
// opening for its own.
bool isFormatted(QStringView target, InlineMarker marker)
{
    const QString m = markerOf(marker);
    const qsizetype n = target.size();
    if (n < m.size())
        return false;
    // The size test above keeps n - m.size() from going negative in the second comparison.
    const TextClusters clusters(target.toString());
    if (!clusters.startsWith(0, m, n) || !clusters.startsWith(n - m.size(), m, n))
        return false;
    // "**a**" also starts and ends with "*". Without this check italic would take one star from
    // each side and leave "*a*".
    if (marker == InlineMarker::italic && clusters.startsWith(0, u"**", n))
        return false;
    // The opening and closing marker must not share characters. "***" starts and ends with "**"
    // but counts 3, below the 4 needed; without this test the inner length in toggleTarget would
    // be -1.
    return clusters.count({0, n}) >= 2 * m.size();
}

// Italic markers around the target are single: no "*" just outside them.
bool isSingleStar(const QString& text, const TextRange& outer)
{
    const bool starBefore = outer.start > 0 && text[outer.start - 1] == u'*';
    const bool starAfter = outer.end < text.size() && text[outer.end] == u'*';
    return !starBefore && !starAfter;
}

bool hasOuterMarkers(const QString& text, const TextRange& target, InlineMarker marker)
{
    const QString m = markerOf(marker);
    const TextRange outer{target.start - m.size(), target.end + m.size()};
    // A target near either end of the text can have no room for markers: for bold, a target at 1
    // would put the outer start at -1.
    if (outer.start < 0 || outer.end > text.size())
        return false;
    const QStringView view(text);
    if (view.mid(outer.start, m.size()) != m || view.mid(target.end, m.size()) != m)
        return false;
    // With "a" as the target in "**a**", a star stands on each side but another lies beyond it, so
    // italic leaves the pair alone.
    if (marker == InlineMarker::italic && !isSingleStar(text, outer))
        return false;
    // Removing the markers must not leave a combining mark or a half pair behind.
    return ClusterSnap::isBoundary(text, outer.start) && ClusterSnap::isBoundary(text, outer.end);
}

EditStep formattingStep(const QString& text, TextReplacement replacement, TextSelection selection)
{
    // Used for changes to a target only. The empty pair in toggleMarker keeps makeEditStep's own
    // rule and timing.
    EditStep step = makeEditStep(text, std::move(replacement), selection, SelectionRule::whenApplied);
    step.selectionTiming = SelectionTiming::beforeAnnouncement;
    return step;
}

EditStep toggleTarget(const QString& text, const TextRange& target, InlineMarker marker)
{
    const QString m = markerOf(marker);
    const QStringView selected = QStringView(text).mid(target.start, target.length());
    // Markers inside the target win over markers around it. For bold on a selected "**a**" at 0,
    // inner is "a" and the new selection is position 0, length 1.
    if (isFormatted(selected, marker)) {
        const QString inner = selected.mid(m.size(), selected.size() - 2 * m.size()).toString();
        return formattingStep(text, {target.start, target.length(), inner}, {target.start, inner.size()});
    }
    if (hasOuterMarkers(text, target, marker)) {
        const qsizetype start = target.start - m.size();
        // With "a" selected at 2 in "**a**", start is 0 and five units are replaced by "a", which
        // stays selected at 0.
        return formattingStep(text, {start, target.length() + 2 * m.size(), selected.toString()},
                              {start, target.length()});
    }
    const QString wrapped = m + selected.toString() + m;
    return formattingStep(text, {target.start, target.length(), wrapped}, {target.start, wrapped.size()});
}

} // namespace

namespace MarkerToggles {

std::optional<TextRange> wordRange(const QString& text, qsizetype position)
{
    const qsizetype at = std::clamp<qsizetype>(position, 0, text.size());
    qsizetype start = at;
    // One scan runs left and one right from the same position, so a caret at either edge of a word
    // still finds it.
    while (start > 0 && isWordUnit(text[start - 1]))
        --start;
    qsizetype end = at;
    while (end < text.size() && isWordUnit(text[end]))
        ++end;
    if (start == end)
        return std::nullopt;
    // Whole characters only: "cafe\u0301" is the word "caf".
    start = ClusterSnap::ceil(text, start);
    end = ClusterSnap::floor(text, end);
    if (start >= end)
        return std::nullopt;
    return TextRange{start, end};
}

EditStep toggleMarker(const QString& text, TextSelection selection, InlineMarker marker)
{
    // The target, the word lookup and the inserted pair all work from this adjusted selection, not
    // from the caller's.
    selection = ClusterSnap::commandSelection(text, selection);
    if (!selection.isEmpty())
        return toggleTarget(text, {selection.position, selection.end()}, marker);
    if (const std::optional<TextRange> word = wordRange(text, selection.position))
        return toggleTarget(text, *word, marker);
    const QString m = markerOf(marker);
    // Bold at 3 inserts "****" and puts the caret at 5, between the two halves.
    return makeEditStep(text, {selection.position, 0, m + m}, TextSelection::caret(selection.position + m.size()));
}

EditStep toggleBold(const QString& text, TextSelection selection)
{
    return toggleMarker(text, selection, InlineMarker::bold);
}

EditStep toggleItalic(const QString& text, TextSelection selection)
{
    return toggleMarker(text, selection, InlineMarker::italic);
}

EditStep toggleInlineCode(const QString& text, TextSelection selection)
{
    return toggleMarker(text, selection, InlineMarker::inlineCode);
}

EditStep toggleHighlight(const QString& text, TextSelection selection)
{
    return toggleMarker(text, selection, InlineMarker::highlight);
}

} // namespace MarkerToggles
