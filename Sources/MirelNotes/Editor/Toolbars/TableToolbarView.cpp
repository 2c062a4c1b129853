/*
 * Fills the shared toolbar row with the table commands, grouped by dividers, and connects each
 * button to its callback; what the commands do is left entirely to those callbacks.
 */
#include "TableToolbarView.h"

TableToolbarView::TableToolbarView(TableToolbarCallbacks callbacks, QWidget* parent)
    : FloatingToolbar(parent)
    , m_callbacks(std::move(callbacks))
{
    // The parameter is already moved from, so the buttons copy their actions from the member.
    const auto& c = m_callbacks;
    addDragHandle();
    addDivider();
    // The one button here with a label, so it shows text beside its symbol.
    addButton(QStringLiteral("text.alignleft"), QStringLiteral("Format"), QStringLiteral("Align table pipes"),
              c.onFormat);
    addDivider();
    addButton(QStringLiteral("arrow.up.square"), {}, QStringLiteral("Add row above"), c.onAddRowAbove);
    addButton(QStringLiteral("arrow.down.square"), {}, QStringLiteral("Add row below"), c.onAddRowBelow);
    addButton(QStringLiteral("minus.square"), {}, QStringLiteral("Delete row"), c.onDeleteRow);
    addDivider();
    addButton(QStringLiteral("arrow.left.square"), {}, QStringLiteral("Add column left"), c.onAddColLeft);
    addButton(QStringLiteral("arrow.right.square"), {}, QStringLiteral("Add column right"), c.onAddColRight);
    addButton(QStringLiteral("minus.square.fill"), {}, QStringLiteral("Delete column"), c.onDeleteCol);
    addDivider();
    addCloseButton(c.onClose);
}
