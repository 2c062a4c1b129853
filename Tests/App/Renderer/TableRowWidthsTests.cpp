/*
 * Checks the cache of cell widths per row and font. A counting measure stands in for real font
 * metrics, so the tests can tell a look-up, which adds no calls, from a measuring, which adds one
 * call per cell. The capacity is counted in cells.
 */
#include "MirelNotes/Renderer/TableRowWidths.h"

#include <gtest/gtest.h>

namespace {

// Each cell measured as its length, every measuring counted.
struct CountingMeasure {
    int calls = 0;
    // The function holds a pointer to this object, so the counter must outlive it.
    TableRowWidths::Measure measure()
    {
        return [this](const QString& cell) {
            ++calls;
            return double(cell.size());
        };
    }
};

const FontSpec plain{QStringLiteral("DejaVu Sans"), 14};

TEST(TableRowWidths, AKeptRowIsALookUpAndAChangedRowOrFontIsMeasured)
{
    TableRowWidths rows;
    CountingMeasure counted;
    const QStringList row{QStringLiteral("ab"), QStringLiteral("c"), QString()};
    EXPECT_EQ(rows.cellWidths(plain, row, counted.measure()), (std::vector<double>{2, 1, 0}));
    EXPECT_EQ(rows.cellWidths(plain, row, counted.measure()), (std::vector<double>{2, 1, 0}));
    EXPECT_EQ(counted.calls, 3);
    EXPECT_EQ(rows.hits(), 1);

    FontSpec bold = plain;
    bold.weight = FontSpec::boldWeight;
    rows.cellWidths(bold, row, counted.measure());
    // Only one cell differs, yet the whole row is measured: 3 calls at first, 3 for bold and 3
    // here make 9.
    rows.cellWidths(plain, {QStringLiteral("ab"), QStringLiteral("cd"), QString()}, counted.measure());
    EXPECT_EQ(counted.calls, 9) << "another font or another cell: the row is measured";
    EXPECT_EQ(rows.misses(), 3);
}

TEST(TableRowWidths, KeepsTheRecentRowsUpToItsCells)
{
    // Four cells hold two rows of two, so the third row drops second, the least recently used.
    TableRowWidths rows(4);
    CountingMeasure counted;
    const QStringList first{QStringLiteral("a"), QStringLiteral("b")};
    const QStringList second{QStringLiteral("c"), QStringLiteral("d")};
    const QStringList third{QStringLiteral("e"), QStringLiteral("f")};
    rows.cellWidths(plain, first, counted.measure());
    rows.cellWidths(plain, second, counted.measure());
    rows.cellWidths(plain, first, counted.measure()); // first is now the most recent
    rows.cellWidths(plain, third, counted.measure());
    EXPECT_EQ(rows.rows(), 2);
    EXPECT_EQ(rows.cells(), 4);
    // Reset so that the checks below count just their own calls.
    counted.calls = 0;
    rows.cellWidths(plain, first, counted.measure());
    EXPECT_EQ(counted.calls, 0) << "the most recent rows stay";
    rows.cellWidths(plain, second, counted.measure());
    EXPECT_EQ(counted.calls, 2) << "the least recent went";

    const QStringList wide(5, QStringLiteral("w"));
    EXPECT_EQ(rows.cellWidths(plain, wide, counted.measure()).size(), 5u) << "a row past the capacity is kept alone";
    EXPECT_EQ(rows.rows(), 1);
}

} // namespace
