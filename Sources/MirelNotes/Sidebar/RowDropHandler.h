#pragma once

#include "SidebarRow.h"

#include <QRect>

class QDropEvent;

// What a row list asks of the one who takes drops on its rows: the action a
// drag over a row proposes (Qt::IgnoreAction refuses it), the drag leaving a
// row, and the drop itself. The list finds the row; the handler decides.
class RowDropHandler {
public:
    virtual ~RowDropHandler() = default;

    virtual Qt::DropAction dragOver(const SidebarRow& row, const QRect& rowRect, const QDropEvent& event) = 0;
    virtual void dragLeft(const QUrl& row) = 0;
    virtual bool drop(const SidebarRow& row, const QRect& rowRect, const QDropEvent& event) = 0;
};
