#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"
#include "MirelNotesCore/Rendering/StyleStore.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// A table drawn as a grid: the value of the table-rendered attribute, shared
// by the store and the views that draw it. Made anew by every grid styling of
// the table; the cell strings the views style are cached in it and go with it.
struct TableInfo {
    QStringList headers;                 // cells of the first row
    QList<QStringList> bodyRows;         // every later row; rows may differ in length
    qsizetype columnCount = 0;           // the most cells of any row
    std::vector<double> idealColumnWidths; // one per column: the width each needs
    // The paragraph range of each row, header first, counted from the start of
    // the table (the start of the run that holds this object): a keystroke
    // above the table moves it without styling it again.
    std::vector<TextRange> rowRanges;
    // Styled cell strings of the views, under cellKey(row, column); row 0 is
    // the header. Filled while drawing, hence mutable behind a const pointer.
    mutable QHash<QString, StyleStore> cellStringCache;

    static constexpr double minimumColumnWidth = 40;

    TableInfo(QStringList headerCells, QList<QStringList> rows, qsizetype columns, std::vector<double> ideal,
              std::vector<TextRange> ranges);

    // The ideal widths, scaled down in proportion when they do not fit in
    // availableWidth, none below the minimum (so the result may not fit).
    std::vector<double> columnWidths(double availableWidth) const;

    static QString cellKey(qsizetype row, qsizetype column);

    // Every stored field but the views' cache is equal: two stylings of the
    // same table text give two objects that read the same.
    bool sameTable(const TableInfo& other) const;
};
