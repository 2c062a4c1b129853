#pragma once

#include "MirelNotes/Renderer/LruCache.h"

#include "MirelNotesCore/Rendering/TextAttributes.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <vector>

// The measured widths of table rows' cells, kept from one pass to the next.
// A table is styled again with every keystroke near it, and shaping every
// cell's text again was most of a Return in a table of 2,000 columns; a row
// whose cells are unchanged is a look-up instead.
//
// Keyed by the font and the row's cells, compared by value: a row that
// changes is measured again, and no other. The cache keeps the most recently
// used rows up to a number of cells.
class TableRowWidths {
public:
    // Two tables of 2,000 columns and 50 rows, or 10,000 rows of 20 cells.
    static constexpr qsizetype defaultCellCapacity = 200'000;
    using Measure = std::function<double(const QString& cell)>;

    explicit TableRowWidths(qsizetype cellCapacity = defaultCellCapacity);

    // Each cell's width in font, in order, measured with `measure` on a miss.
    // Valid until the next call.
    const std::vector<double>& cellWidths(const FontSpec& font, const QStringList& cells, const Measure& measure);

    qsizetype rows() const { return m_kept.size(); }
    qsizetype cells() const { return m_kept.weight(); }
    // Rows answered from the cache and rows measured (tests and benches read them).
    qsizetype hits() const { return m_kept.hits(); }
    qsizetype misses() const { return m_kept.misses(); }

private:
    struct Key {
        FontSpec font;
        QStringList cells;
        friend bool operator==(const Key&, const Key&) = default;
    };
    friend size_t qHash(const Key& key, size_t seed)
    {
        return qHashMulti(seed, key.font.family, key.font.pixelSize, key.font.weight, int(key.font.italic),
                          int(key.font.hidden), key.cells);
    }

    struct RowCells {
        qsizetype operator()(const Key& key, const std::vector<double>&) const { return key.cells.size(); }
    };

    LruCache<Key, std::vector<double>, RowCells> m_kept;
};
