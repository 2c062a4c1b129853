/*
 * Decides when the editor's floating toolbars appear, where they stand and what their buttons run.
 * Selection changes lead through updateTableToolbar() and showSelectionToolbar(), which ask for an
 * anchor rectangle, build the container if it is still null and place it; without an anchor the
 * container is hidden. Scrolling and rendering go through handleScroll(), which moves only
 * toolbars already visible. Anchors come from the editor's geometry in viewport coordinates and
 * are shifted to the editor's own, because the containers are its children. The container pointers
 * stay null until first use, so each path that hides one tests it first.
 */
#include "EditorToolbars.h"

#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/Toolbars/SelectionToolbarView.h"
#include "MirelNotes/Editor/Toolbars/TableToolbarView.h"
#include "MirelNotes/Editor/Toolbars/ToolbarContainerView.h"
#include "MirelNotesCore/Editing/CodeBlockToggling.h"
#include "MirelNotesCore/Editing/LineFormatting.h"
#include "MirelNotesCore/Editing/MarkerToggles.h"
#include "MirelNotesCore/Editing/PopupGeometry.h"
#include "MirelNotesCore/Editing/SelectionWrapping.h"
#include "MirelNotesCore/Editing/TableCommands.h"

#include <QEvent>
#include <QPointer>
#include <QScrollBar>

namespace {

using Step = std::optional<EditStep>;

// A button's action: the command on the editor's current text and
// selection, nothing once the editor is gone.
template <typename Command>
std::function<void()> onEditor(EditorTextView& view, Command command)
{
    // Text and selection are read when the button is pressed, not when the toolbar is built, so
    // one callback serves for the container's whole life.
    return [editor = QPointer<EditorTextView>(&view), command] {
        if (editor)
            editor->applyStep(command(editor->text(), editor->selection()));
    };
}

template <typename TableCommand>
std::function<void()> onTable(EditorTextView& view, TableCommand command)
{
    // Like onEditor(), but the command gets the caret position and the table's current range,
    // which may be empty, instead of the whole selection.
    return [editor = QPointer<EditorTextView>(&view), command] {
        if (editor)
            editor->applyStep(command(editor->text(), editor->selection().position, editor->tableFullRange()));
    };
}

Step wrapping(const QString& text, TextSelection selection, const char* marker)
{
    // The same marker opens and closes the wrapped text, so this suits only symmetric pairs such
    // as "**" or "~~".
    const QString pair = QString::fromLatin1(marker);
    return SelectionWrapping::wrapSelection(text, selection, pair, pair);
}

} // namespace

EditorToolbars::EditorToolbars(EditorTextView& view)
    : m_view(view)
{
    // The filter is there for the view's Hide event; see eventFilter().
    view.installEventFilter(this);
    connect(view.verticalScrollBar(), &QScrollBar::valueChanged, this, &EditorToolbars::handleScroll);
    // A restyle can move the anchors' lines (a table leaving its grid form
    // gives up its taller rows), so the shown toolbars follow each render.
    connect(&view, &EditorTextView::rendered, this, &EditorToolbars::handleScroll);
    // Every selection change, even one that keeps the selection's start:
    // selected text hides the table toolbar.
    connect(&view, &EditorTextView::selectionDidChange, this, [this] {
        if (!m_view.isReadOnly() && !m_view.text().isEmpty())
            updateTableToolbar();
    });
}

EditorToolbars::~EditorToolbars() = default;

bool EditorToolbars::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_view && event->type() == QEvent::Hide)
        hideAll();
    // The event is passed on, so the editor still handles its own hiding.
    return QObject::eventFilter(watched, event);
}

void EditorToolbars::selectionChanged()
{
    // Runs first and for empty selections as well. With selected text it hides the table toolbar
    // before the selection toolbar is shown, so the two do not overlap.
    updateTableToolbar();
    if (m_view.isReadOnly() || m_view.selection().isEmpty()) {
        if (m_selectionContainer)
            m_selectionContainer->hide();
        return;
    }
    showSelectionToolbar();
}

void EditorToolbars::updateTableToolbar()
{
    // All three conditions must hold: the text can be edited, nothing is selected and the caret is
    // in a table. If one fails, an existing toolbar is hidden, while one not yet built needs
    // nothing.
    if (!m_view.isReadOnly() && m_view.selection().isEmpty() && m_view.isInTable())
        showTableToolbar();
    else if (m_tableContainer)
        m_tableContainer->hide();
}

void EditorToolbars::showTableToolbar()
{
    // The anchor is checked before the container is built, so a missing table range never creates
    // a toolbar that has no place to go.
    const std::optional<QRectF> anchor = currentTableLocalRect();
    if (!anchor) {
        if (m_tableContainer)
            m_tableContainer->hide();
        return;
    }
    if (!m_tableContainer)
        makeTableToolbar();
    placeTableToolbar(*anchor);
}

void EditorToolbars::showSelectionToolbar()
{
    const std::optional<QRectF> anchor = currentSelectionLocalRect();
    if (!anchor) {
        if (m_selectionContainer)
            m_selectionContainer->hide();
        return;
    }
    if (!m_selectionContainer)
        makeSelectionToolbar();
    // place() both positions and shows; a freshly made container is still hidden at this point.
    place(*m_selectionContainer, anchor);
}

void EditorToolbars::hideAll()
{
    for (ToolbarContainerView* container : {m_tableContainer, m_selectionContainer}) {
        if (container)
            container->hide();
    }
}

// The table toolbar first, then the selection toolbar's.
void EditorToolbars::handleScroll()
{
    // The visibility test keeps a toolbar the user has closed from coming back on the next scroll
    // or render. A visible one is set to its anchor again, which also undoes an earlier drag.
    if (m_tableContainer && m_tableContainer->isVisible()) {
        if (const std::optional<QRectF> anchor = currentTableLocalRect())
            placeTableToolbar(*anchor);
        else
            m_tableContainer->hide();
    }
    if (m_selectionContainer && m_selectionContainer->isVisible())
        place(*m_selectionContainer, currentSelectionLocalRect());
}

void EditorToolbars::place(ToolbarContainerView& container, const std::optional<QRectF>& anchor) const
{
    if (!anchor) {
        container.hide();
        return;
    }
    positionToolbarOverlay(container, *anchor);
    container.show();
    // Raised last, so the container that was placed most recently lies over its siblings.
    container.raise();
}

void EditorToolbars::positionToolbarOverlay(ToolbarContainerView& container, const QRectF& anchor) const
{
    // The width comes from the content's size hint, not from the container, whose own size is only
    // set below.
    const double width = container.contentView()->sizeHint().width();
    const QRectF frame = PopupGeometry::positionToolbarOverlay(width, anchor, QRectF(m_view.rect()));
    // Setting the geometry resizes the container, and its resizeEvent() then fits the toolbar and
    // the drag strip to the new size.
    container.setGeometry(frame.toRect());
}

// Never over the caret's line: a table at the view's top would hang the
// toolbar over the rows under its header, the ones being typed in.
void EditorToolbars::placeTableToolbar(const QRectF& anchor) const
{
    // The container must exist here: showTableToolbar() builds it first, and handleScroll() calls
    // only when it is visible.
    const double width = m_tableContainer->contentView()->sizeHint().width();
    const QRectF caretLine = toViewCoordinates(m_view.geometry().lineRect(m_view.selection().position));
    const QRectF frame = PopupGeometry::positionTableToolbar(width, anchor, caretLine, QRectF(m_view.rect()));
    m_tableContainer->setGeometry(frame.toRect());
    m_tableContainer->show();
    m_tableContainer->raise();
}

QRectF EditorToolbars::toViewCoordinates(const QRectF& viewportRect) const
{
    // The containers are children of the view, whose viewport may be inset by a frame or margins.
    // With the viewport at 10, 4, a rectangle at 30, 20 moves to 40, 24; its size stays.
    return viewportRect.translated(QPointF(m_view.viewport()->geometry().topLeft()));
}

// The table's first line, from its first character.
std::optional<QRectF> EditorToolbars::currentTableLocalRect() const
{
    if (m_view.text().isEmpty())
        return std::nullopt;
    const std::optional<TextRange> table = m_view.tableFullRange();
    if (!table)
        return std::nullopt;
    const EditorGeometry geometry = m_view.geometry();
    const QRectF line = geometry.lineRect(table->start);
    // The line rectangle gives top, height and right end, while the first character gives the left
    // edge. A character at 12 on a line ending at 400 makes an anchor 388 wide; the width never
    // drops below 1.
    const double left = geometry.positionRect(table->start).left();
    return toViewCoordinates(QRectF(left, line.top(), std::max(1.0, line.right() - left), line.height()));
}

// The first selected character, whatever the selection's length.
std::optional<QRectF> EditorToolbars::currentSelectionLocalRect() const
{
    const TextSelection selection = m_view.selection();
    if (selection.isEmpty() || m_view.text().isEmpty())
        return std::nullopt;
    const EditorGeometry geometry = m_view.geometry();
    const QRectF first = geometry.positionRect(selection.position);
    const QRectF next = geometry.positionRect(selection.position + 1);
    // The character's width is the distance to the next position, which counts only if that lies
    // on the same line and further right. qFuzzyCompare() compares relatively and is of no use
    // near zero, so 1 is added to both tops. Lefts of 20 and 28 give a width of 8; if the next
    // position is on the line below, as after a line break, the width is 1.
    const bool sameLine = qFuzzyCompare(next.top() + 1, first.top() + 1) && next.left() > first.left();
    const double width = sameLine ? next.left() - first.left() : 1.0;
    return toViewCoordinates(QRectF(first.left(), first.top(), width, first.height()));
}

void EditorToolbars::makeTableToolbar()
{
    EditorTextView& view = m_view;
    TableToolbarCallbacks callbacks;
    QPointer<EditorTextView> editor(&view);
    callbacks.onFormat = [editor] {
        if (editor)
            editor->forceFormatTable();
    };
    // The row-adding commands take no table range, so these lambdas accept it and drop it to fit
    // onTable(). The other table commands have the full parameter list and are passed directly.
    callbacks.onAddRowAbove = onTable(view, [](const QString& t, qsizetype c, std::optional<TextRange>) {
        return TableEditing::tableAddRowAbove(t, c);
    });
    callbacks.onAddRowBelow = onTable(view, [](const QString& t, qsizetype c, std::optional<TextRange>) {
        return TableEditing::tableAddRow(t, c);
    });
    callbacks.onDeleteRow = onTable(view, TableEditing::tableDeleteRow);
    callbacks.onAddColLeft = onTable(view, TableEditing::tableAddColumnLeft);
    callbacks.onAddColRight = onTable(view, TableEditing::tableAddColumnRight);
    callbacks.onDeleteCol = onTable(view, TableEditing::tableDeleteColumn);
    // The container belongs to the view and can outlive this object, so the close button holds it
    // weakly and checks before it touches the container pointer.
    QPointer<EditorToolbars> self(this);
    callbacks.onClose = [self] {
        if (self && self->m_tableContainer)
            self->m_tableContainer->hide();
    };
    // The view owns the container, and the container takes over the toolbar as its content. It
    // starts hidden; the caller has to place it.
    m_tableContainer = new ToolbarContainerView(new TableToolbarView(std::move(callbacks)), &view);
}

void EditorToolbars::makeSelectionToolbar()
{
    EditorTextView& view = m_view;
    SelectionToolbarCallbacks callbacks;
    callbacks.onBold = onEditor(view, [](const QString& t, TextSelection s) { return wrapping(t, s, "**"); });
    callbacks.onItalic = onEditor(view, [](const QString& t, TextSelection s) { return wrapping(t, s, "_"); });
    callbacks.onCode = onEditor(view, [](const QString& t, TextSelection s) { return wrapping(t, s, "`"); });
    // Step(...) makes the lambda return an optional step, the same type that wrapping() returns.
    callbacks.onCodeFence = onEditor(view, [](const QString& t, TextSelection s) {
        return Step(CodeBlockToggling::toggleCodeBlock(t, s));
    });
    callbacks.onStrikethrough = onEditor(view, [](const QString& t, TextSelection s) { return wrapping(t, s, "~~"); });
    callbacks.onHighlight = onEditor(view, [](const QString& t, TextSelection s) {
        return Step(MarkerToggles::toggleHighlight(t, s));
    });
    callbacks.onBulletList = onEditor(view, [](const QString& t, TextSelection s) {
        return LineFormatting::applyListPrefix(t, s, QStringLiteral("- "));
    });
    // A numbered list has no fixed prefix to pass, so it is asked for with nullopt where the
    // bullet list passes "- ".
    callbacks.onNumberedList = onEditor(view, [](const QString& t, TextSelection s) {
        return LineFormatting::applyListPrefix(t, s, std::nullopt);
    });
    callbacks.onLink = onEditor(view, SelectionWrapping::selectionWrapLink);
    QPointer<EditorToolbars> self(this);
    callbacks.onClose = [self] {
        if (self && self->m_selectionContainer)
            self->m_selectionContainer->hide();
    };
    // Owned by the view and hidden at first, just as the table toolbar's container is.
    m_selectionContainer = new ToolbarContainerView(new SelectionToolbarView(std::move(callbacks)), &view);
}
