#include "MirelNotes/Preview/PreviewSelection.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

qsizetype clusterBoundary(const QString& text, qsizetype pos)
{
    pos = std::clamp<qsizetype>(pos, 0, text.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(pos);
    if (finder.isAtBoundary())
        return pos;
    return std::max<qsizetype>(finder.toPreviousBoundary(), 0);
}

TextRange clusterAt(const QString& text, qsizetype pos)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(pos);
    const qsizetype end = finder.toNextBoundary();
    return {pos, end < 0 ? text.size() : end};
}

// The word the position is in or starts; a position between two words, on
// punctuation or on an emoji selects its one cluster.
TextRange wordAt(const QString& text, qsizetype pos)
{
    if (pos >= text.size())
        return {text.size(), text.size()};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(pos);
    qsizetype start = pos;
    if (!finder.isAtBoundary() || !(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
        start = finder.toPreviousBoundary();
        if (start < 0 || !(finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
            return clusterAt(text, pos);
    }
    const qsizetype end = finder.toNextBoundary();
    if (end > pos)
        return {start, end};
    return clusterAt(text, pos);
}

TextRange paragraphAt(const QString& text, qsizetype pos)
{
    const qsizetype start = pos > 0 ? text.lastIndexOf(u'\n', pos - 1) + 1 : 0;
    const qsizetype feed = text.indexOf(u'\n', pos);
    return {start, feed < 0 ? text.size() : feed + 1};
}

} // namespace

TextRange PreviewSelection::range() const
{
    return {std::min(m_anchor, m_position), std::max(m_anchor, m_position)};
}

QString PreviewSelection::selectedText(const QString& text) const
{
    const TextRange selected = range();
    return text.mid(selected.start, selected.length());
}

TextRange PreviewSelection::unitAt(const QString& text, qsizetype pos, Unit unit)
{
    pos = clusterBoundary(text, pos);
    switch (unit) {
    case Unit::character:
        return {pos, pos};
    case Unit::word:
        return wordAt(text, pos);
    case Unit::paragraph:
        return paragraphAt(text, pos);
    }
    return {pos, pos};
}

void PreviewSelection::press(const QString& text, qsizetype pos, Unit unit, bool extend)
{
    if (extend) {
        m_position = clusterBoundary(text, pos);
        m_origin = {m_anchor, m_anchor};
        m_unit = Unit::character;
        return;
    }
    m_unit = unit;
    m_origin = unitAt(text, pos, unit);
    m_anchor = m_origin.start;
    m_position = m_origin.end;
}

void PreviewSelection::drag(const QString& text, qsizetype pos)
{
    const TextRange reached = unitAt(text, pos, m_unit);
    if (reached.start < m_origin.start) {
        m_anchor = m_origin.end;
        m_position = reached.start;
    } else {
        m_anchor = m_origin.start;
        m_position = std::max(reached.end, m_origin.end);
    }
}

void PreviewSelection::selectAll(const QString& text)
{
    m_anchor = 0;
    m_position = text.size();
    m_origin = {0, 0};
    m_unit = Unit::character;
}

void PreviewSelection::collapse(qsizetype pos)
{
    m_anchor = m_position = pos;
    m_origin = {pos, pos};
    m_unit = Unit::character;
}
