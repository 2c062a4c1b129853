/*
 * Connects the editor's text with its three caret lists. Triggers read the text and caret and
 * yield a change per list, which the apply methods turn into showing, refilling or closing a
 * panel. An entry chosen by key comes through handleKey and commitSelected, one chosen by click
 * through the callback given to the panel, and both end in the same commit method. A commit edits
 * the view first and then closes its list. m_open records which lists are open and is passed to
 * the triggers, so it has to change together with the panels.
 */
#include "CaretPopupController.h"

#include "MirelNotes/Editor/CaretPopups/CalloutTypePanel.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/CaretPopups/EmojiPickerPanel.h"
#include "MirelNotes/Editor/CaretPopups/SlashCommandPanel.h"
#include "MirelNotesCore/Editing/PopupCommits.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

using CaretPopups::PopupKeyAction;
using CaretPopups::PopupList;

CaretPopupController::CaretPopupController(EditorTextView& view)
    : QObject(&view)
    , m_view(view)
    , m_slashPanel(new SlashCommandPanel(&view))
    , m_emojiPanel(new EmojiPickerPanel(&view))
    , m_calloutPanel(new CalloutTypePanel(&view))
{
    // Lets eventFilter see the view's Hide event.
    view.installEventFilter(this);
}

CaretPopupController::~CaretPopupController() = default;

// The panels are the view's children, so they go with it; a hidden view
// closes its lists at once.
bool CaretPopupController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_view && event->type() == QEvent::Hide)
        closeAll();
    // The base returns false, so the view still receives its event.
    return QObject::eventFilter(watched, event);
}

QRectF CaretPopupController::anchorRect() const
{
    const QRect caret = m_view.cursorRect();
    // The panels are windows of their own and are placed in screen coordinates, while cursorRect
    // is relative to the viewport.
    return {QPointF(m_view.viewport()->mapToGlobal(caret.topLeft())), QSizeF(caret.size())};
}

CaretPopupPanel& CaretPopupController::panel(PopupList list) const
{
    switch (list) {
    case PopupList::slash: return *m_slashPanel;
    case PopupList::emoji: return *m_emojiPanel;
    // Leaves the switch for the return below, so the function has a result on every path without a
    // default label.
    case PopupList::calloutType: break;
    }
    return *m_calloutPanel;
}

void CaretPopupController::close(PopupList list)
{
    // After a click the panel has already hidden itself; the flag still has to be cleared here, or
    // the triggers and handleKey would go on treating the list as open.
    m_open[list] = false;
    panel(list).hide();
    // Palette mode belongs to one opening of the emoji list; left set, it would make the next
    // typed search insert at the caret and not go through the ":" replacement.
    if (list == PopupList::emoji)
        m_emojiPaletteMode = false;
}

void CaretPopupController::closeAll()
{
    for (const PopupList list : {PopupList::slash, PopupList::emoji, PopupList::calloutType})
        close(list);
}

void CaretPopupController::runTriggersAfterKey()
{
    // All changes are worked out from one state of the text and flags before the first of them is
    // applied.
    const CaretPopups::TriggerPass pass =
        CaretPopups::runTriggersAfterKey(m_view.text(), m_view.selection().position, m_open);
    if (pass.slash)
        applySlash(*pass.slash);
    if (pass.emoji)
        applyEmoji(*pass.emoji);
    if (pass.calloutType)
        applyCallout(*pass.calloutType);
}

void CaretPopupController::applySlash(const CaretPopups::SlashChange& change)
{
    using Action = CaretPopups::SlashChange::Action;
    switch (change.action) {
    case Action::unchanged: return;
    case Action::close: close(PopupList::slash); return;
    case Action::update: m_slashPanel->update(change.entries, change.query); return;
    case Action::open: break;
    }
    m_open.slash = true;
    // The panel keeps this callback after the call returns. The QPointer turns null when the
    // controller is destroyed, so a late click does nothing instead of reaching a dead object.
    QPointer<CaretPopupController> self(this);
    m_slashPanel->show(change.entries, change.query, anchorRect(), [self](const SlashCommand& command) {
        if (self)
            self->commitSlashCommand(command);
    });
}

void CaretPopupController::applyEmoji(const CaretPopups::EmojiChange& change)
{
    using Action = CaretPopups::EmojiChange::Action;
    switch (change.action) {
    case Action::unchanged: return;
    case Action::close: close(PopupList::emoji); return;
    case Action::update:
        // An update comes from typed text, so a list opened as the whole table becomes an ordinary
        // search and its commit goes through CaretPopups::commitEmoji again.
        m_emojiPaletteMode = false;
        m_emojiPanel->update(change.entries);
        return;
    case Action::open: break;
    }
    m_open.emoji = true;
    m_emojiPaletteMode = false;
    QPointer<CaretPopupController> self(this);
    m_emojiPanel->show(change.entries, anchorRect(), [self](const EmojiData::Match& match) {
        if (self)
            self->commitEmoji(match.shortcode);
    });
}

void CaretPopupController::applyCallout(const CaretPopups::CalloutChange& change)
{
    using Action = CaretPopups::CalloutChange::Action;
    switch (change.action) {
    case Action::unchanged: return;
    case Action::close: close(PopupList::calloutType); return;
    case Action::update: m_calloutPanel->update(change.entries); return;
    case Action::open: break;
    }
    m_open.calloutType = true;
    QPointer<CaretPopupController> self(this);
    m_calloutPanel->show(change.entries, anchorRect(), [self](const CalloutType& type) {
        if (self)
            self->commitCalloutType(type);
    });
}

void CaretPopupController::handleKey(const EditorKeyDispatch& dispatch)
{
    // Drops keys that name no list, and keys for a list that has closed since; this keeps a hidden
    // panel from committing its old highlight.
    if (!dispatch.list || !m_open[*dispatch.list])
        return;
    switch (dispatch.command) {
    case EditorKeyCommand::popupMoveUp: panel(*dispatch.list).moveHighlight(PopupKeyAction::moveUp); return;
    case EditorKeyCommand::popupMoveDown: panel(*dispatch.list).moveHighlight(PopupKeyAction::moveDown); return;
    case EditorKeyCommand::popupCommit: commitSelected(*dispatch.list); return;
    case EditorKeyCommand::popupClose: close(*dispatch.list); return;
    default: return;
    }
}

void CaretPopupController::commitSelected(PopupList list)
{
    const CaretPopupPanel& open = panel(list);
    // No entry means nothing to commit: the text stays as it is and the list stays open. Otherwise
    // the index is used with at() on the same model the count came from.
    const std::optional<qsizetype> entry = CaretPopups::committedEntry(open.model().selectedIndex(), open.count());
    if (!entry)
        return;
    switch (list) {
    case PopupList::slash: commitSlashCommand(m_slashPanel->commandModel().commands().at(*entry)); return;
    case PopupList::emoji: commitEmoji(m_emojiPanel->emojiModel().results().at(*entry).shortcode); return;
    case PopupList::calloutType: commitCalloutType(m_calloutPanel->typeModel().types().at(*entry)); return;
    }
}

void CaretPopupController::commitSlashCommand(const SlashCommand& command)
{
    const qsizetype caret = m_view.selection().position;
    const CaretPopups::SlashCommit commit = CaretPopups::commitSlashCommand(m_view.text(), caret, command, now());
    m_view.applyStep(commit.step);
    close(PopupList::slash);
    // The edit has moved the caret and the slash flag is now clear, so text, selection and flags
    // are read afresh. Checking before the step or before close would judge the old state.
    if (commit.handsOverToCalloutList)
        applyCallout(CaretPopups::checkCalloutTypeTrigger(m_view.text(), m_view.selection().position, m_open));
    // Runs from the event loop once this commit has returned, so the palette is anchored at the
    // caret's position of that moment. With this as context, the call is dropped if the controller
    // is gone by then.
    if (commit.opensCharacterPicker)
        QTimer::singleShot(0, this, &CaretPopupController::openEmojiPalette);
}

// Opened from the slash menu there is no typed ":" to replace: the shortcode
// goes in at the caret.
void CaretPopupController::commitEmoji(const QString& shortcode)
{
    const QString text = m_view.text();
    const TextSelection selection = m_view.selection();
    std::optional<EditStep> step;
    if (m_emojiPaletteMode) {
        // For "smile" at caret 10 this inserts ":smile: ", 8 characters, removes none and leaves
        // the caret at 18, after the space.
        const QString inserted = u':' + shortcode + QStringLiteral(": ");
        step = makeEditStep(text, {selection.position, 0, inserted},
                            TextSelection::caret(selection.position + inserted.size()));
    } else {
        step = CaretPopups::commitEmoji(text, selection.position, shortcode);
    }
    if (!step)
        return; // no ":" before the caret: the list stays open
    m_view.applyStep(step);
    close(PopupList::emoji);
}

void CaretPopupController::commitCalloutType(const CalloutType& type)
{
    // The step is built from the text and caret at the time of the commit, not from those at the
    // time the list opened.
    m_view.applyStep(CaretPopups::commitCalloutType(m_view.text(), m_view.selection().position, type));
    close(PopupList::calloutType);
}

void CaretPopupController::openSlashPanelFromShortcut()
{
    const std::optional<CaretPopups::SlashShortcut> shortcut =
        CaretPopups::openSlashPanelFromShortcut(m_view.text(), m_view.selection(), m_open);
    if (!shortcut)
        return;
    // The step goes in before the list is shown, because applySlash anchors the panel at the caret
    // as it then stands.
    m_view.applyStep(shortcut->step);
    applySlash(shortcut->list);
}

void CaretPopupController::openEmojiPalette()
{
    // Has to come before the two flags are set: closing the emoji list clears both of them.
    closeAll();
    m_open.emoji = true;
    m_emojiPaletteMode = true;
    QPointer<CaretPopupController> self(this);
    m_emojiPanel->showWholeTable(anchorRect(), [self](const EmojiData::Match& match) {
        if (self)
            self->commitEmoji(match.shortcode);
    });
}
