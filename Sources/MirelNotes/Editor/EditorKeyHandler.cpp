/*
 * Turns a key event into an editor command and carries it out. A snapshot of preferences, view and
 * shared state goes to the dispatcher, whose answer is then offered to five runners, grouped by
 * what they act on: text, tables, notifications, shared state and the view. Text and table
 * commands compute an edit step and leave the change to the view. Asking whether a key is claimed
 * and handling it both go through the same dispatch, each time with fresh state.
 */
#include "EditorKeyHandler.h"

#include "MirelNotes/Editor/CaretPopups/CaretPopupController.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/KeyCommandUserInfo.h"
#include "MirelNotes/Editor/KeyEventDescriptor.h"
#include "MirelNotes/Ui/RevisionWindowControl.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotesCore/Editing/CheckboxToggling.h"
#include "MirelNotesCore/Editing/CodeBlockToggling.h"
#include "MirelNotesCore/Editing/LineFormatting.h"
#include "MirelNotesCore/Editing/LineMoves.h"
#include "MirelNotesCore/Editing/MarkerToggles.h"
#include "MirelNotesCore/Editing/TableCommands.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

using Command = EditorKeyCommand;

namespace {

// Commands reach the rest of the application by name only; the map carries a command's arguments,
// when it has some.
void post(QLatin1String name, const QVariantMap& userInfo = {})
{
    NotificationCenter::defaultCenter().post(name, userInfo);
}

// A command's key is handled whether or not its step changed anything.
bool applied(EditorTextView& view, const std::optional<EditStep>& step)
{
    view.applyStep(step);
    return true;
}

} // namespace

EditorKeyHandler::EditorKeyHandler(EditorTextView& view, AppState& state)
    : m_view(view)
    , m_state(state)
{
}

// Built anew for each question, since the caret, the open lists or the find bar may have changed
// since the last key.
EditorKeyContext EditorKeyHandler::context() const
{
    const AppPreferences& prefs = m_view.prefs();
    EditorKeyContext context;
    context.isSticky = m_view.options().isSticky;
    // Holds the preferences by reference: the context is meant to be used at once, not stored.
    context.binding = [&prefs](EditorAction action) { return prefs.binding(action); };
    context.caretInTable = m_view.isInTable();
    context.openLists = m_view.caretPopups().openLists();
    context.cmd19Target = prefs.cmd19Target();
    context.visibleWorkspaceIndices = prefs.visibleWorkspaceIndices();
    context.activeTabGroup = prefs.activeTabGroup();
    context.zoomLevel = prefs.zoomLevel();
    context.escToClose = prefs.escToClose();
    // The order matters here: find bar, shortcuts overlay, then whether the sidebar search holds
    // text.
    context.sharedUi = SharedUiFlags{m_state.showFindBar(), m_state.showKeyboardShortcuts(),
                                     !m_state.sidebarSearchQuery().isEmpty()};
    // No control may be registered, which counts as no visible revision window.
    const RevisionWindowControl* revisions = RevisionWindowControl::registered();
    context.revisionWindowVisible = revisions && revisions->isWindowVisible();
    return context;
}

// Runs nothing, so it can be asked as often as needed; the same key may get another answer once
// the state has changed.
EditorKeyDispatch EditorKeyHandler::dispatch(const QKeyEvent& event) const
{
    return EditorKeys::dispatchEditorKey(KeyEventDescriptor::describe(event), context());
}

bool EditorKeyHandler::claims(const QKeyEvent& event) const
{
    return dispatch(event).command != Command::notMine;
}

bool EditorKeyHandler::handle(const QKeyEvent& event)
{
    const EditorKeyDispatch found = dispatch(event);
    if (found.command == Command::notMine)
        return false;
    // An answer that names a caret list belongs to the pop-ups, and no runner sees it.
    if (found.list) {
        m_view.caretPopups().handleKey(found);
        return true;
    }
    // A consumed key is swallowed: nothing runs, yet the caller still gets true and keeps it from
    // the text.
    if (found.command != Command::consumed) {
        // The chain stops at the first runner that knows the command. No command stands in two of
        // the switches, so their order does not affect the result; a new command needs a case in
        // exactly one of them, or its key is taken without effect.
        const bool ran = runTextCommand(found) || runTableCommand(found) || runPostingCommand(found)
            || runStateCommand(found) || runViewCommand(found);
        Q_UNUSED(ran); // every other command is one of the runners'
    }
    return true;
}

// Text and selection are read once, and each case computes its step from that pair, so the step
// fits the text only if nothing edits the view before applyStep.
bool EditorKeyHandler::runTextCommand(const EditorKeyDispatch& dispatch)
{
    const QString text = m_view.text();
    const TextSelection selection = m_view.selection();
    const bool tracking = m_view.options().parentCheckboxTracking;
    switch (dispatch.command) {
    case Command::toggleCheckbox: return applied(m_view, CheckboxToggling::toggleCheckbox(text, selection, tracking));
    case Command::toggleCheckboxPrefix: return applied(m_view, CheckboxToggling::toggleCheckboxPrefix(text, selection));
    case Command::applyHeading: return applied(m_view, LineFormatting::applyHeading(text, selection, dispatch.headingLevel));
    case Command::bold: return applied(m_view, MarkerToggles::toggleBold(text, selection));
    case Command::italic: return applied(m_view, MarkerToggles::toggleItalic(text, selection));
    case Command::inlineCode: return applied(m_view, MarkerToggles::toggleInlineCode(text, selection));
    case Command::highlight: return applied(m_view, MarkerToggles::toggleHighlight(text, selection));
    case Command::codeBlock: return applied(m_view, CodeBlockToggling::toggleCodeBlock(text, selection));
    // No prefix asks for a numbered list; the bullet list below passes its literal "- ".
    case Command::numberedList: return applied(m_view, LineFormatting::applyListPrefix(text, selection, std::nullopt));
    case Command::bulletList: return applied(m_view, LineFormatting::applyListPrefix(text, selection, QStringLiteral("- ")));
    case Command::moveLinesUp: return applied(m_view, LineMoves::moveLinesUp(text, selection));
    case Command::moveLinesDown: return applied(m_view, LineMoves::moveLinesDown(text, selection));
    default: return false;
    }
}

// Works from the selection's position alone, not from its extent.
bool EditorKeyHandler::runTableCommand(const EditorKeyDispatch& dispatch)
{
    const QString text = m_view.text();
    const qsizetype caret = m_view.selection().position;
    switch (dispatch.command) {
    case Command::tableNextCell: return applied(m_view, TableEditing::tableNextCell(text, caret));
    // Going back also needs the range of the table as the view knows it.
    case Command::tablePrevCell:
        return applied(m_view, TableEditing::tablePrevCell(text, caret, m_view.tableFullRange()));
    case Command::tableAddRow: return applied(m_view, TableEditing::tableAddRow(text, caret));
    default: return false;
    }
}

// These commands act outside the editor, so they are only announced, and true means posted, not
// carried out. The tab index, tab group and shade size commands send details of the dispatch
// along.
bool EditorKeyHandler::runPostingCommand(const EditorKeyDispatch& dispatch)
{
    switch (dispatch.command) {
    case Command::closeActiveTab: post(Notifications::closeActiveTab); return true;
    case Command::switchToTabByIndex: post(Notifications::switchToTabByIndex, keyCommandUserInfo(dispatch)); return true;
    case Command::switchToTabGroup: post(Notifications::switchToTabGroup, keyCommandUserInfo(dispatch)); return true;
    case Command::focusHomePage: post(Notifications::focusHomePage); return true;
    case Command::resizeShade: post(Notifications::resizeShade, keyCommandUserInfo(dispatch)); return true;
    case Command::nextTab: post(Notifications::switchToNextTab); return true;
    case Command::previousTab: post(Notifications::switchToPreviousTab); return true;
    case Command::closeShade: post(Notifications::shadeWindowShouldClose); return true;
    default: return false;
    }
}

// The shared UI state's switches.
bool EditorKeyHandler::runStateCommand(const EditorKeyDispatch& dispatch)
{
    switch (dispatch.command) {
    case Command::openFindBar: openFindBar(false); return true;
    case Command::openFindAndReplace: openFindBar(true); return true;
    // Only the viewport's repaint is asked for here; the new mode itself goes out through the
    // shared state.
    case Command::toggleReadOnly: m_state.setReadOnly(!m_state.readOnly()); m_view.viewport()->update(); return true;
    case Command::hideFindBar:
        m_state.setShowFindBar(false);
        // The view's callbacks are optional, and calling an empty std::function throws, hence the
        // test here and at the others.
        if (m_view.onClearFindHighlights) m_view.onClearFindHighlights();
        return true;
    case Command::hideShortcutsOverlay: m_state.setShowKeyboardShortcuts(false); return true;
    case Command::toggleShortcutsOverlay: m_state.setShowKeyboardShortcuts(!m_state.showKeyboardShortcuts()); return true;
    case Command::toggleThemePicker: m_state.setShowThemePicker(!m_state.showThemePicker()); return true;
    case Command::clearSidebarSearch:
        // Cleared on a later turn of the event loop, after this key has been dealt with. Naming
        // the state as the timer's context drops the call if the state is destroyed first, and the
        // lambda holds nothing of this handler.
        QTimer::singleShot(0, &m_state, [state = &m_state] { state->setSidebarSearchQuery(QString()); });
        return true;
    default: return false;
    }
}

bool EditorKeyHandler::runViewCommand(const EditorKeyDispatch& dispatch)
{
    switch (dispatch.command) {
    case Command::undo: m_view.undo(); return true;
    case Command::redo: m_view.redo(); return true;
    case Command::closeStickyWindow:
        // A host that sets its own way of closing replaces the plain window close.
        if (m_view.onCloseWindow) m_view.onCloseWindow(); else m_view.window()->close();
        return true;
    case Command::toggleStickyReadOnly:
        if (m_view.options().onToggleReadOnly) m_view.options().onToggleReadOnly();
        m_view.viewport()->update();
        return true;
    case Command::redisplay: m_view.viewport()->update(); return true;
    case Command::toggleRawMode: m_view.toggleRawMode(); return true;
    // Unlike redisplay, which only repaints, this renders the whole text again first.
    case Command::rerender: m_view.fullRender(); m_view.viewport()->update(); return true;
    case Command::setZoomLevel: m_view.setZoomLevel(dispatch.zoomLevel); return true;
    case Command::closeRevisionWindow:
        // Looked up again rather than taken from the context, which keeps only a flag.
        if (RevisionWindowControl* revisions = RevisionWindowControl::registered()) revisions->closeWindow();
        return true;
    // The argument is the direction: true steps forward, false back.
    case Command::findNextMatch: if (m_view.onFindStep) m_view.onFindStep(true); return true;
    case Command::findPreviousMatch: if (m_view.onFindStep) m_view.onFindStep(false); return true;
    case Command::openSlashMenu: if (m_view.onOpenSlashMenu) m_view.onOpenSlashMenu(); return true;
    default: return false;
    }
}

// The field is focused a turn later, once the bar has had a chance to appear.
void EditorKeyHandler::openFindBar(bool withReplace)
{
    m_state.setShowFindBar(true);
    // Only ever switched on here: a plain find leaves the replace row as it was.
    if (withReplace)
        m_state.setFindShowReplace(true);
    if (m_view.onPrefillFind)
        m_view.onPrefillFind();
    const QLatin1String field = withReplace ? Notifications::focusReplaceField : Notifications::focusFindField;
    // Captures the name alone and has no context object, so it still posts if this handler is gone
    // by then. The name is a view without ownership, so its characters must outlive the turn.
    QTimer::singleShot(0, [field] { post(field); });
}
