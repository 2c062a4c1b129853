#include "BacktickPairing.h"

#include "MirelNotesCore/Editing/ClusterSnap.h"
#include "MirelNotesCore/Editing/CodeFences.h"
#include "MirelNotesCore/Markdown/ParagraphRange.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <algorithm>

namespace {

constexpr char16_t backtick = u'`';

// Reads the characters around the caret as whole clusters of the caret's
// paragraph (a backtick carrying a combining mark is no backtick).
class CaretNeighbours {
public:
    CaretNeighbours(const QString& text, qsizetype caret)
        : m_paragraph(paragraphRangeAt(text, caret))
        , m_clusters(text.mid(m_paragraph.start, m_paragraph.length()))
        , m_caret(caret - m_paragraph.start)
    {
    }

    bool backtickAt() const { return m_clusters.isChar(m_caret, backtick); }
    bool backtickBefore() const { return m_caret > 0 && m_clusters.isChar(m_clusters.previous(m_caret), backtick); }
    // The line up to the caret is exactly two backticks.
    bool twoBackticksOpenLine() const { return m_caret == 2 && m_clusters.startsWith(0, u"``", m_caret); }

private:
    ParagraphRange m_paragraph;
    TextClusters m_clusters;
    qsizetype m_caret;
};

// Return after an opening fence put the closing fence under the code: the
// backticks typed to close the block by hand go over that fence, as a typed
// closing bracket goes over a paired one, instead of making a second one.
std::optional<EditStep> typeOverClosingFence(const QString& text, qsizetype l)
{
    const ParagraphRange line = paragraphRangeAt(text, l);
    // On the empty line just above the closing fence: that line goes, the caret steps onto the fence.
    if (line.start == l && line.contentEnd == l && QStringView(text).mid(line.end).startsWith(u"```")
        && CodeFences::closesBlock(text, line.end))
        return makeEditStep(text, {l, line.end - l, QString()}, TextSelection::caret(l + 1));
    // Within the closing fence's run of backticks: over the next one.
    const QStringView before = QStringView(text).mid(line.start, l - line.start);
    const bool inRun = l < line.contentEnd && text.at(l) == u'`' && std::all_of(before.begin(), before.end(), [](QChar c) { return c == u'`'; });
    if (inRun && CodeFences::closesBlock(text, line.start))
        return makeSelectionStep(text, TextSelection::caret(l + 1));
    return std::nullopt;
}

} // namespace

namespace BacktickPairing {

std::optional<EditStep> insertText(const QString& text, TextSelection selection, QStringView typed,
                                   const EditingContext& context)
{
    if (context.options.readOnly || typed != u"`")
        return std::nullopt;
    selection = ClusterSnap::commandSelection(text, selection);
    const qsizetype l = selection.position;
    const qsizetype n = selection.length;
    if (n > 0) {
        const QString wrapped = u'`' + text.mid(l, n) + u'`';
        return makeEditStep(text, {l, n, wrapped}, TextSelection::caret(l + n + 2));
    }
    const CaretNeighbours around(text, l);
    if (around.twoBackticksOpenLine()) {
        // The third backtick of a fence takes the place of a paired one.
        return makeEditStep(text, {l, around.backtickAt() ? 1 : 0, QStringLiteral("`")}, TextSelection::caret(l + 1));
    }
    if (std::optional<EditStep> step = typeOverClosingFence(text, l))
        return step;
    if (context.insideCodeBlock(l))
        return std::nullopt;
    if (around.backtickAt() && !around.backtickBefore())
        return makeSelectionStep(text, TextSelection::caret(l + 1));
    if (!around.backtickAt() && !around.backtickBefore())
        return makeEditStep(text, {l, 0, QStringLiteral("``")}, TextSelection::caret(l + 1));
    return std::nullopt;
}

} // namespace BacktickPairing
