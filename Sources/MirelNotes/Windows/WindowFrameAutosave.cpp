/*
 * Stores a window's geometry as text in the defaults and applies it again when the object is
 * built. From then on an event filter on the window drives it: moves and resizes restart a timer
 * whose timeout saves, and hiding saves at once. The window is the object's parent, so it also
 * ends the object.
 */
#include "WindowFrameAutosave.h"

#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// An overlap of a single pixel with one screen is enough.
bool meetsAScreen(const QRect& frame)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen* screen) { return screen->geometry().intersects(frame); });
}

} // namespace

WindowFrameAutosave::WindowFrameAutosave(QWidget& window, const QString& name, UserDefaults& defaults)
    : QObject(&window)
    , m_window(window)
    , m_defaults(defaults)
    , m_key(key(name))
{
    m_pending.setSingleShot(true);
    m_pending.setInterval(writeDelayMs);
    connect(&m_pending, &QTimer::timeout, this, &WindowFrameAutosave::save);
    // Restored before the filter goes in, so the move made here starts no write.
    restore();
    window.installEventFilter(this);
}

QString WindowFrameAutosave::key(const QString& name)
{
    return QStringLiteral("NSWindow Frame ") + name;
}

std::optional<QRect> WindowFrameAutosave::parse(const QString& text)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // Only the size must be positive: "-300 40 800 600" is a frame left of the origin, "0 0 0 600"
    // is refused.
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

QString WindowFrameAutosave::format(const QRect& frame)
{
    return QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

void WindowFrameAutosave::save()
{
    // A save on hiding cancels the timed one still due, which would only repeat it.
    m_pending.stop();
    m_defaults.set(m_key, format(m_window.geometry()));
}

void WindowFrameAutosave::restore()
{
    const QVariant saved = m_defaults.object(m_key);
    if (saved.typeId() != QMetaType::QString)
        return;
    const std::optional<QRect> frame = parse(saved.toString());
    if (frame && meetsAScreen(*frame))
        m_window.setGeometry(*frame);
}

bool WindowFrameAutosave::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            // Starting a running timer begins its wait anew, so a steady drag is written once it
            // pauses.
            if (m_window.isVisible())
                m_pending.start();
            break;
        case QEvent::Hide: save(); break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}
