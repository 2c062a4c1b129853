#pragma once

#include <QByteArray>

#include <optional>

#include <xcb/xcb.h>

// Another X client in a test: holds key grabs of its own.
class X11TestClient {
public:
    explicit X11TestClient(const QByteArray& displayName);
    ~X11TestClient();
    X11TestClient(const X11TestClient&) = delete;
    X11TestClient& operator=(const X11TestClient&) = delete;

    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    // Whether the server let this client grab the chord on the root window.
    bool grabKey(xcb_keycode_t keycode, quint16 modifiers);
    // The XInput id of the input device of that name, as Qt's events carry it.
    std::optional<quint16> deviceId(const QByteArray& deviceName);
    // Sets an 8-bit input device property, as a driver or a settings panel would.
    // Locks the keyboard to a layout group, as a desktop's layout switcher would.
    bool lockGroup(quint8 group);
    bool setDeviceProperty(const QByteArray& deviceName, const QByteArray& property, quint8 value);

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_NONE;
};
