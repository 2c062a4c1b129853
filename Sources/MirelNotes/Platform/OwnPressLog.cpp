/*
 * Watches the application's native X11 events and keeps the server timestamps of the latest button
 * presses. It must be created after the application object, since without an X11 connection the
 * constructor installs no filter and the log stays empty.
 */
#include "OwnPressLog.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xinput.h>

namespace {

// Enough for a burst of clicks while the GUI thread is busy.
constexpr qsizetype pressesKept = 8;

xcb_connection_t* toolkitConnection()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

OwnPressLog::OwnPressLog()
{
    xcb_connection_t* connection = toolkitConnection();
    if (!connection)
        return;
    // The toolkit has asked for the extension already: this reads its cache.
    if (const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(connection, &xcb_input_id);
        xinput && xinput->present)
        m_xinputOpcode = xinput->major_opcode;
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_installed = true;
}

OwnPressLog::~OwnPressLog()
{
    // The application may already be gone, in which case there is nothing to detach from.
    if (m_installed && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<xcb_timestamp_t> OwnPressLog::pressTime(const xcb_generic_event_t& event, std::optional<quint8> xinputOpcode)
{
    // The top bit only marks events sent by another client, so it is masked off before comparing.
    const quint8 type = event.response_type & 0x7F;
    if (type == XCB_BUTTON_PRESS)
        return reinterpret_cast<const xcb_button_press_event_t&>(event).time;
    if (type != XCB_GE_GENERIC || !xinputOpcode)
        return std::nullopt;
    const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
    // Extensions number their generic events independently, so the event type means a button press
    // only together with the XInput opcode, which the server assigns at run time.
    if (generic.extension != *xinputOpcode || generic.event_type != XCB_INPUT_BUTTON_PRESS)
        return std::nullopt;
    return reinterpret_cast<const xcb_input_button_press_event_t&>(event).time;
}

bool OwnPressLog::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType == QByteArrayLiteral("xcb_generic_event_t") && message) {
        if (const std::optional<xcb_timestamp_t> time = pressTime(*static_cast<const xcb_generic_event_t*>(message), m_xinputOpcode))
            record(*time);
    }
    // The filter only observes; true would keep the event from the toolkit.
    return false;
}

void OwnPressLog::record(xcb_timestamp_t time)
{
    // Oldest first: a ninth press pushes out the first.
    m_times.append(time);
    if (m_times.size() > pressesKept)
        m_times.removeFirst();
}
