#pragma once

#include "KeyboardLayout.h"

#include <QObject>

#include <optional>

#include <xcb/xcb.h>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
class X11Connection;


// The X server's keymap through xkbcommon, on a connection of its own, kept
// current: a new layout (setxkbmap, a desktop's layout switcher) or a group
// switch takes effect with the server's XKB notification.
class X11KeyboardLayout final : public QObject, public KeyboardLayout {
    Q_OBJECT
public:
    // Without a display name (no X11 session) there is no keymap.
    explicit X11KeyboardLayout(const std::optional<QByteArray>& displayName, QObject* parent = nullptr);
    ~X11KeyboardLayout() override;

    // The layout of the application's X11 session; created on first use, on the GUI thread.
    static const KeyboardLayout& system();

    bool hasKeymap() const { return m_keymap != nullptr; }
    std::optional<quint32> baseKeysym(quint32 x11Keycode) const override;

signals:
    void keymapChanged();

private:
    void readKeymap();
    void handleEvent(const xcb_generic_event_t& event);
    void release();

    X11Connection* m_connection = nullptr;
    std::optional<quint8> m_xkbEvent;
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
};
