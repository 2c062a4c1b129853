#pragma once

#include "X11ModifierMasks.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

#include <xcb/xcb.h>
// xcb's XKB header names a structure field "explicit", a keyword in C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

class QSocketNotifier;

// A connection of our own to the X server, read on the GUI thread: its socket
// joins Qt's event loop, so every event is handled where the application's
// objects live and nothing needs a lock.
class X11Connection : public QObject {
    Q_OBJECT
public:
    using EventHandler = std::function<void(const xcb_generic_event_t&)>;

    // A connection for the parent, or null: without an X11 session (no display
    // name), or when the server cannot be reached (logged).
    static X11Connection* open(const std::optional<QByteArray>& displayName, QObject* parent);
    ~X11Connection() override;

    bool isConnected() const;
    xcb_connection_t* get() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    void setEventHandler(EventHandler handler) { m_handler = std::move(handler); }

    // Sets up XKB for this client; the extension's first event code, or empty
    // when the server has no XKB.
    std::optional<quint8> setUpXkb() const;
    // Asks XKB for notifications about the core keyboard: XCB_XKB_EVENT_TYPE_*
    // bits, and for state notifications the XCB_XKB_STATE_PART_* bits wanted.
    bool selectXkbEvents(quint16 eventTypes, quint16 stateParts) const;
    // The XKB notification type (xkbType) of an event of the XKB extension.
    static std::optional<quint8> xkbEventType(const xcb_generic_event_t& event, std::optional<quint8> xkbFirstEvent);
    // Which of Mod1..Mod5 carry Alt, Super and NumLock right now.
    X11ModifierMasks readModifierMasks() const;
    // The atom of the name when the server knows it already.
    std::optional<xcb_atom_t> existingAtom(const QByteArray& name) const;

    // Waiting for a reply can read events off the socket into xcb's queue,
    // where the socket notifier does not see them: hand them out on the next
    // turn of the event loop. Call after every request that waits for a reply.
    void handleQueuedEventsLater();
    // Hands out every event the server has sent so far, at once: for a caller
    // that cannot wait for the event loop's next turn.
    void readEvents();

signals:
    // The server went away (or the connection broke); no more events come.
    void lost();

private:
    X11Connection(const QByteArray& displayName, QObject* parent);
    void checkConnection();

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    QSocketNotifier* m_notifier = nullptr;
    EventHandler m_handler;
    bool m_lost = false;
};

// Frees what xcb hands out (replies, events, errors) with free().
struct XcbFree {
    void operator()(void* pointer) const;
};
template <typename T>
using XcbPointer = std::unique_ptr<T, XcbFree>;
