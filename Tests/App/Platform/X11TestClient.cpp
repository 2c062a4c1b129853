/*
 * A second X client for the tests, with its own connection, that can try to grab keys on the root
 * window of the first screen.
 */
#include "X11TestClient.h"

#include <cstdlib>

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

// The checked request waits for the reply of the server, so a refused grab is known on return.
bool X11TestClient::grabKey(xcb_keycode_t keycode, quint16 modifiers)
{
    xcb_generic_error_t* error = xcb_request_check(
        m_connection, xcb_grab_key_checked(m_connection, 1, m_root, modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                                           XCB_GRAB_MODE_ASYNC));
    std::free(error);
    return error == nullptr;
}
