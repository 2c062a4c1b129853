#include "ClusterSnap.h"

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <algorithm>

namespace {

// The clusters of the line holding pos, line feed included, read lazily: a
// line feed always ends a cluster, so a line's boundaries do not depend on the
// lines around it, and copying the line costs what the caret's line costs
// (where a table over the whole text would cost the note's length).
class LineClusters {
public:
    LineClusters(const QString& text, qsizetype pos)
        : m_start(ClusterSnap::lineStartBefore(text, pos))
    {
        const qsizetype feed = text.indexOf(u'\n', pos);
        const qsizetype end = feed < 0 ? text.size() : feed + 1;
        m_clusters = TextClusters::onDemand(text.mid(m_start, end - m_start));
    }

    bool isBoundary(qsizetype pos) const { return m_clusters.isBoundary(pos - m_start); }
    qsizetype previous(qsizetype pos) const { return m_start + m_clusters.previous(pos - m_start); }
    qsizetype next(qsizetype pos) const { return m_start + m_clusters.next(pos - m_start); }

private:
    qsizetype m_start = 0;
    TextClusters m_clusters;
};

} // namespace

namespace ClusterSnap {

qsizetype lineStartBefore(QStringView text, qsizetype pos)
{
    for (qsizetype i = std::min(pos, text.size()); i > 0; --i) {
        if (text[i - 1] == u'\n' && (i < 2 || text[i - 2] != u'\r'))
            return i;
    }
    return 0;
}

qsizetype floor(const QString& text, qsizetype pos)
{
    const qsizetype clamped = std::clamp<qsizetype>(pos, 0, text.size());
    const LineClusters clusters(text, clamped);
    return clusters.isBoundary(clamped) ? clamped : clusters.previous(clamped);
}

qsizetype ceil(const QString& text, qsizetype pos)
{
    const qsizetype clamped = std::clamp<qsizetype>(pos, 0, text.size());
    const LineClusters clusters(text, clamped);
    return clusters.isBoundary(clamped) ? clamped : clusters.next(clamped);
}

bool isBoundary(const QString& text, qsizetype pos)
{
    return pos >= 0 && pos <= text.size() && LineClusters(text, pos).isBoundary(pos);
}

TextSelection clamp(const QString& text, TextSelection selection)
{
    if (!selection.isValid())
        return {};
    const qsizetype start = floor(text, selection.position);
    if (selection.isEmpty())
        return TextSelection::caret(start);
    const qsizetype end = ceil(text, std::min(selection.end(), text.size()));
    return {start, std::max<qsizetype>(0, end - start)};
}

TextSelection commandSelection(const QString& text, TextSelection selection)
{
    return selection.isValid() ? clamp(text, selection) : TextSelection::caret(text.size());
}

bool startsCharacter(QStringView line, qsizetype pos)
{
    if (pos <= 0 || pos >= line.size())
        return pos >= 0 && pos <= line.size();
    // Whether a cluster starts here depends only on the code points around pos
    // once the character before it is a plain one, which is all the editing
    // rules ask about (a space, a bracket, a digit).
    const qsizetype from = std::max<qsizetype>(0, pos - 2);
    const TextClusters local(line.mid(from, std::min<qsizetype>(line.size(), pos + 3) - from).toString());
    return local.isBoundary(pos - from);
}

} // namespace ClusterSnap
