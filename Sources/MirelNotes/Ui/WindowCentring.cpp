/*
 * Centres a window on the primary screen's available area, and leaves it where it is when there is
 * no screen.
 */
#include "WindowCentring.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

void centreOnPrimaryScreen(QWidget& window, QSize size)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - QRect(QPoint(), size).center());
}

void centreOnPrimaryScreen(QWidget& window)
{
    centreOnPrimaryScreen(window, window.size());
}
