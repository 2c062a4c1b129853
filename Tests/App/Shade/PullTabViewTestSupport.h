#pragma once

#include "Support/TestEnvironment.h"

#include "MirelNotes/Shade/ShrinkController.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace PullTabTest {

// Short enough to watch the forms change without slowing the tests down.
inline ShrinkTimings quickTimings()
{
    return {std::chrono::milliseconds(60), std::chrono::milliseconds(30), std::chrono::milliseconds(20),
            std::chrono::milliseconds(20)};
}

inline std::unique_ptr<AppPreferences> makePrefs(const char* name)
{
    return std::make_unique<AppPreferences>(MirelTest::settings(),
                                            QString::fromLatin1(name) + QUuid::createUuid().toString(QUuid::Id128));
}

// A frameless top-level window like the pull tab's, translucent as with a
// compositor. The pointer waits far from it, so only the test's own events hover.
inline std::unique_ptr<QWidget> hostWindow(QSize size, bool translucent = true)
{
    QCursor::setPos(QPoint(900, 700));
    auto window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    if (translucent)
        window->setAttribute(Qt::WA_TranslucentBackground);
    window->resize(size);
    return window;
}

inline void enter(QWidget& widget)
{
    QEnterEvent event(QPointF(2, 2), widget.mapTo(widget.window(), QPointF(2, 2)), widget.mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(&widget, &event);
}

inline void leave(QWidget& widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

inline void mouse(QWidget& widget, QEvent::Type type, QPointF local, Qt::MouseButton button = Qt::LeftButton,
                  Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event(type, local, widget.mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Saves what the user sees, four times enlarged over a mid-grey desktop.
inline void saveShot(QWidget& widget, const QString& name)
{
    constexpr int scale = 4;
    QImage image(widget.size() * scale, QImage::Format_ARGB32);
    image.fill(QColor(90, 96, 104));
    QPainter painter(&image);
    painter.scale(scale, scale);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    EXPECT_TRUE(image.save(MirelTest::screenshotPath(name)));
}

} // namespace PullTabTest
