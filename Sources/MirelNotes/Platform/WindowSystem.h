#pragma once

#include "PlatformSession.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <xcb/xcb.h>

class QWidget;

// The window-manager side of our frameless windows on X11. The shade's windows
// are utility windows kept above others, on every desktop and out of task bars
// and pagers, and the shade can ask to become the active window. A sticky
// note is an ordinary window out of task bars; while it floats it is also
// kept above others, on every desktop and out of pagers. Requests go over
// Qt's own connection, so they reach the server in order with Qt's map and
// configure requests (our other X connection would race them). Does nothing
// outside an X11 or XWayland session.
class WindowSystem : public QObject {
    Q_OBJECT

public:
    enum class Role { shade, pullTab, sticky };

    explicit WindowSystem(PlatformSession::Kind kind, QObject* parent = nullptr);

    bool isActive() const { return m_connection != nullptr; }

    // Sets the window flags of the role; from now on the window gets the
    // desktop and state properties before every mapping (also after Qt
    // re-creates its native window) and the matching client messages after it.
    void manage(QWidget& window, Role role);
    // A sticky note's floating state: before the first mapping it decides the
    // properties; on a mapped window the properties are rewritten and the
    // window manager is asked to add or remove the states. Sticky notes start
    // floating. Never touches the window flags (a change would re-create the
    // X window).
    void setFloating(QWidget& window, bool floating);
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
    // Whether the window carries every state (the shade's windows, floating
    // sticky notes) or only the task-bar one.
    bool isFloating(const QWidget& window) const;
    xcb_atom_t atom(const char* name) const;
    void setProperties(xcb_window_t window, bool floating) const;
    void sendStateMessages(xcb_window_t window, bool floating) const;
    quint32 currentDesktop() const;
    void sendClientMessage(xcb_window_t window, xcb_atom_t type, const std::array<quint32, 5>& data) const;

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    // The sticky notes that do not float; every other window floats.
    QSet<const QObject*> m_grounded;
};
