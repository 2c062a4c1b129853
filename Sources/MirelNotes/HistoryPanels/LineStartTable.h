#pragma once

#include <QString>

#include <vector>

// The offsets at which the lines of a text start, lines being split at line
// feeds only (a carriage return or a Unicode line or paragraph separator stays
// inside its line), so that numbers agree with the diff's. Built once per
// text; each look-up is a binary search.
class LineStartTable {
public:
    LineStartTable() = default;
    explicit LineStartTable(const QString& text);

    // The 1-based number of the line holding `offset`: the line feeds before
    // it, plus 1. An offset past the end counts every line feed.
    qint64 lineAt(qsizetype offset) const;
    qint64 lineCount() const { return qint64(m_starts.size()); }

private:
    std::vector<qsizetype> m_starts{0};
};
