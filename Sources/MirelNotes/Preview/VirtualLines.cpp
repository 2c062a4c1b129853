#include "MirelNotes/Preview/VirtualLines.h"

#include <QChar>

#include <algorithm>

VirtualLines::VirtualLines(const DocumentStructure& structure, QStringView text, qsizetype segmentLength)
    : m_length(text.size())
    , m_noteLineCount(structure.lineCount())
{
    segmentLength = std::max<qsizetype>(segmentLength, 1);
    m_starts.reserve(size_t(m_noteLineCount));
    m_noteLines.reserve(size_t(m_noteLineCount));
    for (qsizetype line = 0; line < m_noteLineCount; ++line) {
        const qsizetype from = std::min(structure.indexForLine(line), m_length);
        const qsizetype to =
            line + 1 < m_noteLineCount ? std::clamp(structure.indexForLine(line + 1), from, m_length) : m_length;
        addLine(text, line, from, to, segmentLength);
    }
}

void VirtualLines::addLine(QStringView text, qsizetype noteLine, qsizetype from, qsizetype to,
                           qsizetype segmentLength)
{
    for (qsizetype piece = from;;) {
        m_starts.push_back(piece);
        m_noteLines.push_back(noteLine);
        qsizetype next = piece + segmentLength;
        if (next >= to)
            return;
        if (QChar::isLowSurrogate(text[next].unicode()) && QChar::isHighSurrogate(text[next - 1].unicode()))
            ++next;
        if (next >= to)
            return;
        piece = next;
    }
}

qsizetype VirtualLines::start(qsizetype line) const
{
    if (line >= count())
        return m_length;
    return m_starts[size_t(std::max<qsizetype>(line, 0))];
}

qsizetype VirtualLines::unitAt(qsizetype offset) const
{
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    return std::max<qsizetype>(0, qsizetype(after - m_starts.begin()) - 1);
}

bool VirtualLines::holdsCutLine(qsizetype from, qsizetype to) const
{
    if (to - from < 2)
        return false;
    return to - from != noteLine(to - 1) - noteLine(from) + 1;
}

qsizetype VirtualLines::noteLine(qsizetype line) const
{
    if (line < 0 || line >= count())
        return m_noteLineCount;
    return m_noteLines[size_t(line)];
}

qsizetype VirtualLines::firstOf(qsizetype noteLine) const
{
    return qsizetype(std::lower_bound(m_noteLines.begin(), m_noteLines.end(), noteLine) - m_noteLines.begin());
}
