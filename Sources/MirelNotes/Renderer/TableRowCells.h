#pragma once

#include "MirelNotes/Renderer/LruCache.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// The cells read from table rows' lines, kept from one pass to the next. A
// table takes its grid form again whenever the caret leaves it, and reading
// every cell of a table of 2,000 columns afresh (a string each) was the most
// of that pass; a row whose line is unchanged is a look-up instead.
//
// Keyed by the line's text: a line that changes is read again, and no other.
// The cache keeps the most recently used lines up to a number of characters.
class TableRowCells {
public:
    // Three tables of 2,000 columns and 50 rows of short cells.
    static constexpr qsizetype defaultCharacterCapacity = 2'000'000;

    explicit TableRowCells(qsizetype characterCapacity = defaultCharacterCapacity);

    // The line's cells as TableCells::parseCells reads them.
    QStringList cells(QStringView line);

    qsizetype rows() const { return m_kept.size(); }
    qsizetype characters() const { return m_kept.weight(); }
    // Lines answered from the cache and lines read (tests and benches read them).
    qsizetype hits() const { return m_kept.hits(); }
    qsizetype misses() const { return m_kept.misses(); }

private:
    struct LineCharacters {
        qsizetype operator()(const QString& line, const QStringList&) const { return line.size(); }
    };

    LruCache<QString, QStringList, LineCharacters> m_kept;
};
