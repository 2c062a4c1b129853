#pragma once

#include "SidebarRow.h"

#include <QRect>

class QDropEvent;

// What a row list asks of the one who takes drops on its rows: the action a
// drag over a row proposes (Qt::IgnoreAction refuses it), the drag leaving a
// row, and the drop itself (with all the list's rows, for the row after it),
// answering the action it took (Qt::IgnoreAction refuses it). The list finds
// the row; the handler decides.
class RowDropHandler {
public:
    virtual ~RowDropHandler() = default;

    virtual Qt::DropAction dragOver(const SidebarRow& row, const QRect& rowRect, const QDropEvent& event) = 0;
    virtual void dragLeft(const QUrl& row) = 0;
    virtual Qt::DropAction drop(const SidebarRow& row, const QRect& rowRect, const QDropEvent& event,
                                const QList<SidebarRow>& rows) = 0;
};
