/*
 * Keeps four slots of chords in step with passive key grabs on the X root window. Registering
 * translates a chord to an X keycode and modifier mask, grabs it once per lock-key combination and
 * stores the outcome in the slot. Key events from the same connection are matched against those
 * slots and announced by id. When the keyboard's modifier mapping changes, the slots are released
 * under the old masks and grabbed again under the new ones. A lost connection turns the slots in
 * use to unavailable and leaves their chords in place.
 */
#include "GlobalHotKeys.h"

#include "KeyCodeMap.h"
#include "X11Connection.h"

#include "MirelNotesCore/Platform/AppLogger.h"


namespace {

const QString logCategory = QStringLiteral("hotkeys");

// Id 1 with key code 49 and modifiers 256 reads "Hot key 1 (key code 49, modifiers 0x100)".
QString describe(int id, qint64 keyCode, quint64 modifiers)
{
    return QStringLiteral("Hot key %1 (key code %2, modifiers 0x%3)").arg(id).arg(keyCode).arg(modifiers, 0, 16);
}

} // namespace

GlobalHotKeys::GlobalHotKeys(const std::optional<QByteArray>& displayName, QObject* parent)
    : QObject(parent)
{
    // Without a connection the object still works as a record: registering stores the chord and
    // marks it unavailable.
    m_connection = X11Connection::open(displayName, this);
    if (!m_connection)
        return;
    m_masks = m_connection->readModifierMasks();
    enableDetectableAutoRepeat();
    m_connection->setEventHandler([this](const xcb_generic_event_t& event) { handleEvent(event); });
    connect(m_connection, &X11Connection::lost, this, &GlobalHotKeys::markUnavailable);
    // Comes last because waiting for the replies above may have moved events into xcb's own queue,
    // where the socket no longer signals them.
    m_connection->handleQueuedEventsLater();
}

GlobalHotKeys::~GlobalHotKeys()
{
    unregisterAll();
}

void GlobalHotKeys::handleWaitingPresses()
{
    if (isAvailable())
        m_connection->readEvents();
}

bool GlobalHotKeys::isAvailable() const
{
    return m_connection && m_connection->isConnected();
}

void GlobalHotKeys::registerHotKey(int id, qint64 macKeyCode, quint64 macModifiers)
{
    Registration* slot = registration(id);
    if (!slot)
        return;
    // Must come before the fields are stored, since it releases the old chord and then resets the
    // whole slot.
    unregisterHotKey(id);
    slot->macKeyCode = macKeyCode;
    slot->macModifiers = macModifiers;
    // The chord is stored whatever the outcome, so refreshModifierMapping() can try a failed one
    // again.
    slot->state = isAvailable() ? grab(id, *slot) : State::unavailable;
}

void GlobalHotKeys::unregisterHotKey(int id)
{
    Registration* slot = registration(id);
    if (!slot)
        return;
    // Only a registered slot has grabs on the server; the other states just need the reset.
    if (slot->state == State::registered && isAvailable())
        ungrab(*slot);
    *slot = Registration{};
}

void GlobalHotKeys::unregisterAll()
{
    for (int id = toggleShadeId; id <= navigatorId; ++id)
        unregisterHotKey(id);
}

GlobalHotKeys::State GlobalHotKeys::state(int id) const
{
    // Ids 1 to 4 map to indexes 0 to 3; id 0 gives -1 and id 5 gives 4, both outside the array.
    const int index = id - toggleShadeId;
    if (index < 0 || index >= int(m_registrations.size()))
        return State::unregistered;
    const State state = m_registrations[index].state;
    // An empty slot reports unavailable while there is no connection, but what is stored stays
    // unregistered.
    return (state == State::unregistered && !isAvailable()) ? State::unavailable : state;
}

GlobalHotKeys::Registration* GlobalHotKeys::registration(int id)
{
    const int index = id - toggleShadeId;
    if (index < 0 || index >= int(m_registrations.size()))
        return nullptr;
    return &m_registrations[index];
}

GlobalHotKeys::State GlobalHotKeys::grab(int id, Registration& chord)
{
    const QString what = describe(id, chord.macKeyCode, chord.macModifiers);
    const std::optional<KeyCodeEntry> entry = KeyCodeMap::entryForMacCode(chord.macKeyCode);
    if (!entry) {
        AppLogger::log(what + QStringLiteral(": no such key on this keyboard; not registered"),
                       logCategory, LogEntry::Level::warning);
        return State::unknownKey;
    }
    if (chord.macModifiers & ~KeyCodeMap::modifierMask)
        AppLogger::log(what + QStringLiteral(": only Ctrl, Alt, Shift and Super count; other bits ignored"),
                       logCategory, LogEntry::Level::warning);
    const std::optional<quint16> modifiers = KeyCodeMap::x11Modifiers(chord.macModifiers, m_masks);
    if (!modifiers) {
        AppLogger::log(what + QStringLiteral(": the keyboard has no Alt or Super modifier; not registered"),
                       logCategory, LogEntry::Level::warning);
        return State::unavailable;
    }
    // Filled in before the check below, which compares them, and needed later by ungrab() and
    // handleKeyPress().
    chord.keycode = xcb_keycode_t(entry->x11Keycode());
    chord.modifiers = *modifiers;
    // The server would not refuse this: a second grab of a chord by the same client simply
    // replaces the first, and two ids would share it.
    if (isHeldByOtherId(id, chord)) {
        AppLogger::log(what + QStringLiteral(": the same chord is another hot key's; not registered"),
                       logCategory, LogEntry::Level::warning);
        return State::inUse;
    }

    // Lock and NumLock change the modifier state, so a grab for each of their
    // combinations keeps the chord working whatever the lock keys say.
    xcb_connection_t* connection = m_connection->get();
    // The four requests go out together and are checked afterwards, which avoids waiting for the
    // server after each one.
    std::array<xcb_void_cookie_t, 4> cookies{};
    const std::array<quint16, 4> variants = lockVariants();
    for (size_t i = 0; i < variants.size(); ++i) {
        cookies[i] = xcb_grab_key_checked(connection, 1, m_connection->root(), chord.modifiers | variants[i],
                                          chord.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    bool refused = false;
    // The check stands left of `||` so that it runs for each cookie even after a refusal;
    // otherwise the remaining errors would go unread.
    for (const xcb_void_cookie_t cookie : cookies)
        refused = XcbPointer<xcb_generic_error_t>(xcb_request_check(connection, cookie)) != nullptr || refused;
    m_connection->handleQueuedEventsLater();
    if (refused) {
        // A refusal can be partial, with some variants granted. Ungrabbing all four gives those
        // back, and does nothing for the ones not held.
        ungrab(chord);
        AppLogger::log(what + QStringLiteral(": another application holds this chord; not registered"),
                       logCategory, LogEntry::Level::warning);
        return State::inUse;
    }
    return State::registered;
}

// Waits until the server has let go, so that another client (or a new chord
// of ours) can take the keys as soon as this returns.
void GlobalHotKeys::ungrab(const Registration& chord)
{
    xcb_connection_t* connection = m_connection->get();
    for (const quint16 variant : lockVariants()) {
        XcbPointer<xcb_generic_error_t>(xcb_request_check(
            connection, xcb_ungrab_key_checked(connection, chord.keycode, m_connection->root(), chord.modifiers | variant)));
    }
    m_connection->handleQueuedEventsLater();
}

std::array<quint16, 4> GlobalHotKeys::lockVariants() const
{
    // With Lock 0x02 and NumLock 0x10 the variants are 0, 0x02, 0x10 and 0x12. If numLock is 0 the
    // values repeat, which only renews our own grab.
    const quint16 lock = X11ModifierMasks::lock;
    return {0, lock, m_masks.numLock, quint16(lock | m_masks.numLock)};
}

bool GlobalHotKeys::isHeldByOtherId(int id, const Registration& chord) const
{
    for (int other = toggleShadeId; other <= navigatorId; ++other) {
        // Compares the translated X values, so two different macOS chords that land on the same
        // key and mask also collide.
        const Registration& held = m_registrations[other - toggleShadeId];
        if (other != id && held.state == State::registered && held.keycode == chord.keycode &&
            held.modifiers == chord.modifiers)
            return true;
    }
    return false;
}

void GlobalHotKeys::handleEvent(const xcb_generic_event_t& event)
{
    // XKB events share one response type and differ by a subtype, so they are sorted out before
    // the core events below.
    const std::optional<quint8> xkbType = X11Connection::xkbEventType(event, m_xkbEvent);
    if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY) {
        refreshModifierMapping();
        return;
    }
    switch (event.response_type & 0x7F) {
    case XCB_KEY_PRESS:
        handleKeyPress(reinterpret_cast<const xcb_key_press_event_t&>(event));
        break;
    case XCB_KEY_RELEASE:
        // Goes by the keycode alone, so the key counts as released even when its modifiers were
        // let go first.
        m_heldKeys.remove(reinterpret_cast<const xcb_key_release_event_t&>(event).detail);
        break;
    case XCB_MAPPING_NOTIFY:
        refreshModifierMapping();
        break;
    default:
        break;
    }
}

void GlobalHotKeys::handleKeyPress(const xcb_key_press_event_t& press)
{
    const quint16 counted = X11ModifierMasks::shift | X11ModifierMasks::control | m_masks.alt | m_masks.super;
    // Drops Lock, NumLock and mouse button bits. Ctrl+Shift with Caps Lock on arrives as 0x07 and
    // is compared as 0x05.
    const quint16 modifiers = press.state & counted;
    for (int id = toggleShadeId; id <= navigatorId; ++id) {
        const Registration& chord = m_registrations[id - toggleShadeId];
        if (chord.state != State::registered || chord.keycode != press.detail || chord.modifiers != modifiers)
            continue;
        // With detectable auto-repeat a held key sends presses and one release at the end.
        if (m_heldKeys.contains(press.detail))
            return;
        // Key and time are stored before the signal, so a slot connected to it can already read
        // lastPressTime().
        m_heldKeys.insert(press.detail);
        m_lastPressTime = press.time;
        emit pressed(id);
        return;
    }
}

void GlobalHotKeys::refreshModifierMapping()
{
    const X11ModifierMasks masks = m_connection->readModifierMasks();
    m_connection->handleQueuedEventsLater();
    if (masks == m_masks)
        return;
    // A copy is needed because unregisterAll() empties the slots, chords included.
    const std::array<Registration, 4> previous = m_registrations;
    unregisterAll();
    // Only now, since ungrab() builds its variants from m_masks. If NumLock moved from 0x10 to
    // 0x20, changing it earlier would leave the 0x10 grabs behind.
    m_masks = masks;
    for (int id = toggleShadeId; id <= navigatorId; ++id) {
        const Registration& chord = previous[id - toggleShadeId];
        // Chords that failed before are tried again too, as the new mapping may have the modifier
        // they lacked.
        if (chord.state != State::unregistered)
            registerHotKey(id, chord.macKeyCode, chord.macModifiers);
    }
}

void GlobalHotKeys::enableDetectableAutoRepeat()
{
    m_xkbEvent = m_connection->setUpXkb();
    bool enabled = false;
    if (m_xkbEvent) {
        constexpr quint32 flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        xcb_connection_t* connection = m_connection->get();
        const XcbPointer<xcb_xkb_per_client_flags_reply_t> reply(xcb_xkb_per_client_flags_reply(
            connection, xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
        // The server may answer without having set the flag, so the returned value decides.
        enabled = reply && (reply->value & flag);
        m_connection->selectXkbEvents(XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY, 0);
    }
    if (!enabled)
        AppLogger::log(QStringLiteral("Global hot keys: the X server cannot tell a held key from repeated presses"),
                       logCategory, LogEntry::Level::warning);
}

void GlobalHotKeys::markUnavailable()
{
    AppLogger::log(QStringLiteral("Global hot keys: the connection to the X server was lost"),
                   logCategory, LogEntry::Level::warning);
    // With no slot left registered, a later unregisterHotKey() sends nothing to the dead
    // connection.
    for (Registration& chord : m_registrations)
        chord.state = chord.state == State::unregistered ? chord.state : State::unavailable;
    // The releases of keys held now will not arrive, so the keys must not stay marked as held.
    m_heldKeys.clear();
}
