#include "Support/App/X11TestClient.h"

#include "MirelNotes/Platform/X11Connection.h"
#include "Support/XvfbServer.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cstdlib>
#include <memory>

#include <xcb/xinput.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace {

struct Free {
    void operator()(void* pointer) const { std::free(pointer); }
};

} // namespace

X11TestClient::X11TestClient(const QByteArray& displayName)
    : m_connection(xcb_connect(displayName.constData(), nullptr))
{
    if (xcb_connection_has_error(m_connection) == 0)
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

X11TestClient::~X11TestClient()
{
    xcb_disconnect(m_connection);
}

bool X11TestClient::grabKey(xcb_keycode_t keycode, quint16 modifiers)
{
    xcb_generic_error_t* error = xcb_request_check(
        m_connection, xcb_grab_key_checked(m_connection, 1, m_root, modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                                           XCB_GRAB_MODE_ASYNC));
    std::free(error);
    return error == nullptr;
}

std::optional<quint16> X11TestClient::deviceId(const QByteArray& deviceName)
{
    const std::unique_ptr<xcb_input_xi_query_device_reply_t, Free> devices(xcb_input_xi_query_device_reply(
        m_connection, xcb_input_xi_query_device(m_connection, XCB_INPUT_DEVICE_ALL), nullptr));
    if (!devices)
        return std::nullopt;
    for (auto it = xcb_input_xi_query_device_infos_iterator(devices.get()); it.rem > 0;
         xcb_input_xi_device_info_next(&it)) {
        const QByteArray name(xcb_input_xi_device_info_name(it.data), xcb_input_xi_device_info_name_length(it.data));
        if (name == deviceName)
            return it.data->deviceid;
    }
    return std::nullopt;
}

bool X11TestClient::setDeviceProperty(const QByteArray& deviceName, const QByteArray& property, quint8 value)
{
    const std::optional<quint16> device = deviceId(deviceName);
    const std::unique_ptr<xcb_intern_atom_reply_t, Free> atom(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, quint16(property.size()), property.constData()), nullptr));
    if (!device || !atom)
        return false;
    xcb_generic_error_t* error = xcb_request_check(
        m_connection, xcb_input_xi_change_property_checked(m_connection, *device, XCB_PROP_MODE_REPLACE, 8, atom->atom,
                                                           XCB_ATOM_INTEGER, 1, &value));
    std::free(error);
    return error == nullptr;
}

bool X11TestClient::lockGroup(quint8 group)
{
    if (!xkb_x11_setup_xkb_extension(m_connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return false;
    xcb_generic_error_t* error = xcb_request_check(
        m_connection, xcb_xkb_latch_lock_state_checked(m_connection, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, group, 0, 0, 0));
    std::free(error);
    return error == nullptr;
}

xcb_atom_t X11TestClient::atom(const QByteArray& name) const
{
    const std::unique_ptr<xcb_intern_atom_reply_t, Free> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, quint16(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

QByteArray X11TestClient::atomName(xcb_atom_t atom) const
{
    const std::unique_ptr<xcb_get_atom_name_reply_t, Free> reply(
        xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr));
    if (!reply)
        return {};
    return QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

QList<xcb_window_t> X11TestClient::windowsOfProcess(qint64 pid) const
{
    QList<xcb_window_t> result;
    const std::unique_ptr<xcb_query_tree_reply_t, Free> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return result;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const QList<quint32> owner = property32(children[i], "_NET_WM_PID");
        if (owner.size() == 1 && qint64(owner.first()) == pid)
            result.append(children[i]);
    }
    return result;
}

bool X11TestClient::isMapped(xcb_window_t window) const
{
    const std::unique_ptr<xcb_get_window_attributes_reply_t, Free> reply(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

xcb_window_t X11TestClient::inputFocus() const
{
    const std::unique_ptr<xcb_get_input_focus_reply_t, Free> reply(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return reply ? reply->focus : xcb_window_t(XCB_NONE);
}

std::optional<QRect> X11TestClient::frame(xcb_window_t window) const
{
    const std::unique_ptr<xcb_get_geometry_reply_t, Free> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    const std::unique_ptr<xcb_translate_coordinates_reply_t, Free> origin(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
    if (!geometry || !origin)
        return std::nullopt;
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

QByteArray X11TestClient::title(xcb_window_t window) const
{
    const std::unique_ptr<xcb_get_property_reply_t, Free> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom("_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr));
    if (!reply)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

QList<quint32> X11TestClient::property32(xcb_window_t window, const QByteArray& name) const
{
    QList<quint32> values;
    const std::unique_ptr<xcb_get_property_reply_t, Free> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
    if (!reply || reply->format != 32)
        return values;
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
        values.append(data[i]);
    return values;
}

void X11TestClient::ping(xcb_window_t window)
{
    // Qt answers to the root window, to the clients that listen for its own
    // changes (and to the window manager).
    if (!m_hearsRoot) {
        const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_hearsRoot = true;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("_NET_WM_PING");
    message.data.data32[1] = ++m_pings; // stands for the timestamp: tells this ping's answer apart
    message.data.data32[2] = window;
    m_answered = false;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
}

bool X11TestClient::pingAnswered()
{
    const xcb_atom_t ping = atom("_NET_WM_PING");
    while (!m_answered) {
        const std::unique_ptr<xcb_generic_event_t, Free> event(xcb_poll_for_event(m_connection));
        if (!event)
            break;
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            continue;
        const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
        m_answered = answer->window == m_root && answer->data.data32[0] == ping && answer->data.data32[1] == m_pings;
    }
    return m_answered;
}

bool X11TestClient::answersPing(xcb_window_t window, int timeoutMs)
{
    ping(window);
    const QDeadlineTimer deadline(timeoutMs);
    while (!pingAnswered()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

bool X11TestClient::caughtUp(xcb_window_t ownWindow, int timeoutMs)
{
    ping(ownWindow);
    return waitUntil([this] { return pingAnswered(); }, timeoutMs);
}

QImage X11TestClient::grabScreen() const
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const std::unique_ptr<xcb_get_image_reply_t, Free> reply(xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, 0, 0, screen->width_in_pixels,
                      screen->height_in_pixels, ~0u),
        nullptr));
    if (!reply || reply->depth != 24)
        return {};
    // A 24-bit Z pixmap has 32 bits per pixel, stored as the server's native 0xRRGGBB words.
    const QImage view(xcb_get_image_data(reply.get()), screen->width_in_pixels, screen->height_in_pixels,
                      QImage::Format_RGB32);
    return view.copy();
}

std::optional<QString> X11TestClient::clipboardText(int timeoutMs)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const xcb_window_t requestor = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, requestor, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      screen->root_visual, 0, nullptr);
    const xcb_atom_t property = atom("MIREL_TEST_CLIPBOARD");
    xcb_convert_selection(m_connection, requestor, atom("CLIPBOARD"), atom("UTF8_STRING"), property, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    std::optional<QString> text;
    bool answered = false;
    const QDeadlineTimer deadline(timeoutMs);
    while (!answered && !deadline.hasExpired()) {
        const std::unique_ptr<xcb_generic_event_t, Free> event(xcb_poll_for_event(m_connection));
        if (!event) {
            QThread::msleep(5);
            continue;
        }
        if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY)
            continue;
        answered = true;
        if (reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->property == XCB_NONE)
            break;
        const std::unique_ptr<xcb_get_property_reply_t, Free> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 1, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24),
            nullptr));
        if (reply && reply->format == 8)
            text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                     xcb_get_property_value_length(reply.get()));
    }
    xcb_destroy_window(m_connection, requestor);
    xcb_flush(m_connection);
    return text;
}

bool X11TestClient::claimCompositorSelection()
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_selectionOwner = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_selectionOwner, m_root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    xcb_set_selection_owner(m_connection, m_selectionOwner, atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
    const std::unique_ptr<xcb_get_selection_owner_reply_t, Free> owner(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, atom("_NET_WM_CM_S0")), nullptr));
    return owner && owner->owner == m_selectionOwner;
}

xcb_window_t X11TestClient::openWindow(const QRect& frame)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const xcb_window_t window = xcb_generate_id(m_connection);
    const quint32 values[] = {screen->white_pixel};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, qint16(frame.x()), qint16(frame.y()),
                      quint16(frame.width()), quint16(frame.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const QByteArray title("Another program");
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        quint32(title.size()), title.constData());
    xcb_map_window(m_connection, window);
    xcb_flush(m_connection);
    return window;
}

