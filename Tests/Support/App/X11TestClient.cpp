#include "Support/App/X11TestClient.h"

#include "MirelNotes/Platform/X11Connection.h"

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
