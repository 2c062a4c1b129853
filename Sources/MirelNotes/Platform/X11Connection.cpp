/*
 * Opens a separate xcb connection, finds its root window and passes its events to one handler from
 * Qt's event loop. open() returns only a connection that passed isConnected(). The notifier and
 * the queued call both lead to readEvents(), which drains the events and then checks for a broken
 * connection, reported once through lost(). The XKB, keymap and atom queries block until the
 * server replies.
 */
#include "X11Connection.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <xkbcommon/xkbcommon-x11.h>

#include <cstdlib>

void XcbFree::operator()(void* pointer) const
{
    std::free(pointer);
}

X11Connection* X11Connection::open(const std::optional<QByteArray>& displayName, QObject* parent)
{
    if (!displayName)
        return nullptr;
    auto* connection = new X11Connection(*displayName, parent);
    if (connection->isConnected())
        return connection;
    AppLogger::log(QStringLiteral("No connection to the X server \"%1\"").arg(QString::fromLocal8Bit(*displayName)),
                   QStringLiteral("platform"), LogEntry::Level::warning);
    delete connection;
    return nullptr;
}

X11Connection::X11Connection(const QByteArray& displayName, QObject* parent)
    : QObject(parent)
{
    int screenNumber = 0;
    // A null name makes xcb fall back to DISPLAY. xcb_connect never returns null, so a failure
    // shows only in xcb_connection_has_error, and even a failed connection must be disconnected,
    // as the destructor does.
    m_connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // The number is the screen part of the display name, 1 in ":0.1", and the list is stepped that
    // many times. If the screens run out, m_root stays XCB_NONE and isConnected() is false.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem > 0)
        m_root = screens.data->root;
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11Connection::readEvents);
}

X11Connection::~X11Connection()
{
    // The notifier goes before its socket is closed.
    delete m_notifier;
    xcb_disconnect(m_connection);
}

bool X11Connection::isConnected() const
{
    return !m_lost && xcb_connection_has_error(m_connection) == 0 && m_root != XCB_NONE;
}

std::optional<quint8> X11Connection::setUpXkb() const
{
    quint8 firstEvent = 0;
    const int ok = xkb_x11_setup_xkb_extension(m_connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                               XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstEvent,
                                               nullptr);
    if (!ok)
        return std::nullopt;
    return firstEvent;
}

bool X11Connection::selectXkbEvents(quint16 eventTypes, quint16 stateParts) const
{
    constexpr quint16 allMapParts = 0xFF;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = stateParts;
    details.stateDetails = stateParts;
    const xcb_void_cookie_t cookie = xcb_xkb_select_events_aux_checked(
        m_connection, XCB_XKB_ID_USE_CORE_KBD, eventTypes, 0, 0, allMapParts, allMapParts, &details);
    // Waits for the server's verdict on the checked request; a null error means the selection was
    // accepted.
    const XcbPointer<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
    return !error;
}

std::optional<quint8> X11Connection::xkbEventType(const xcb_generic_event_t& event,
                                                  std::optional<quint8> xkbFirstEvent)
{
    // The top bit marks an event sent by another client, so it is masked off: 0xD5 and 0x55 both
    // compare as 0x55.
    if (!xkbFirstEvent || (event.response_type & 0x7F) != *xkbFirstEvent)
        return std::nullopt;
    // Every XKB event carries its own type in the byte after the response type.
    return event.pad0;
}

X11ModifierMasks X11Connection::readModifierMasks() const
{
    const XcbPointer<xcb_get_modifier_mapping_reply_t> modifiers(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const quint8 minKeycode = setup->min_keycode;
    // The count includes both ends: keycodes 8 to 255 make 248.
    const XcbPointer<xcb_get_keyboard_mapping_reply_t> keyboard(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, minKeycode, setup->max_keycode - minKeycode + 1), nullptr));
    if (!modifiers || !keyboard)
        return {};

    X11ModifierMasks::ModifierKeycodes keycodes;
    const xcb_keycode_t* listed = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int perModifier = modifiers->keycodes_per_modifier;
    // The reply is one flat table with a row per modifier: at 4 keycodes each, modifier 3 starts
    // at index 12. Zero marks an unused slot.
    for (int modifier = 0; modifier < int(keycodes.size()); ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            if (const quint8 keycode = listed[modifier * perModifier + i]; keycode != 0)
                keycodes[modifier].push_back(keycode);
        }
    }
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(keyboard.get());
    const int keysymCount = xcb_get_keyboard_mapping_keysyms_length(keyboard.get());
    const int perKeycode = keyboard->keysyms_per_keycode;
    const auto keysymsOf = [&](quint8 keycode) {
        std::vector<quint32> result;
        // With a lowest keycode of 8 and 7 keysyms each, keycode 10 covers indices 14 to 20. The
        // loop's conditions give an empty list for a keycode below the minimum and stop at the end
        // of a short reply.
        const int first = (keycode - minKeycode) * perKeycode;
        for (int i = first; keycode >= minKeycode && i < first + perKeycode && i < keysymCount; ++i)
            result.push_back(keysyms[i]);
        return result;
    };
    return X11ModifierMasks::fromMapping(keycodes, keysymsOf);
}

std::optional<xcb_atom_t> X11Connection::existingAtom(const QByteArray& name) const
{
    // The 1 means "only if it exists": the server answers with no atom instead of creating one.
    const XcbPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 1, quint16(name.size()), name.constData()), nullptr));
    if (!reply || reply->atom == XCB_ATOM_NONE)
        return std::nullopt;
    return reply->atom;
}

void X11Connection::handleQueuedEventsLater()
{
    QMetaObject::invokeMethod(this, &X11Connection::readEvents, Qt::QueuedConnection);
}

void X11Connection::readEvents()
{
    while (!m_lost) {
        const XcbPointer<xcb_generic_event_t> event(xcb_poll_for_event(m_connection));
        if (!event)
            break;
        if (m_handler)
            m_handler(*event);
    }
    checkConnection();
}

void X11Connection::checkConnection()
{
    if (m_lost || xcb_connection_has_error(m_connection) == 0)
        return;
    // Set before lost() is emitted, so a slot that calls back into readEvents() cannot cause a
    // second signal. The notifier is switched off because a closed socket stays readable and would
    // keep firing.
    m_lost = true;
    if (m_notifier)
        m_notifier->setEnabled(false);
    emit lost();
}
