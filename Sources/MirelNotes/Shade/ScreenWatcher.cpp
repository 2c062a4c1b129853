/*
 * Leads the application's screen signals into one single-shot timer, whose timeout is changed().
 * start() connects the application and the screens present then, and a screen added later is
 * connected as it arrives.
 */
#include "ScreenWatcher.h"

#include <QGuiApplication>
#include <QScreen>

ScreenLayout ScreenWatcher::currentLayout()
{
    ScreenLayout layout;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens)
        layout.screens.append({QRectF(screen->geometry()), QRectF(screen->availableGeometry())});
    const qsizetype primary = screens.indexOf(QGuiApplication::primaryScreen());
    // Without a primary screen indexOf() gives -1, and the layout keeps its default.
    if (primary >= 0)
        layout.primary = primary;
    return layout;
}

ScreenWatcher::ScreenWatcher(LayoutSource source, QObject* parent)
    : QObject(parent)
    , m_source(std::move(source))
{
    m_fold.setSingleShot(true);
    // With interval 0 the timer fires only once control is back in the event loop, after the
    // running burst of signals.
    m_fold.setInterval(0);
    connect(&m_fold, &QTimer::timeout, this, &ScreenWatcher::changed);
}

void ScreenWatcher::start()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        noteChange();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &ScreenWatcher::noteChange);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &ScreenWatcher::noteChange);
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
}

void ScreenWatcher::watchScreen(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenWatcher::noteChange);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenWatcher::noteChange);
}

void ScreenWatcher::noteChange()
{
    // A change that comes while the timer is pending joins it: three signals in a row start it
    // once and give one changed().
    if (!m_fold.isActive())
        m_fold.start();
}
