/*
 * Lays out the selection toolbar by adding its items from left to right, each button joined to one
 * of the callbacks passed in. The callbacks are moved into the member first and then copied from
 * there into the buttons. A tooltip that names a shortcut gets it from tooltip(), which turns a
 * key code and modifiers into display text; pressing the shortcut itself is not handled here.
 */
#include "SelectionToolbarView.h"

#include "MirelNotes/Platform/KeyNames.h"
#include "MirelNotesCore/Settings/KeyBinding.h"

namespace {

constexpr quint64 command = KeyBinding::command;
constexpr quint64 shiftCommand = KeyBinding::shift | KeyBinding::command;
constexpr quint64 optionCommand = KeyBinding::option | KeyBinding::command;

} // namespace

QString SelectionToolbarView::tooltip(const QString& words, qint64 keyCode, quint64 modifiers)
{
    return words + QStringLiteral(" (") + shortcutDisplayString(keyCode, modifiers) + u')';
}

SelectionToolbarView::SelectionToolbarView(SelectionToolbarCallbacks callbacks, QWidget* parent)
    : FloatingToolbar(parent)
    , m_callbacks(std::move(callbacks))
{
    // Refers to the member because the parameter has been moved from by now; reading callbacks
    // here would give no usable actions.
    const auto& c = m_callbacks;
    addDragHandle();
    addDivider();
    addButton(QStringLiteral("bold"), {}, tooltip(QStringLiteral("Bold"), 11, command), c.onBold);
    addButton(QStringLiteral("italic"), {}, tooltip(QStringLiteral("Italic"), 34, command), c.onItalic);
    addButton(QStringLiteral("chevron.left.forwardslash.chevron.right"), {},
              tooltip(QStringLiteral("Inline code"), 40, command), c.onCode);
    // The same key code as inline code, told apart only by the added shift.
    addButton(QStringLiteral("curlybraces"), {}, tooltip(QStringLiteral("Code fence"), 40, shiftCommand),
              c.onCodeFence);
    addButton(QStringLiteral("strikethrough"), {}, QStringLiteral("Strikethrough"), c.onStrikethrough);
    addButton(QStringLiteral("highlighter"), {}, tooltip(QStringLiteral("Highlight"), 4, shiftCommand),
              c.onHighlight);
    // Buttons pick their callback by member name, so the numbered list can stand before the bullet
    // list although the struct lists them the other way round.
    addButton(QStringLiteral("list.number"), {}, tooltip(QStringLiteral("Numbered list"), 26, optionCommand),
              c.onNumberedList);
    addButton(QStringLiteral("list.bullet"), {}, tooltip(QStringLiteral("Bullet list"), 28, optionCommand),
              c.onBulletList);
    addButton(QStringLiteral("link"), {}, QStringLiteral("Link"), c.onLink);
    addDivider();
    addCloseButton(c.onClose);
}
