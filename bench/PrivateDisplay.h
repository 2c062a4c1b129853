/*
 * Starts an X server on a free display number, connects to it, then starts a window manager there
 * and waits until that has taken over the screen. PrivateDisplay owns both processes and the
 * ScreenWatcher, whose queries each wait for the server's reply. Any step that fails ends the
 * setup early and leaves isReady() false, so callers must test that before they use watcher().
 * Programs under test reach the display through name(), because this process's own environment is
 * left unchanged.
 */
#pragma once

// A private X server with a window manager (Xvfb and openbox) for the whole
// run of a benchmark that starts programs as processes, and our own
// connection to it: it finds windows by title and grabs the screen.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

// Our own connection to the private server: finds windows and grabs the screen.
class ScreenWatcher {
public:
    // xcb_connect returns an object even on failure, so the error state is tested instead of null,
    // and the destructor disconnects in both cases. The screen belongs to the connection's setup
    // data and must not be freed.
    explicit ScreenWatcher(const QByteArray& display) : m_connection(xcb_connect(display.constData(), nullptr))
    {
        if (xcb_connection_has_error(m_connection) == 0)
            m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~ScreenWatcher() { xcb_disconnect(m_connection); }
    // A copy would disconnect the same connection twice.
    ScreenWatcher(const ScreenWatcher&) = delete;
    ScreenWatcher& operator=(const ScreenWatcher&) = delete;

    // Must be true before windows are looked up or the screen is grabbed, as those read the root
    // window through m_screen.
    bool isConnected() const { return m_screen != nullptr; }

    // Whether screen 0 has a window manager (it owns WM_S0).
    bool hasWindowManager() const
    {
        auto* reply = xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, atom("WM_S0")), nullptr);
        const bool owned = reply && reply->owner != XCB_NONE;
        std::free(reply);
        return owned;
    }

    // Whether a mapped top-level window carries that title: one left alone
    // (a child of the root) or one the window manager manages in its frame.
    bool showsWindowTitled(const QByteArray& title) const
    {
        // A managed window usually sits inside a frame and is no longer a child of the root, so
        // both lists are searched. A window found in both does no harm.
        std::vector<xcb_window_t> windows = managedWindows();
        auto* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_screen->root), nullptr);
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            // The children lie inside the reply, so they are copied before it is freed.
            windows.insert(windows.end(), children, children + xcb_query_tree_children_length(tree));
            std::free(tree);
        }
        // The title must match byte for byte. A window that closes between the listing and these
        // queries gives null replies and counts as not mapped.
        return std::any_of(windows.begin(), windows.end(),
                           [&](xcb_window_t window) { return titleOf(window) == title && isMapped(window); });
    }

    // Copies the whole root window, or returns a null image when the server gives no reply.
    QImage grab() const
    {
        auto* reply = xcb_get_image_reply(m_connection,
                                          xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_screen->root, 0, 0,
                                                        m_screen->width_in_pixels, m_screen->height_in_pixels, ~0u),
                                          nullptr);
        if (!reply)
            return {};
        const QImage image(xcb_get_image_data(reply), m_screen->width_in_pixels, m_screen->height_in_pixels,
                           QImage::Format_RGB32);
        // The first image only wraps the reply's memory; the deep copy must be made before that is
        // freed.
        QImage copy = image.copy();
        std::free(reply);
        return copy;
    }

private:
    // The 0 asks the server to create the atom if it is missing, so XCB_NONE comes back only when
    // the request fails.
    xcb_atom_t atom(const char* name) const
    {
        auto* reply = xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return value;
    }

    QByteArray titleOf(xcb_window_t window) const
    {
        // The length counts 4-byte units: 256 reads at most 1,024 bytes of title. A window without
        // this property gets an empty title.
        auto* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom("_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr);
        QByteArray title;
        if (reply)
            title = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
        std::free(reply);
        return title;
    }

    std::vector<xcb_window_t> managedWindows() const
    {
        auto* reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, m_screen->root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 1024), nullptr);
        std::vector<xcb_window_t> windows;
        if (reply) {
            const auto* values = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
            // The reply's length is in bytes, so 12 bytes are 3 window ids. The request reads at
            // most 1,024 of them.
            windows.assign(values, values + xcb_get_property_value_length(reply) / int(sizeof(xcb_window_t)));
        }
        std::free(reply);
        return windows;
    }

    bool isMapped(xcb_window_t window) const
    {
        auto* reply = xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        // Viewable means that the window and all its ancestors are mapped, so a window in a hidden
        // frame does not count.
        const bool mapped = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return mapped;
    }

    xcb_connection_t* m_connection;
    xcb_screen_t* m_screen = nullptr;
};

// The private X server with openbox, for the whole run.
class PrivateDisplay {
public:
    PrivateDisplay()
    {
        // With -displayfd the server picks a free display itself and writes its number to standard
        // output. With -noreset it keeps its state when the last client leaves.
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
                                                QStringLiteral("0"), QStringLiteral("1280x800x24")});
        if (!m_server.waitForStarted())
            return;
        QByteArray output;
        // The number can arrive in pieces; the newline shows that it is complete. The 10 s limit
        // applies to each wait, not to the sum.
        while (!output.contains('\n') && m_server.waitForReadyRead(10'000))
            output += m_server.readAllStandardOutput();
        if (!output.contains('\n'))
            return;
        // Output "97\n" becomes the display name ":97".
        m_name = ':' + output.trimmed();
        m_watcher = std::make_unique<ScreenWatcher>(m_name);
        if (!m_watcher->isConnected())
            return;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_name));
        m_windowManager.setProcessEnvironment(environment);
        m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        const QDeadlineTimer deadline(10'000);
        // Polls every 20 ms for up to 10 s, and gives up at once if openbox could not be started.
        while (m_windowManager.waitForStarted() && !m_watcher->hasWindowManager() && !deadline.hasExpired())
            QThread::msleep(20);
        m_ready = m_watcher->hasWindowManager();
    }
    ~PrivateDisplay()
    {
        // Takes things down in reverse: our connection first, then the window manager, and last
        // the server that both depend on.
        m_watcher.reset();
        for (QProcess* process : {&m_windowManager, &m_server})
            stop(*process);
    }

    // Asks the process to end, and kills it if it is still running after 3 s. A process that is
    // not running is left alone.
    static void stop(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished();
        }
    }

    bool isReady() const { return m_ready; }
    QByteArray name() const { return m_name; }
    const ScreenWatcher& watcher() const { return *m_watcher; }

    // Sends the chord with xdotool and waits for it. True only if the tool ended within 5 s with
    // exit code 0; it does not tell whether a window reacted.
    bool pressKeys(const QString& chord) const
    {
        QProcess xdotool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_name));
        xdotool.setProcessEnvironment(environment);
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), chord});
        return xdotool.waitForFinished(5000) && xdotool.exitCode() == 0;
    }

private:
    QProcess m_server;
    QProcess m_windowManager;
    QByteArray m_name;
    std::unique_ptr<ScreenWatcher> m_watcher;
    bool m_ready = false;
};

