#include "BacktickPairing.h"

#include "MirelNotesCore/Editing/ClusterSnap.h"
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
    if (context.insideCodeBlock(l))
        return std::nullopt;
    if (around.backtickAt() && !around.backtickBefore())
        return makeSelectionStep(text, TextSelection::caret(l + 1));
    if (!around.backtickAt() && !around.backtickBefore())
        return makeEditStep(text, {l, 0, QStringLiteral("``")}, TextSelection::caret(l + 1));
    return std::nullopt;
}

} // namespace BacktickPairing
