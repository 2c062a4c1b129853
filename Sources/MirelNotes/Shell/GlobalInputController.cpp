/*
 * Turns keys, scrolls and clicks from the whole desktop into calls on the shade, the hot-key
 * actions and the group switcher. start() installs the monitors and then grabs the chords;
 * release() undoes both and sets a flag that registerHotkey() checks. Scrolls seen by X and by Qt
 * take separate handlers for their direction but meet in scrollInTriggerZone(). The Alt-Tab
 * handlers copy the switcher's state out of AppState, let AltTabSwitcher work on the copy, and
 * hand it to applyAltTab() to store and announce.
 */
#include "GlobalInputController.h"

#include "HotKeyActions.h"
#include "MirelNotes/Platform/GlobalInputMonitor.h"
#include "MirelNotes/Platform/KeyCodeMap.h"
#include "MirelNotes/Platform/LocalEventMonitor.h"
#include "MirelNotes/Platform/TriggerZone.h"
#include "MirelNotes/Shade/ShadeControl.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointingDevice>
#include <QScreen>
#include <QWheelEvent>

// Only stores what it is given. The monitors and hot keys are made later, which leaves time to
// call setX11Display().
GlobalInputController::GlobalInputController(AppState& appState, AppPreferences& prefs,
                                             std::function<ShadeControl*()> shade, Actions actions, QObject* parent)
    : QObject(parent)
    , m_appState(appState)
    , m_prefs(prefs)
    , m_shade(std::move(shade))
    , m_actions(std::move(actions))
{
}

// Defined here because the header only forward-declares the monitor classes, and unique_ptr needs
// the complete types to delete them.
GlobalInputController::~GlobalInputController() = default;

// Call once: the observers added at the end are never removed, so a second call would register
// them twice.
void GlobalInputController::start()
{
    setupMonitors();
    registerGlobalHotkey();
    registerStickyNoteHotkey();
    registerHomeHotkey();
    registerNavigatorHotkey();
    observeHotkeyChanges();
}

void GlobalInputController::handleWaitingPresses()
{
    // There are no hot keys before the first registration or after unregisterHotkeys(), and so no
    // presses to handle.
    if (m_hotKeys)
        m_hotKeys->handleWaitingPresses();
}

void GlobalInputController::release()
{
    // Set first, so that registerHotkey() already refuses while the monitors and chords are being
    // given up.
    m_released = true;
    teardownMonitors();
    unregisterHotkeys();
}

// Registered once and never removed: the controller lives as long as the process.
void GlobalInputController::observeHotkeyChanges()
{
    // The home chord has no observer because it is a constant in HotKeyActions; the other three
    // come from the preferences.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(Notifications::globalHotkeyChanged, this, [this](const QVariantMap&, QObject*) {
        registerGlobalHotkey();
    });
    center.addObserver(Notifications::stickyNoteHotkeyChanged, this, [this](const QVariantMap&, QObject*) {
        registerStickyNoteHotkey();
    });
    center.addObserver(Notifications::navigatorHotkeyChanged, this, [this](const QVariantMap&, QObject*) {
        registerNavigatorHotkey();
    });
}

void GlobalInputController::registerGlobalHotkey()
{
    registerHotkey(GlobalHotKeys::toggleShadeId);
}

void GlobalInputController::registerStickyNoteHotkey()
{
    registerHotkey(GlobalHotKeys::stickyNoteId);
}

void GlobalInputController::registerHomeHotkey()
{
    registerHotkey(GlobalHotKeys::homeId);
}

void GlobalInputController::registerNavigatorHotkey()
{
    registerHotkey(GlobalHotKeys::navigatorId);
}

void GlobalInputController::registerHotkey(int id)
{
    // The change observers outlive the release: a change announced after it
    // (the preferences window stays usable while the quit dialog shows) must
    // not grab the chords again.
    if (m_released)
        return;
    // Made on the first registration, so it uses the display set after construction. The signal is
    // connected only here: connecting on every registration would run an action several times for
    // one press.
    if (!m_hotKeys) {
        m_hotKeys = std::make_unique<GlobalHotKeys>(m_x11Display);
        connect(m_hotKeys.get(), &GlobalHotKeys::pressed, this, &GlobalInputController::performHotkeyAction);
    }
    // The chord is read from the preferences on each call, which is why the change observers only
    // need to register the id again.
    const HotKeyActions::Chord chord = HotKeyActions::chordFor(id, m_prefs);
    m_hotKeys->registerHotKey(id, chord.keyCode, chord.modifiers);
}

void GlobalInputController::unregisterHotkeys()
{
    // Each release waits for the server: the chords are free for other clients
    // when this returns.
    if (m_hotKeys)
        m_hotKeys->unregisterAll();
    // From here hotkeyState() reports unregistered and lastHotkeyPressTime() 0. Unless release()
    // has run, a later registration builds the object anew.
    m_hotKeys.reset();
}

GlobalHotKeys::State GlobalInputController::hotkeyState(int id) const
{
    return m_hotKeys ? m_hotKeys->state(id) : GlobalHotKeys::State::unregistered;
}

quint32 GlobalInputController::lastHotkeyPressTime() const
{
    return m_hotKeys ? m_hotKeys->lastPressTime() : 0;
}

void GlobalInputController::performHotkeyAction(int id)
{
    // Points at the stored action instead of copying it, and stays null for an unknown id. An
    // empty action is skipped below, since calling an empty std::function throws.
    const std::function<void()>* action = nullptr;
    switch (id) {
    case GlobalHotKeys::toggleShadeId:
        action = &m_actions.toggleShade;
        break;
    case GlobalHotKeys::stickyNoteId:
        action = &m_actions.newStickyNote;
        break;
    case GlobalHotKeys::homeId:
        action = &m_actions.home;
        break;
    case GlobalHotKeys::navigatorId:
        action = &m_actions.navigator;
        break;
    default:
        break;
    }
    if (action && *action)
        (*action)();
}

void GlobalInputController::setupMonitors()
{
    // Both monitors must exist before the connections below, including those of
    // setupAltTabMonitors(), which use them without a check.
    m_globalInput = std::make_unique<GlobalInputMonitor>(m_x11Display);
    m_localEvents = std::make_unique<LocalEventMonitor>();
    m_scrollMonitor = connect(m_globalInput.get(), &GlobalInputMonitor::scrolled, this, [this](int amount, bool inverted) {
        handleGlobalScroll({double(amount), inverted, std::nullopt});
    });
    m_localScrollMonitor = m_localEvents->addMonitor(QEvent::Wheel, [this](QEvent& event) {
        const auto& wheel = static_cast<const QWheelEvent&>(event);
        // An event may come without a pointing device. The id is then left empty and
        // handleLocalScroll() relies on the event's own inverted flag.
        const QPointingDevice* device = wheel.pointingDevice();
        handleLocalScroll({double(wheel.angleDelta().y()), wheel.inverted(),
                           device ? std::optional<qint64>(device->systemId()) : std::nullopt});
        return false; // the window under the pointer still gets its scroll
    });
    m_clickMonitor =
        connect(m_globalInput.get(), &GlobalInputMonitor::mouseDown, this, &GlobalInputController::handleGlobalClick);
    setupAltTabMonitors();
}

// Both release paths may fire for one release: confirming a hidden switcher does nothing.
void GlobalInputController::setupAltTabMonitors()
{
    m_altTabKeyMonitor = m_localEvents->addMonitor(QEvent::KeyPress, [this](QEvent& event) {
        return handleAltTabKeyPress(static_cast<const QKeyEvent&>(event));
    });
    m_altTabFlagsMonitor = m_localEvents->addMonitor(QEvent::KeyRelease, [this](QEvent&) {
        // Asks the window system what is held now, because the released key alone does not settle
        // it: with both Alt keys down, letting go of one still leaves Alt held.
        handleAltTabModifiers(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
        return false;
    });
    m_altTabGlobalFlagsMonitor = connect(m_globalInput.get(), &GlobalInputMonitor::modifiersChanged, this,
                                         [this](Qt::KeyboardModifiers held) { handleAltTabModifiers(held.testFlag(Qt::AltModifier)); });
}

// May run before setup or twice: an empty connection disconnects nothing, and a monitor id of 0 is
// skipped. The ids are given back before m_localEvents is destroyed, as removal goes through it.
void GlobalInputController::teardownMonitors()
{
    disconnect(m_scrollMonitor);
    if (m_localEvents && m_localScrollMonitor)
        m_localEvents->removeMonitor(m_localScrollMonitor);
    disconnect(m_clickMonitor);
    for (const int monitor : {m_altTabKeyMonitor, m_altTabFlagsMonitor}) {
        if (m_localEvents && monitor)
            m_localEvents->removeMonitor(monitor);
    }
    disconnect(m_altTabGlobalFlagsMonitor);
    m_scrollMonitor = {};
    m_localScrollMonitor = 0;
    m_clickMonitor = {};
    m_altTabKeyMonitor = 0;
    m_altTabFlagsMonitor = 0;
    m_altTabGlobalFlagsMonitor = {};
    m_localEvents.reset();
    m_globalInput.reset();
}

bool GlobalInputController::isInTriggerZone() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The available area leaves out space reserved by panels, so the top edge lies below a panel
    // at the top of the screen. With no screen, the edge is passed on as missing.
    const std::optional<int> top = screen ? std::optional<int>(screen->availableGeometry().top()) : std::nullopt;
    const ShadeControl* shade = m_shade();
    const std::optional<QRect> pullTab = shade ? shade->pullTabFrame() : std::nullopt;
    return TriggerZone::isInTriggerZone(QCursor::pos(), top, m_prefs.triggerPadding(), pullTab);
}

void GlobalInputController::handleGlobalScroll(const ScrollEvent& event)
{
    if (!m_shade())
        return;
    // The inverted flag is used as it came with the event; unlike handleLocalScroll(), no device
    // has to be asked.
    const double amount = TriggerZone::normalisedScrollAmount(event.deltaY, event.inverted, m_prefs.scrollDirection());
    if (isInTriggerZone())
        scrollInTriggerZone(amount);
}

void GlobalInputController::handleLocalScroll(const ScrollEvent& event)
{
    // Every wheel event in our own windows arrives here, so the zone is checked before the
    // device's setting is looked up.
    if (!m_shade() || !isInTriggerZone())
        return;
    // The device is asked only when the event does not already say it is inverted. For example, a
    // wheel event with inverted false from a device set to natural scrolling counts as inverted.
    const bool inverted =
        event.inverted || (event.device && m_globalInput && m_globalInput->isNaturalScrolling(*event.device));
    scrollInTriggerZone(TriggerZone::normalisedScrollAmount(event.deltaY, inverted, m_prefs.scrollDirection()));
}

// Below 0 pulls the shade down, above 0 pushes it up. No threshold: the
// shade's open and sliding checks absorb the rest of a gesture.
void GlobalInputController::scrollInTriggerZone(double amount)
{
    // Dereferenced without a check: both callers have already returned if there is no shade.
    ShadeControl& shade = *m_shade();
    // An open shade gets both directions. A closed one reacts only to a pull down outside window
    // mode: -120 expands it, while 120 or 0 does nothing.
    if (shade.isOpen())
        shade.handleScrollOnShade(amount);
    else if (!m_appState.isWindowMode() && amount < 0)
        shade.expandShade(true);
}

void GlobalInputController::handleGlobalClick()
{
    ShadeControl* shade = m_shade();
    // Only an open, unpinned shade outside window mode closes on an outside click.
    if (!shade || m_appState.isWindowMode() || m_appState.isPinned() || !shade->isOpen())
        return;
    if (shade->shadeFrame().contains(QCursor::pos()))
        return;
    // A click during the slide is dropped, not remembered, so the shade stays open until another
    // click.
    if (!shade->isAnimating())
        shade->close();
}

namespace {

// Qt reports Shift-Tab as Backtab, which has no key code of its own, and
// synthesised events carry no scan code: Backtab is read as Tab.
AltTabSwitcher::Key altTabKey(const QKeyEvent& event)
{
    const std::optional<qint64> code = event.key() == Qt::Key_Backtab
        ? std::optional<qint64>(AltTabSwitcher::tabKeyCode)
        : KeyCodeMap::macKeyCode(event.nativeScanCode(), event.key(), event.modifiers());
    // A key without a macOS code becomes -1. Since Backtab was turned into Tab, Shift shows only
    // in the modifiers passed along here.
    return {int(code.value_or(-1)), quint32(KeyCodeMap::macModifiers(event.modifiers())), event.text()};
}

} // namespace

bool GlobalInputController::handleAltTabKeyPress(const QKeyEvent& event)
{
    const ShadeControl* shade = m_shade();
    if (!shade)
        return false;
    // A working copy that keyDown() may change; nothing reaches AppState until applyAltTab()
    // writes it back.
    AltTabSwitcher::State state{m_appState.showAltTabSwitcher(), m_appState.altTabHighlightedGroup(), m_optionKeyIsDown};
    // Window mode counts as open even when the shade itself says it is not.
    const bool open = shade->isOpen() || m_appState.isWindowMode();
    const QList<int> visible = AltTabSwitcher::visibleGroups(m_prefs.tabGroupOrder(), m_prefs.visibleWorkspaceIndices());
    const AltTabSwitcher::Outcome outcome =
        AltTabSwitcher::keyDown(state, altTabKey(event), open, visible, m_prefs.activeTabGroup());
    // Applied even when the key is not consumed, so that a state change made by such a key is
    // kept.
    applyAltTab(state, outcome.switchTo);
    return outcome.consumed;
}

// Needs no shade, as it works on AppState alone. It is reached from local key releases and from
// the global modifier signal.
void GlobalInputController::handleAltTabModifiers(bool altHeld)
{
    AltTabSwitcher::State state{m_appState.showAltTabSwitcher(), m_appState.altTabHighlightedGroup(), m_optionKeyIsDown};
    const std::optional<int> switchTo = AltTabSwitcher::modifiersChanged(state, altHeld);
    applyAltTab(state, switchTo);
}

void GlobalInputController::applyAltTab(const AltTabSwitcher::State& state, std::optional<int> switchTo)
{
    m_optionKeyIsDown = state.optionKeyIsDown;
    // The highlight is stored before the shown flag, and both before the switch is posted, so
    // whoever reacts to a later step finds the earlier values in place.
    m_appState.setAltTabHighlightedGroup(state.highlightedGroup);
    m_appState.setShowAltTabSwitcher(state.shown);
    if (switchTo)
        NotificationCenter::defaultCenter().post(Notifications::switchToTabGroup,
                                                 {{NotificationUserInfo::groupIndex, *switchTo}});
}
