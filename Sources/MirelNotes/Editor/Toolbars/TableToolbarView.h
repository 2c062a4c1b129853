#pragma once

#include "MirelNotes/Editor/Toolbars/FloatingToolbar.h"

#include <functional>

// What the table toolbar's buttons do, in button order.
struct TableToolbarCallbacks {
    std::function<void()> onFormat;
    std::function<void()> onAddRowAbove;
    std::function<void()> onAddRowBelow;
    std::function<void()> onDeleteRow;
    std::function<void()> onAddColLeft;
    std::function<void()> onAddColRight;
    std::function<void()> onDeleteCol;
    std::function<void()> onClose;
};

// The table toolbar: handle, "Format", the row buttons, the column buttons
// and close, separated by dividers.
class TableToolbarView : public FloatingToolbar {
    Q_OBJECT

public:
    explicit TableToolbarView(TableToolbarCallbacks callbacks, QWidget* parent = nullptr);

private:
    TableToolbarCallbacks m_callbacks;
};
