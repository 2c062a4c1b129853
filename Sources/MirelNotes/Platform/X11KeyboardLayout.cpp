#include "X11KeyboardLayout.h"

#include "PlatformSession.h"
#include "X11Connection.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <QCoreApplication>
#include <QPointer>

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace {

const QString logCategory = QStringLiteral("keyboard");

} // namespace

X11KeyboardLayout::X11KeyboardLayout(const std::optional<QByteArray>& displayName, QObject* parent)
    : QObject(parent)
{
    m_connection = X11Connection::open(displayName, this);
    if (!m_connection)
        return;
    m_xkbEvent = m_connection->setUpXkb();
    constexpr quint16 groupParts =
        XCB_XKB_STATE_PART_GROUP_BASE | XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;
    constexpr quint16 events =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    if (!m_xkbEvent || !m_connection->selectXkbEvents(events, groupParts)) {
        AppLogger::log(QStringLiteral("Key names: the X server has no XKB; keys are shown by number"),
                       logCategory, LogEntry::Level::warning);
        return;
    }
    m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    m_connection->setEventHandler([this](const xcb_generic_event_t& event) { handleEvent(event); });
    connect(m_connection, &X11Connection::lost, this, [this] {
        release();
        emit keymapChanged();
    });
    readKeymap();
}

X11KeyboardLayout::~X11KeyboardLayout()
{
    release();
    xkb_context_unref(m_context);
}

const KeyboardLayout& X11KeyboardLayout::system()
{
    static QPointer<X11KeyboardLayout> layout;
    if (!layout)
        layout = new X11KeyboardLayout(PlatformSession::x11DisplayName(), QCoreApplication::instance());
    return *layout;
}

std::optional<quint32> X11KeyboardLayout::baseKeysym(quint32 x11Keycode) const
{
    if (!m_keymap || !m_state)
        return std::nullopt;
    const xkb_layout_index_t group = xkb_state_key_get_layout(m_state, x11Keycode);
    if (group == XKB_LAYOUT_INVALID)
        return std::nullopt;
    const xkb_keysym_t* keysyms = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(m_keymap, x11Keycode, group, 0, &keysyms);
    if (count < 1 || keysyms[0] == XKB_KEY_NoSymbol)
        return std::nullopt;
    return keysyms[0];
}

void X11KeyboardLayout::readKeymap()
{
    release();
    xcb_connection_t* connection = m_connection->get();
    const qint32 deviceId = xkb_x11_get_core_keyboard_device_id(connection);
    if (deviceId >= 0)
        m_keymap = xkb_x11_keymap_new_from_device(m_context, connection, deviceId, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (m_keymap)
        m_state = xkb_x11_state_new_from_device(m_keymap, connection, deviceId);
    if (!m_state)
        AppLogger::log(QStringLiteral("Key names: the X server's keymap could not be read; keys are shown by number"),
                       logCategory, LogEntry::Level::warning);
    m_connection->handleQueuedEventsLater();
    emit keymapChanged();
}

void X11KeyboardLayout::handleEvent(const xcb_generic_event_t& event)
{
    const std::optional<quint8> type = X11Connection::xkbEventType(event, m_xkbEvent);
    if (type == XCB_XKB_NEW_KEYBOARD_NOTIFY || type == XCB_XKB_MAP_NOTIFY) {
        readKeymap();
    } else if (type == XCB_XKB_STATE_NOTIFY && m_state) {
        const auto& state = reinterpret_cast<const xcb_xkb_state_notify_event_t&>(event);
        xkb_state_update_mask(m_state, state.baseMods, state.latchedMods, state.lockedMods, quint16(state.baseGroup),
                              quint16(state.latchedGroup), state.lockedGroup);
        emit keymapChanged();
    }
}

void X11KeyboardLayout::release()
{
    xkb_state_unref(m_state);
    xkb_keymap_unref(m_keymap);
    m_state = nullptr;
    m_keymap = nullptr;
}
