#include "NavigatorKeyboard.h"

#include "NavigatorViewState.h"

#include "MirelNotes/Editor/KeyEventDescriptor.h"
#include "MirelNotes/Platform/FileRevealer.h"
#include "MirelNotes/Platform/KeyCodeMap.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/EditorAction.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace {

constexpr quint32 x11LockMask = 0x2;
constexpr quint64 navigatorNumericPadFlag = 0x200000;

} // namespace

NavigatorKeyboard::NavigatorKeyboard(NavigatorViewState& state, AppState& appState, FileRevealer& revealer,
                                     Actions actions)
    : m_state(state)
    , m_filter(state.filter())
    , m_appState(appState)
    , m_revealer(revealer)
    , m_actions(std::move(actions))
{
    m_searchLanded =
        QObject::connect(&m_filter, &NavigatorListFilter::contentSearchLanded, [this] { runWaitingKeys(); });
}

NavigatorKeyboard::~NavigatorKeyboard()
{
    QObject::disconnect(m_searchLanded);
}

NavigatorKeyHandler::KeyInput NavigatorKeyboard::keyInput(const QKeyEvent& event)
{
    const KeyDescriptor descriptor = KeyEventDescriptor::describe(event);
    NavigatorKeyHandler::KeyInput input;
    input.keyCode = descriptor.keyCode;
    input.flags = descriptor.modifierFlags;
    if (event.nativeModifiers() & x11LockMask)
        input.flags |= KeyBinding::capsLock;
    if (const std::optional<KeyCodeEntry> entry = KeyCodeMap::entryForMacCode(descriptor.keyCode);
        entry && entry->keypad)
        input.flags |= navigatorNumericPadFlag;
    input.isRepeat = event.isAutoRepeat();
    return input;
}

NavigatorKeyHandler::KeyState NavigatorKeyboard::keyState() const
{
    const AppPreferences& prefs = m_state.prefs();
    NavigatorKeyHandler::KeyState state;
    state.themePickerShown = m_appState.showThemePicker();
    state.focusedPaneScrolls = m_actions.focusedScrollArea && m_actions.focusedScrollArea();
    state.searchQueryEmpty = m_filter.searchQuery().isEmpty();
    // One filtering of the list serves every question: it is the cost of a key.
    const QList<RecentItem> listed = m_state.filteredItems();
    const auto inList = [](const QList<RecentItem>& items, const QUrl& url) {
        return std::any_of(items.begin(), items.end(), [&url](const RecentItem& item) { return item.url == url; });
    };
    const auto known = [&](const QUrl& url) { return inList(listed, url) || inList(m_state.allItems(), url); };
    if (const std::optional<QUrl> selected = m_state.selectedURL()) {
        state.hasSelection = true;
        state.selectionListed = inList(listed, *selected);
        state.selectionKnown = state.selectionListed || known(*selected);
    }
    const QUrl shown = m_state.navState().focusedPane().url();
    state.focusedPaneNoteKnown = !shown.isEmpty() && known(shown);
    state.sidebarVisible = m_state.settings().sidebarVisible();
    state.sidebarTab = m_state.settings().sidebarTab();
    state.visibleWorkspaceCount = m_state.visibleWorkspaces().size();
    state.toggleRawMode = prefs.binding(EditorAction::toggleRawMode);
    state.toggleThemePicker = prefs.binding(EditorAction::toggleThemePicker);
    state.showInFileManager = prefs.binding(EditorAction::navigatorShowInFinder);
    state.showInWorkspace = prefs.binding(EditorAction::navigatorShowInWorkspace);
    state.copyPath = prefs.binding(EditorAction::navigatorCopyPath);
    return state;
}

bool NavigatorKeyboard::keyPress(const QKeyEvent& event)
{
    return act(keyInput(event));
}

bool NavigatorKeyboard::act(const NavigatorKeyHandler::KeyInput& input)
{
    const NavigatorKeyHandler::Result result = NavigatorKeyHandler::handle(input, keyState());
    if (waitsForSearch(result, input)) {
        m_waitingKeys.append(input);
        m_filter.hurryContentSearch();
        return true;
    }
    run(result, input);
    return result.consumed;
}

// A key that moves through or acts on the list, pressed before the content
// search of the query just typed has come back, would act on the list of an
// earlier query; running that search here would hold the window for seconds
// over a large vault. So the key waits and is read again against the query's
// own list when the search lands. Return waits whatever it would do now: the
// selection it opens may be one a waiting key makes. Once a key waits, every
// key the navigator takes waits behind it, so keys act in the order pressed.
bool NavigatorKeyboard::waitsForSearch(const NavigatorKeyHandler::Result& result,
                                       const NavigatorKeyHandler::KeyInput& input) const
{
    if (!m_waitingKeys.isEmpty())
        return result.consumed;
    if (!m_filter.isContentSearchPending())
        return false;
    return actsOnList(result.action) || input.keyCode == NavigatorKeyHandler::Keys::returnKey;
}

// Keys left waiting when the navigator was put away are dropped: they were
// meant for a list no longer shown. Arrow keys that follow one another move
// the selection once, by all their steps: a key held through a long search
// has queued a key per repeat, and moving row by row would make the views
// follow (and the pane load) every row in between, one after another.
void NavigatorKeyboard::runWaitingKeys()
{
    const QList<NavigatorKeyHandler::KeyInput> waiting = std::exchange(m_waitingKeys, {});
    if (!m_state.navState().isVisible())
        return;
    for (qsizetype at = 0; at < waiting.size();) {
        const bool waitsAgain = !m_waitingKeys.isEmpty() || m_filter.isContentSearchPending();
        const QList<int> steps = waitsAgain ? QList<int>() : leadingSteps(waiting, at);
        if (steps.isEmpty()) {
            act(waiting.at(at++));
            continue;
        }
        at += steps.size();
        m_state.setKeyRepeat(waiting.at(at - 1).isRepeat);
        m_state.selectAfterSteps(steps);
    }
}

// The arrow keys do what they do whatever the selection, so one reading of
// the state serves the whole run.
QList<int> NavigatorKeyboard::leadingSteps(const QList<NavigatorKeyHandler::KeyInput>& keys, qsizetype from) const
{
    const NavigatorKeyHandler::KeyState state = keyState();
    QList<int> steps;
    for (qsizetype at = from; at < keys.size(); ++at) {
        const Action action = NavigatorKeyHandler::handle(keys.at(at), state).action;
        if (action != Action::selectNext && action != Action::selectPrevious)
            break;
        steps.append(action == Action::selectNext ? 1 : -1);
    }
    return steps;
}

bool NavigatorKeyboard::actsOnList(Action action)
{
    switch (action) {
    case Action::selectNext:
    case Action::selectPrevious:
    case Action::openSelected:
    case Action::openSelectedFloating:
    case Action::revealSelected:
    case Action::openSelectedInWorkspace:
    case Action::copySelectedPath:
        return true;
    default:
        return false;
    }
}

void NavigatorKeyboard::run(const NavigatorKeyHandler::Result& result, const NavigatorKeyHandler::KeyInput& input)
{
    if (runFilterAction(result.action, result.position) || runPaneAction(result.action))
        return;
    runSelectionAction(result.action, input);
}

void NavigatorKeyboard::runSelectionAction(Action action, const NavigatorKeyHandler::KeyInput& input)
{
    switch (action) {
    case Action::selectNext:
    case Action::selectPrevious:
        m_state.setKeyRepeat(input.isRepeat);
        action == Action::selectNext ? m_state.selectNext() : m_state.selectPrevious();
        break;
    case Action::dispose:
        if (m_actions.teardownKeyMonitor)
            m_actions.teardownKeyMonitor();
        if (m_actions.onDispose)
            m_actions.onDispose();
        break;
    case Action::openSelected:
    case Action::openSelectedFloating:
        openSelected(action == Action::openSelectedFloating);
        break;
    case Action::clearSearch:
        m_filter.setSearchQuery(QString());
        break;
    case Action::close:
        if (m_actions.onClose)
            m_actions.onClose();
        break;
    case Action::toggleThemePicker:
        m_appState.setShowThemePicker(!m_appState.showThemePicker());
        break;
    case Action::revealSelected:
        m_revealer.showItem(m_state.selectedURL().value_or(QUrl()));
        break;
    case Action::openSelectedInWorkspace:
        openSelectedInWorkspace();
        break;
    case Action::copySelectedPath:
        copySelectedPath();
        break;
    default:
        break;
    }
}

bool NavigatorKeyboard::runFilterAction(Action action, int position)
{
    using Special = NavigatorListFilter::SpecialFilter;
    const auto toggleSpecial = [this](Special filter) {
        m_filter.setSpecialFilter(m_filter.specialFilter() == filter ? std::nullopt : std::optional(filter));
    };
    switch (action) {
    case Action::toggleWorkspaceActive:
        toggleWorkspaceActive(position);
        return true;
    case Action::toggleWorkspaceFilter:
        toggleWorkspaceFilter(position);
        return true;
    case Action::toggleStarredFilter:
        toggleSpecial(Special::starred);
        return true;
    case Action::toggleTrackedFilter:
        toggleSpecial(Special::tracked);
        return true;
    case Action::toggleChangedFilter:
        toggleSpecial(Special::changed);
        return true;
    case Action::cycleWorkspaceForward:
    case Action::cycleWorkspaceBackward:
        m_state.cycleWorkspaceFilter(action == Action::cycleWorkspaceForward);
        return true;
    default:
        return false;
    }
}

bool NavigatorKeyboard::runPaneAction(Action action)
{
    NavigatorState& navState = m_state.navState();
    PreviewPaneNode& pane = navState.focusedPane();
    switch (action) {
    case Action::scrollToTop:
    case Action::pageUp:
    case Action::scrollToBottom:
    case Action::pageDown:
        scroll(action);
        return true;
    case Action::hideSidebar:
        m_state.settings().setSidebarVisible(false);
        return true;
    case Action::openHistorySidebar:
        m_state.openSidebar(NavigatorSidebarTab::history, m_state.itemOf(pane.url()));
        return true;
    case Action::toggleDiffMarkers:
        pane.setShowDiffMarkers(!pane.showDiffMarkers());
        return true;
    case Action::toggleLineNumbers:
        pane.setShowLineNumbers(!pane.showLineNumbers());
        return true;
    case Action::removeSelectedPane:
        navState.removePane(navState.selectedPaneID());
        return true;
    case Action::openFocusedInNewTab:
        m_state.openInNewTab(pane.url().isEmpty() ? std::nullopt : std::optional(pane.url()));
        return true;
    case Action::previousDiff:
    case Action::nextDiff:
        pane.navigateDiff(action == Action::nextDiff);
        return true;
    case Action::nextPane:
        selectNextPane();
        return true;
    case Action::cyclePreviewMode:
        cyclePreviewMode();
        return true;
    default:
        return false;
    }
}

void NavigatorKeyboard::scroll(Action action)
{
    QAbstractScrollArea* area = m_actions.focusedScrollArea ? m_actions.focusedScrollArea() : nullptr;
    if (!area)
        return;
    QScrollBar* bar = area->verticalScrollBar();
    switch (action) {
    case Action::scrollToTop:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case Action::pageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Action::scrollToBottom:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    default:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    }
}

// Return opens only a note the filters list.
void NavigatorKeyboard::openSelected(bool floating)
{
    const std::optional<QUrl> selected = m_state.selectedURL();
    if (!selected || !m_actions.onOpen)
        return;
    for (const RecentItem& item : m_state.filteredItems()) {
        if (item.url == *selected) {
            m_actions.onOpen(item.url, item.groupIndex, floating);
            if (!floating && m_actions.onClose)
                m_actions.onClose();
            return;
        }
    }
}

void NavigatorKeyboard::openSelectedInWorkspace()
{
    const std::optional<RecentItem> item = m_state.itemOf(m_state.selectedURL().value_or(QUrl()));
    if (!item || !m_actions.onOpen)
        return;
    m_actions.onOpen(item->url, item->groupIndex, false);
    if (m_actions.onClose)
        m_actions.onClose();
}

void NavigatorKeyboard::toggleWorkspaceActive(int position)
{
    const QList<qint64> visible = m_state.visibleWorkspaces();
    if (position < 0 || position >= visible.size())
        return;
    QList<WorkspaceConfig> workspaces = m_state.prefs().workspaces();
    const qint64 index = visible.at(position);
    if (index < 0 || index >= workspaces.size())
        return;
    workspaces[index].isActive = !workspaces[index].isActive;
    m_state.prefs().setWorkspaces(workspaces);
}

void NavigatorKeyboard::toggleWorkspaceFilter(int position)
{
    const QList<qint64> visible = m_state.visibleWorkspaces();
    if (position < 0 || position >= visible.size())
        return;
    const int group = int(visible.at(position));
    m_filter.setSpecialFilter(std::nullopt);
    m_filter.setGroupFilter(m_filter.groupFilter() == group ? std::nullopt : std::optional(group));
}

void NavigatorKeyboard::selectNextPane()
{
    NavigatorState& navState = m_state.navState();
    const auto& panes = navState.panes();
    if (panes.size() < 2)
        return;
    std::size_t current = 0;
    for (std::size_t i = 0; i < panes.size(); ++i) {
        if (panes[i]->id() == navState.selectedPaneID())
            current = i;
    }
    navState.setSelectedPaneID(panes[(current + 1) % panes.size()]->id());
}

void NavigatorKeyboard::cyclePreviewMode()
{
    PreviewPaneNode& pane = m_state.navState().focusedPane();
    switch (pane.previewMode()) {
    case PreviewMode::preview:
        pane.setPreviewMode(PreviewMode::raw);
        break;
    case PreviewMode::raw:
        pane.setPreviewMode(PreviewMode::diff);
        break;
    case PreviewMode::diff:
        pane.setPreviewMode(PreviewMode::preview);
        break;
    }
}

void NavigatorKeyboard::copySelectedPath()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_state.selectedURL().value_or(QUrl()).toLocalFile());
}
