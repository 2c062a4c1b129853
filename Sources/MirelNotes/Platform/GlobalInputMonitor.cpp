/*
 * Follows raw button presses through XInput and modifier changes through XKB on one X connection.
 * The two are set up separately, each with its own state, so one can work without the other. A
 * press passes a button filter and a check for our own windows, then waits in the event queue for
 * a second look at the log of own presses before it is announced. A modifier change is translated
 * to Qt's flags and announced only if those differ from the last ones. Reading a device's scroll
 * direction is a separate query to the server, made for each wheel step announced.
 */
#include "GlobalInputMonitor.h"

#include "KeyCodeMap.h"
#include "X11Connection.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xinput.h>

namespace {

const QString logCategory = QStringLiteral("monitors");

constexpr quint32 wheelUp = 4;
constexpr quint32 wheelDown = 5;
constexpr quint32 leftButton = 1;
constexpr quint32 rightButton = 3;

const QByteArray naturalScrollingProperty = QByteArrayLiteral("libinput Natural Scrolling Enabled");

} // namespace

GlobalInputMonitor::GlobalInputMonitor(const std::optional<QByteArray>& displayName, QObject* parent)
    : QObject(parent)
{
    m_connection = X11Connection::open(displayName, this);
    if (!m_connection) {
        // Nothing was tried without a display name; with one, the connection itself failed.
        m_pointerState = m_modifierState = displayName ? State::noConnection : State::noX11Session;
        return;
    }
    m_pointerState = watchButtons();
    m_modifierState = watchModifiers();
    m_connection->setEventHandler([this](const xcb_generic_event_t& event) { handleEvent(event); });
    connect(m_connection, &X11Connection::lost, this, &GlobalInputMonitor::markLost);
    // The set-up above waited for replies, which may have left events queued inside xcb.
    m_connection->handleQueuedEventsLater();
}

GlobalInputMonitor::State GlobalInputMonitor::watchButtons()
{
    xcb_connection_t* connection = m_connection->get();
    // This reply belongs to xcb and must not be freed, so it stays a plain pointer, unlike the
    // version reply.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
    // The version has to be announced before other XInput 2 requests. The server answers with what
    // it supports: 2.0 is turned down below, while 2.1 and 2.2 pass.
    const XcbPointer<xcb_input_xi_query_version_reply_t> version(
        extension && extension->present
            ? xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr)
            : nullptr);
    // 2.1 is the version from which raw events also arrive while another client grabs the pointer.
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 1)) {
        AppLogger::log(QStringLiteral("Trigger zone and clicks outside: the X server has no XInput 2.1"),
                       logCategory, LogEntry::Level::warning);
        return State::noXInput;
    }
    // Stored before the selection, so isNaturalScrolling() can still query devices if the server
    // refuses the events.
    m_xinputOpcode = extension->major_opcode;
    // The request expects the mask words directly behind the header; the 1 in the header is their
    // number, a single 32-bit word.
    struct {
        xcb_input_event_mask_t head;
        quint32 bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
    // The checked form waits for the server's verdict, which would otherwise arrive later as an
    // error event.
    const XcbPointer<xcb_generic_error_t> error(xcb_request_check(
        connection, xcb_input_xi_select_events_checked(connection, m_connection->root(), 1, &mask.head)));
    if (error) {
        AppLogger::log(QStringLiteral("Trigger zone and clicks outside: the X server refused raw button events"),
                       logCategory, LogEntry::Level::warning);
        return State::noXInput;
    }
    return State::active;
}

GlobalInputMonitor::State GlobalInputMonitor::watchModifiers()
{
    m_xkbEvent = m_connection->setUpXkb();
    constexpr quint16 events =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    // Limited to the effective modifier state, so changes in other parts of the keyboard state,
    // such as the layout group, do not by themselves cause events.
    if (!m_xkbEvent || !m_connection->selectXkbEvents(events, XCB_XKB_STATE_PART_MODIFIER_STATE)) {
        AppLogger::log(QStringLiteral("Modifier keys elsewhere: the X server has no XKB"),
                       logCategory, LogEntry::Level::warning);
        return State::noXkb;
    }
    // Needed before the first state event, because handleModifierState() translates with these
    // masks.
    m_masks = m_connection->readModifierMasks();
    return State::active;
}

void GlobalInputMonitor::handleEvent(const xcb_generic_event_t& event)
{
    const std::optional<quint8> xkbType = X11Connection::xkbEventType(event, m_xkbEvent);
    if (xkbType == XCB_XKB_STATE_NOTIFY) {
        handleModifierState(reinterpret_cast<const xcb_xkb_state_notify_event_t&>(event).mods);
    } else if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY) {
        // Only the translation changes here; m_modifiers keeps its value until the next state
        // event.
        m_masks = m_connection->readModifierMasks();
    } else if ((event.response_type & 0x7F) == XCB_GE_GENERIC) {
        const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
        // Extensions number their generic events independently, so the type means something only
        // together with the opcode.
        if (m_xinputOpcode && generic.extension == *m_xinputOpcode &&
            generic.event_type == XCB_INPUT_RAW_BUTTON_PRESS)
            handleButtonPress(reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event));
    }
}

void GlobalInputMonitor::handleButtonPress(const xcb_input_raw_button_press_event_t& press)
{
    const quint32 button = press.detail;
    const bool isScroll = button == wheelUp || button == wheelDown;
    // The middle button, sideways wheel steps and extra buttons end here, so announcePress() sees
    // only buttons 1, 3, 4 and 5.
    if (!isScroll && button != leftButton && button != rightButton)
        return;
    const xcb_timestamp_t time = press.time;
    // The log is asked first, as it needs no round trip to the server.
    if (m_ownPresses.contains(time) || isOverOwnWindow())
        return;
    const quint16 source = press.sourceid;
    // The lambda takes copies because the event is only lent for this call. Queuing it on `this`
    // drops it if the monitor is destroyed first. The log is asked again then, the pointer is not,
    // since it may have moved on.
    QMetaObject::invokeMethod(this, [this, time, button, source] {
        if (!m_ownPresses.contains(time))
            announcePress(button, source);
    }, Qt::QueuedConnection);
}

void GlobalInputMonitor::announcePress(quint32 button, quint16 sourceDevice)
{
    // Button 4 gives +1 and button 5 gives -1; of the other two, 1 is left and 3 is right.
    if (button == wheelUp || button == wheelDown)
        emit scrolled(button == wheelUp ? 1 : -1, isNaturalScrolling(sourceDevice));
    else
        emit mouseDown(button == leftButton ? Qt::LeftButton : Qt::RightButton);
}

void GlobalInputMonitor::handleModifierState(quint8 x11Modifiers)
{
    const Qt::KeyboardModifiers modifiers =
        KeyCodeMap::qtModifiers(KeyCodeMap::macModifiersFromX11(x11Modifiers, m_masks));
    // Compared after translation, so a change in X bits that leaves Qt's flags the same stays
    // silent.
    if (modifiers == m_modifiers)
        return;
    m_modifiers = modifiers;
    emit modifiersChanged(modifiers);
}

// Raw events include presses on our own windows, which reach the application
// anyway. Compared by geometry: a foreign window stacked above one of ours
// at the pointer counts as ours.
bool GlobalInputMonitor::isOverOwnWindow() const
{
    xcb_connection_t* connection = m_connection->get();
    const XcbPointer<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, m_connection->root()), nullptr));
    // Without an answer the press counts as foreign, and only the log can still claim it.
    if (!pointer)
        return false;
    const QPoint native(pointer->root_x, pointer->root_y);
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        // Hidden and minimised windows keep a geometry and would otherwise claim presses made
        // where they used to be.
        if (!window->isVisible() || window->visibility() == QWindow::Minimized)
            continue;
        // The server reports device pixels and Qt's frame geometry is in logical ones: at ratio 2,
        // (3000, 1000) becomes (1500, 500).
        const QPoint logical = native / window->devicePixelRatio();
        if (window->frameGeometry().contains(logical))
            return true;
    }
    return false;
}

bool GlobalInputMonitor::isNaturalScrolling(qint64 deviceId)
{
    // XInput device ids are 16 bits wide; without this limit the cast below would turn 65536 into
    // device 0.
    constexpr qint64 largestDeviceId = 0xFFFF;
    if (!m_xinputOpcode || !m_connection->isConnected() || deviceId < 0 || deviceId > largestDeviceId)
        return false;
    // The replies below may read events off the socket; they are handed out next turn.
    m_connection->handleQueuedEventsLater();
    // Asked anew each time: the setting can change and devices come and go.
    const std::optional<xcb_atom_t> property = m_connection->existingAtom(naturalScrollingProperty);
    if (!property)
        return false;
    xcb_connection_t* connection = m_connection->get();
    // Reads without deleting, accepts any type and starts at offset 0. The length 1 counts 32-bit
    // units, so up to four bytes come back.
    const XcbPointer<xcb_input_xi_get_property_reply_t> reply(xcb_input_xi_get_property_reply(
        connection, xcb_input_xi_get_property(connection, quint16(deviceId), 0, *property, XCB_ATOM_ANY, 0, 1),
        nullptr));
    // A device without the property answers with format 0 and no items, which must be caught
    // before the first byte is read.
    if (!reply || reply->format != 8 || reply->num_items < 1)
        return false;
    return *static_cast<const quint8*>(xcb_input_xi_get_property_items(reply.get())) != 0;
}

void GlobalInputMonitor::markLost()
{
    AppLogger::log(QStringLiteral("Trigger zone and clicks outside: the connection to the X server was lost"),
                   logCategory, LogEntry::Level::warning);
    // Only a working state becomes connectionLost; an earlier reason such as noXInput is kept.
    m_pointerState = m_pointerState == State::active ? State::connectionLost : m_pointerState;
    m_modifierState = m_modifierState == State::active ? State::connectionLost : m_modifierState;
}
