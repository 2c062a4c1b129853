#pragma once

#include "PlatformSession.h"

#include <QObject>
#include <QPointer>

#include <xcb/xcb.h>

class QWidget;

// The window-manager side of the shade's windows on X11: they are frameless
// utility windows kept above others, on every desktop and out of task bars and
// pagers, and the shade can ask to become the active window. Requests go over
// Qt's own connection, so they reach the server in order with Qt's map and
// configure requests (our other X connection would race them). Does nothing
// outside an X11 or XWayland session.
class WindowSystem : public QObject {
    Q_OBJECT

public:
    enum class Role { shade, pullTab };

    explicit WindowSystem(PlatformSession::Kind kind, QObject* parent = nullptr);

    bool isActive() const { return m_connection != nullptr; }

    // Sets the window flags of the role; from now on the window gets the
    // desktop and state properties before every mapping (also after Qt
    // re-creates its native window) and the matching client messages after it.
    void manage(QWidget& window, Role role);
    // Hands the window back to the window manager as an ordinary window with
    // these flags: its properties are no longer set, and the ones set so far
    // are removed, so the manager decorates it, lists it and stacks it as usual.
    void release(QWidget& window, Qt::WindowFlags flags);
    // Someone owns the compositing-manager selection of screen 0.
    bool hasCompositor() const;
    // Asks the window manager to activate the window, as a pager would
    // (source 2), with the time of the user's input. False when not sent.
    bool requestActivation(const QWidget& window, quint32 timestamp) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    xcb_atom_t atom(const char* name) const;
    void setProperties(xcb_window_t window) const;
    void sendStateMessages(xcb_window_t window) const;
    void sendClientMessage(xcb_window_t window, xcb_atom_t type, const std::array<quint32, 5>& data) const;

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
};
