#pragma once

#include "DiffLine.h"
#include "LineDiffChange.h"

#include <QList>
#include <QStringView>

#include <vector>

// A line diff's script while it is built: one kind per entry, without the
// lines' text, so a long diff costs a byte per line until the caller asks for
// lines or for runs of changes.
class LineDiffScript {
public:
    void append(DiffLine::Kind kind, int count);
    // Adds `count` entries for the caller to fill, and gives the first.
    DiffLine::Kind* appendSlots(int count);

    // The entries with their text: an unchanged or removed entry takes the
    // next old line, an added one the next new line.
    QList<DiffLine> lines(const QList<QStringView>& oldLines, const QList<QStringView>& newLines) const;
    // Each maximal run of removed and added entries, by line numbers.
    QList<LineDiffChange> changes() const;

private:
    std::vector<DiffLine::Kind> kinds;
};
