#include "WindowSystem.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr quint32 allDesktops = 0xFFFFFFFF;
constexpr quint32 stateAdd = 1;
constexpr quint32 sourcePager = 2;
// The states every shade window carries; the order is the order of the property.
constexpr std::array stateNames{"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                                "_NET_WM_STATE_ABOVE"};

xcb_connection_t* qtConnection(PlatformSession::Kind kind)
{
    if (kind != PlatformSession::Kind::x11 && kind != PlatformSession::Kind::xwayland)
        return nullptr;
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

Qt::WindowFlags flagsFor(WindowSystem::Role role)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if (role == WindowSystem::Role::pullTab)
        flags |= Qt::WindowDoesNotAcceptFocus;
    return flags;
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
    if (window.internalWinId())
        setProperties(xcb_window_t(window.internalWinId()));
}

bool WindowSystem::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window)
        return false;
    if (event->type() == QEvent::WinIdChange && window->internalWinId()) {
        setProperties(xcb_window_t(window->internalWinId()));
    } else if (event->type() == QEvent::Show) {
        // The show event comes before Qt maps the window; the messages follow
        // on the next turn, after the map request.
        QTimer::singleShot(0, this, [this, guarded = QPointer<QWidget>(window)] {
            if (guarded && guarded->isVisible() && guarded->internalWinId())
                sendStateMessages(xcb_window_t(guarded->internalWinId()));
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

void WindowSystem::setProperties(xcb_window_t window) const
{
    const quint32 desktop = allDesktops;
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &desktop);
    std::array<xcb_atom_t, stateNames.size()> states{};
    for (size_t i = 0; i < stateNames.size(); ++i)
        states[i] = atom(stateNames[i]);
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        quint32(states.size()), states.data());
    xcb_flush(m_connection);
}

void WindowSystem::sendStateMessages(xcb_window_t window) const
{
    sendClientMessage(window, atom("_NET_WM_DESKTOP"), {allDesktops, sourcePager, 0, 0, 0});
    const xcb_atom_t state = atom("_NET_WM_STATE");
    // Each message carries at most two states.
    for (size_t i = 0; i < stateNames.size(); i += 2)
        sendClientMessage(window, state, {stateAdd, atom(stateNames[i]), atom(stateNames[i + 1]), sourcePager, 0});
    xcb_flush(m_connection);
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
    if (!isActive() || !window.internalWinId())
        return false;
    sendClientMessage(xcb_window_t(window.internalWinId()), atom("_NET_ACTIVE_WINDOW"),
                      {sourcePager, timestamp, 0, 0, 0});
    xcb_flush(m_connection);
    return true;
}
