#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>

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

    // Reading other clients' windows, as a window manager or a pager would.
    xcb_atom_t atom(const QByteArray& name) const;
    QByteArray atomName(xcb_atom_t atom) const;
    // The top-level windows (children of the root) whose _NET_WM_PID is `pid`.
    QList<xcb_window_t> windowsOfProcess(qint64 pid) const;
    bool isMapped(xcb_window_t window) const;
    // The window that has the keyboard focus (or None, PointerRoot).
    xcb_window_t inputFocus() const;
    // The window's frame in root coordinates.
    std::optional<QRect> frame(xcb_window_t window) const;
    QByteArray title(xcb_window_t window) const;
    // The 32-bit values of a property, whatever its type; empty when unset.
    QList<quint32> property32(xcb_window_t window, const QByteArray& name) const;
    // Sends a _NET_WM_PING to the program owning `window`. It answers from its
    // event loop, after the events the server sent it before (a click, a key):
    // once it has answered, it has read them.
    void ping(xcb_window_t window);
    // Whether the last ping has been answered (reads what has come, waits for nothing).
    bool pingAnswered();
    // Pings another process's window and waits for the answer; false when none
    // comes in time. (A window of this process answers only while its event
    // loop runs: ping it, then wait for pingAnswered() while events are processed.)
    bool answersPing(xcb_window_t window, int timeoutMs = 10000);
    // Whether this process has read all the server sent it before now (input
    // from xdotool above all): pings one of its own windows and runs the
    // event loop until the answer comes.
    bool caughtUp(xcb_window_t ownWindow, int timeoutMs = 10000);
    // What the screen shows now.
    QImage grabScreen() const;
    // The text the owner of the CLIPBOARD selection hands over as UTF-8, as a
    // paste into another program would get it; none when nobody answers in time.
    std::optional<QString> clipboardText(int timeoutMs = 3000);
    // Takes the compositing-manager selection of screen 0, as a compositor does.
    bool claimCompositorSelection();
    // Maps a plain top-level window of this client, as another program opening
    // a window would; it goes when the client does.
    xcb_window_t openWindow(const QRect& frame);

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_selectionOwner = XCB_NONE;
    xcb_window_t m_root = XCB_NONE;
    bool m_hearsRoot = false;
    quint32 m_pings = 0;
    bool m_answered = false;
};
