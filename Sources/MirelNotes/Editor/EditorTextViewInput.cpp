// The input side of EditorTextView: keys, input methods, the mouse, pastes
// and drops. Every path that lets QTextEdit change the text runs inside one
// batch of the change tracker, so each user action is one announced change.
#include "EditorTextView.h"

#include "MirelNotes/Editor/CaretPopups/CaretPopupController.h"
#include "MirelNotes/Editor/EditorHoverTracker.h"
#include "MirelNotes/Editor/Images/EditorImageInserter.h"
#include "MirelNotes/Editor/Images/EditorImagePass.h"
#include "MirelNotes/Editor/EditorMouseHandler.h"
#include "MirelNotes/Editor/EditorKeyHandler.h"
#include "MirelNotes/Editor/EditorTableCaret.h"
#include "MirelNotesCore/Editing/BacktickPairing.h"
#include "MirelNotesCore/Editing/HiddenMarkers.h"
#include "MirelNotesCore/Editing/LineContinuation.h"
#include "MirelNotesCore/Editing/TableCommands.h"
#include "MirelNotesCore/Rendering/StyleStore.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

namespace {

const QString backtick = QStringLiteral("`");

bool isDeletingKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete || event.matches(QKeySequence::Cut)
        || event.matches(QKeySequence::DeleteStartOfWord) || event.matches(QKeySequence::DeleteEndOfWord)
        || event.matches(QKeySequence::DeleteEndOfLine);
}

// Keys whose changes merge into one undo step while they follow each other.
bool isTypingKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers held = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (held != Qt::NoModifier)
        return false;
    if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete)
        return true;
    return !event.text().isEmpty() && event.text().at(0).isPrint();
}

bool typesCharacter(const QKeyEvent& event)
{
    return isTypingKey(event) && event.key() != Qt::Key_Backspace && event.key() != Qt::Key_Delete;
}

bool isReturnKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// On this desktop an Alt chord is a command, never a character: one that no
// command took types nothing (QTextEdit would type its letter). The key that
// types a layout's third-level characters is AltGr, which is not Alt.
bool isAltChordWithText(const QKeyEvent& event)
{
    return event.modifiers().testFlag(Qt::AltModifier) && !event.text().isEmpty() && event.text().at(0).isPrint();
}

} // namespace

bool EditorTextView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && m_keys->claims(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

// A key the editor's commands leave to the text goes on to the caret
// pop-ups' triggers once the text has it.
void EditorTextView::keyPressEvent(QKeyEvent* event)
{
    if (m_keys->handle(*event)) {
        event->accept();
        return;
    }
    if (isAltChordWithText(*event)) {
        event->ignore();
        return;
    }
    if (typesCharacter(*event))
        placeTypingInTable();
    if (m_tableCaret->moveByArrow(*event)) {
        keepCaretLineClearOfCover();
        event->accept();
    } else if (handleShellKey(*event)) {
        event->accept();
    } else {
        const bool typing = isTypingKey(*event) && selection().isEmpty();
        const qsizetype fromPosition = textCursor().position();
        const int fromLine = textCursor().blockNumber();
        throughBase([this, event] { QTextEdit::keyPressEvent(event); }, typing);
        m_tableCaret->afterMoveKey(*event, fromPosition, fromLine);
    }
    m_popups->runTriggersAfterKey();
}

// Return (Shift-Return too: QTextEdit would insert a line separator), Tab,
// Shift-Tab, the backtick and the widening before deleting keys.
bool EditorTextView::handleShellKey(QKeyEvent& event)
{
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    if (m_options.readOnly)
        return false;
    if (isReturnKey(event) && (held == Qt::NoModifier || held == Qt::ShiftModifier)) {
        const TextSelection current = selection();
        std::optional<EditStep> step = LineContinuation::insertNewline(text(), current, editingContext());
        if (!step)
            step = makeEditStep(text(), {current.position, current.length, QStringLiteral("\n")},
                                TextSelection::caret(current.position + 1));
        applyStep(step);
        return true;
    }
    if (event.key() == Qt::Key_Tab && held == Qt::NoModifier)
        return applyStep(LineContinuation::insertTab(text(), selection()));
    if (event.key() == Qt::Key_Backtab) {
        // A line that is no list item stays as it is, and the key is still
        // the editor's: left to QTextEdit it would be ignored, and the window
        // would move the focus out of the note to no visible widget.
        applyStep(LineContinuation::insertBacktab(text(), selection()));
        return true;
    }
    if (event.text() == backtick && (held & ~Qt::ShiftModifier) == Qt::NoModifier)
        return insertBacktickRule();
    if (isDeletingKey(event))
        widenThroughHiddenMarkers();
    return false;
}

bool EditorTextView::insertBacktickRule()
{
    const std::optional<EditStep> step = BacktickPairing::insertText(text(), selection(), backtick, editingContext());
    if (!step)
        return false;
    applyStep(step);
    return true;
}

// A character typed outside a full table row's outer pipes goes into the
// row's nearest cell rather than into a column the header lacks.
void EditorTextView::placeTypingInTable()
{
    if (m_options.readOnly || !selection().isEmpty())
        return;
    if (const std::optional<qsizetype> place =
            TableEditing::typingPlaceInTable(text(), selection().position, tableFullRange()))
        setSelection(TextSelection::caret(*place));
}

void EditorTextView::widenThroughHiddenMarkers()
{
    if (const std::optional<TextSelection> wider =
            expandSelectionThroughHiddenMarkers(text(), selection(), editingContext()))
        setSelection(*wider);
}

// A dead key's backtick arrives committed through the input method; so do
// "/" and ":" on many layouts, hence the pop-up triggers after a commit.
void EditorTextView::inputMethodEvent(QInputMethodEvent* event)
{
    const bool commits = !event->commitString().isEmpty();
    if (commits && event->preeditString().isEmpty() && event->replacementLength() == 0)
        placeTypingInTable();
    if (!m_options.readOnly && event->commitString() == backtick && event->preeditString().isEmpty()
        && event->replacementLength() == 0 && insertBacktickRule())
        event->accept();
    else
        throughBase([this, event] { QTextEdit::inputMethodEvent(event); }, false);
    if (commits)
        m_popups->runTriggersAfterKey();
}

void EditorTextView::throughBase(const std::function<void()>& baseHandling, bool typing)
{
    const TextSelection before = m_lastSelection;
    m_tracker->beginBatch();
    baseHandling();
    std::optional<TextEditRecord> change = m_tracker->endBatch();
    if (change) {
        change->before = before;
        change->after = selection();
        change->typing = typing;
        m_undo.record(std::move(*change), text());
        didChangeText();
        selectionMoved(true);
    } else {
        keepCaretLineClearOfCover();
        selectionMoved(false);
    }
}

void EditorTextView::cut()
{
    if (!m_options.readOnly)
        widenThroughHiddenMarkers();
    throughBase([this] { QTextEdit::cut(); }, false);
}

bool EditorTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return EditorImageInserter::holdsImages(source) || QTextEdit::canInsertFromMimeData(source);
}

// Images first (files, PNG bytes, a decodable image), else the text.
// Pasted text keeps its characters, but its line breaks become the note's LF
// (a CR LF would be two breaks in the document), and the document's frame
// marks, which it cannot hold, the replacement character.
void EditorTextView::insertFromMimeData(const QMimeData* source)
{
    if (!source || m_options.readOnly || m_images->insert(source) || !source->hasText())
        return;
    QString pasted = source->text();
    pasted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    pasted.replace(u'\r', u'\n');
    pasted.replace(QChar::ParagraphSeparator, u'\n');
    pasted.replace(QChar(0xFDD0), QChar::ReplacementCharacter);
    pasted.replace(QChar(0xFDD1), QChar::ReplacementCharacter);
    insertOverSelection(pasted);
}

void EditorTextView::insertOverSelection(const QString& inserted)
{
    throughBase([this, &inserted] {
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        cursor.insertText(inserted);
        cursor.endEditBlock();
        setTextCursor(cursor);
    }, false);
}

// Image files are copied, never moved, whatever the source proposes.
void EditorTextView::dragEnterEvent(QDragEnterEvent* event)
{
    QTextEdit::dragEnterEvent(event);
    if (!m_options.readOnly && !EditorImageInserter::imageFileURLs(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void EditorTextView::dragMoveEvent(QDragMoveEvent* event)
{
    QTextEdit::dragMoveEvent(event);
    if (!m_options.readOnly && !EditorImageInserter::imageFileURLs(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

// A drag moved inside the text removes and inserts: one change. The base puts
// the caret at the drop point before it inserts.
void EditorTextView::dropEvent(QDropEvent* event)
{
    throughBase([this, event] { QTextEdit::dropEvent(event); }, false);
}

// The view takes the keyboard one turn after it is shown, unless its host keeps it.
void EditorTextView::showEvent(QShowEvent* event)
{
    QTextEdit::showEvent(event);
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && m_options.takesFocusWhenShown)
            setFocus(Qt::OtherFocusReason);
    });
}

QPointF EditorTextView::contentPoint(QPointF viewportPoint) const
{
    return viewportPoint + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Images, their handles and checkboxes take a left press before the text
// does. The link is read at the press: the caret the press places shows the
// paragraph's markers, which moves the text under the pointer.
void EditorTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier
        && m_mouse->press(contentPoint(event->position()))) {
        m_pressedLink.reset();
        event->accept();
        return;
    }
    m_pressPoint = event->position().toPoint();
    const bool plainPress = event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier;
    m_pressedLink = plainPress ? linkAt(m_pressPoint) : std::nullopt;
    if (plainPress)
        m_tableCaret->notePress(event->position());
    QTextEdit::mousePressEvent(event);
    m_tableCaret->afterPress();
}

// A release ends a resize drag (writing its width); a click (no drag, no
// modifier) on a link opens it.
void EditorTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_mouse->release()) {
        event->accept();
        return;
    }
    QTextEdit::mouseReleaseEvent(event);
    const std::optional<QUrl> link = std::exchange(m_pressedLink, std::nullopt);
    const QPoint point = event->position().toPoint();
    if (link && event->button() == Qt::LeftButton
        && (point - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        m_linkOpener.open(*link);
}

void EditorTextView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = contentPoint(event->position());
    const bool taken = event->buttons() & Qt::LeftButton ? m_mouse->drag(point) : m_hover->move(point);
    if (taken) {
        event->accept();
        return;
    }
    QTextEdit::mouseMoveEvent(event);
}

void EditorTextView::leaveEvent(QEvent* event)
{
    m_hover->leave();
    QTextEdit::leaveEvent(event);
}

// The viewport's own leave (the pointer onto a scroll bar or a toolbar).
bool EditorTextView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        m_hover->leave();
    return QTextEdit::viewportEvent(event);
}

std::optional<QUrl> EditorTextView::linkAt(const QPoint& viewportPoint) const
{
    const QPointF documentPoint = viewportPoint + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int hit = document()->documentLayout()->hitTest(documentPoint, Qt::ExactHit);
    if (hit < 0)
        return std::nullopt;
    const QTextBlock block = document()->findBlock(hit);
    const QTextLayout* layout = block.layout();
    if (!layout)
        return std::nullopt;
    const QPointF inBlock = documentPoint - document()->documentLayout()->blockBoundingRect(block).topLeft();
    for (const int at : {hit - 1, hit}) {
        const int offset = at - block.position();
        if (offset < 0 || offset >= block.length() - 1)
            continue;
        const QTextLine line = layout->lineForTextPosition(offset);
        const double left = line.cursorToX(offset);
        const double right = line.cursorToX(offset + 1);
        if (inBlock.x() < std::min(left, right) || inBlock.x() > std::max(left, right))
            continue;
        if (const QUrl* url = styles().value<QUrl>(at, AttributeKey::link))
            return *url;
    }
    return std::nullopt;
}
