#include "WindowSystem.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr quint32 allDesktops = 0xFFFFFFFF;
constexpr quint32 stateRemove = 0;
constexpr quint32 stateAdd = 1;
constexpr quint32 sourcePager = 2;
// The states every floating window carries; the order is the order of the property.
constexpr std::array stateNames{"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                                "_NET_WM_STATE_ABOVE"};
// A grounded sticky note keeps only this one.
constexpr const char* groundedState = "_NET_WM_STATE_SKIP_TASKBAR";
// What a floating toggle adds or removes.
constexpr std::array floatingOnlyStates{"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE"};

xcb_connection_t* qtConnection(PlatformSession::Kind kind)
{
    if (kind != PlatformSession::Kind::x11 && kind != PlatformSession::Kind::xwayland)
        return nullptr;
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

Qt::WindowFlags flagsFor(WindowSystem::Role role)
{
    // A sticky note stays an ordinary window: its stacking comes from the
    // states alone, which change at run time without touching the flags.
    if (role == WindowSystem::Role::sticky)
        return Qt::Window | Qt::FramelessWindowHint;
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if (role == WindowSystem::Role::pullTab)
        flags |= Qt::WindowDoesNotAcceptFocus;
    return flags;
}

// The native window Qt uses now. A change of window flags can make Qt's window
// handle re-create its X window while the widget's own id still names the old one.
xcb_window_t nativeWindow(const QWidget& window)
{
    if (const QWindow* handle = window.windowHandle(); handle && handle->handle())
        return xcb_window_t(handle->winId());
    return xcb_window_t(window.internalWinId());
}

} // namespace

WindowSystem::WindowSystem(PlatformSession::Kind kind, QObject* parent)
    : QObject(parent)
    , m_connection(qtConnection(kind))
{
    if (m_connection)
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

void WindowSystem::manage(QWidget& window, Role role)
{
    window.setWindowFlags(flagsFor(role));
    if (!isActive())
        return;
    window.installEventFilter(this);
    if (const xcb_window_t id = nativeWindow(window))
        setProperties(id, isFloating(window));
}

void WindowSystem::setFloating(QWidget& window, bool floating)
{
    if (floating) {
        m_grounded.remove(&window);
    } else if (!m_grounded.contains(&window)) {
        m_grounded.insert(&window);
        connect(&window, &QObject::destroyed, this, [this](QObject* gone) { m_grounded.remove(gone); });
    }
    const xcb_window_t id = isActive() ? nativeWindow(window) : XCB_NONE;
    if (!id)
        return;
    setProperties(id, floating);
    if (window.isVisible())
        sendStateMessages(id, floating);
}

bool WindowSystem::isFloating(const QWidget& window) const
{
    return !m_grounded.contains(&window);
}

void WindowSystem::release(QWidget& window, Qt::WindowFlags flags)
{
    window.removeEventFilter(this);
    m_grounded.remove(&window);
    window.setWindowFlags(flags);
    const xcb_window_t id = nativeWindow(window);
    if (!isActive() || !id)
        return;
    // Qt rewrites only the states it knows on the next mapping; ours would stay.
    xcb_delete_property(m_connection, id, atom("_NET_WM_STATE"));
    xcb_delete_property(m_connection, id, atom("_NET_WM_DESKTOP"));
    xcb_flush(m_connection);
}

bool WindowSystem::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window)
        return false;
    if (event->type() == QEvent::WinIdChange && nativeWindow(*window)) {
        setProperties(nativeWindow(*window), isFloating(*window));
    } else if (event->type() == QEvent::Show && nativeWindow(*window)) {
        // The show event comes before Qt maps the window: the properties now,
        // the messages on the next turn, after the map request. A window whose
        // flags changed is re-created after its show event and sends no id
        // change: the next turn sets its properties too (the messages are what
        // a running window manager honours then).
        setProperties(nativeWindow(*window), isFloating(*window));
        QTimer::singleShot(0, this, [this, guarded = QPointer<QWidget>(window)] {
            if (!guarded || !guarded->isVisible() || !nativeWindow(*guarded))
                return;
            setProperties(nativeWindow(*guarded), isFloating(*guarded));
            sendStateMessages(nativeWindow(*guarded), isFloating(*guarded));
        });
    }
    return false;
}

xcb_atom_t WindowSystem::atom(const char* name) const
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, quint16(strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return result;
}

void WindowSystem::setProperties(xcb_window_t window, bool floating) const
{
    const quint32 desktop = floating ? allDesktops : currentDesktop();
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &desktop);
    QList<xcb_atom_t> states;
    if (floating) {
        for (const char* name : stateNames)
            states.append(atom(name));
    } else {
        states.append(atom(groundedState));
    }
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        quint32(states.size()), states.constData());
    xcb_flush(m_connection);
}

void WindowSystem::sendStateMessages(xcb_window_t window, bool floating) const
{
    sendClientMessage(window, atom("_NET_WM_DESKTOP"), {floating ? allDesktops : currentDesktop(), sourcePager, 0, 0, 0});
    const xcb_atom_t state = atom("_NET_WM_STATE");
    // Each message carries at most two states.
    sendClientMessage(window, state, {stateAdd, atom(groundedState), XCB_NONE, sourcePager, 0});
    const quint32 action = floating ? stateAdd : stateRemove;
    for (size_t i = 0; i < floatingOnlyStates.size(); i += 2) {
        const xcb_atom_t second = i + 1 < floatingOnlyStates.size() ? atom(floatingOnlyStates[i + 1]) : XCB_NONE;
        sendClientMessage(window, state, {action, atom(floatingOnlyStates[i]), second, sourcePager, 0});
    }
    xcb_flush(m_connection);
}

quint32 WindowSystem::currentDesktop() const
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    quint32 desktop = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        desktop = *static_cast<const quint32*>(xcb_get_property_value(reply));
    std::free(reply);
    return desktop;
}

void WindowSystem::sendClientMessage(xcb_window_t window, xcb_atom_t type, const std::array<quint32, 5>& data) const
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    for (size_t i = 0; i < data.size(); ++i)
        message.data.data32[i] = data[i];
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

bool WindowSystem::hasCompositor() const
{
    if (!isActive())
        return false;
    const xcb_atom_t selection = atom("_NET_WM_CM_S0");
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

bool WindowSystem::requestActivation(const QWidget& window, quint32 timestamp) const
{
    if (!isActive() || !nativeWindow(window))
        return false;
    sendClientMessage(nativeWindow(window), atom("_NET_ACTIVE_WINDOW"),
                      {sourcePager, timestamp, 0, 0, 0});
    xcb_flush(m_connection);
    return true;
}
