#pragma once

#include <QAbstractNativeEventFilter>
#include <QList>

#include <optional>

#include <xcb/xcb.h>

// The server times of the latest pointer presses that reached the
// application's own windows, read off the toolkit's X connection as the
// toolkit reads them (before they are delivered to any widget), so that a
// press seen elsewhere can be told apart from one of ours by its time alone.
class OwnPressLog : public QAbstractNativeEventFilter {
public:
    // Watches the toolkit's connection while it lives; without one (no X11
    // session) it records nothing.
    OwnPressLog();
    ~OwnPressLog() override;
    OwnPressLog(const OwnPressLog&) = delete;
    OwnPressLog& operator=(const OwnPressLog&) = delete;

    bool contains(xcb_timestamp_t pressTime) const { return m_times.contains(pressTime); }

    // A core or XInput 2 button press, given the XInput opcode of the
    // connection it came from (when it has the extension).
    static std::optional<xcb_timestamp_t> pressTime(const xcb_generic_event_t& event, std::optional<quint8> xinputOpcode);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void record(xcb_timestamp_t time);

    bool m_installed = false;
    std::optional<quint8> m_xinputOpcode;
    QList<xcb_timestamp_t> m_times;
};
