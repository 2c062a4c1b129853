#include "MirelNotes/Ui/WindowCentring.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A window centred before it has its size (the preferences) and one centred
// at its size (every other window) both end in the middle of the free area.
TEST(WindowCentring, ANewWindowOpensInTheMiddleOfThePrimaryScreen)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect free = screen->availableGeometry();
    const QSize size(free.width() / 2 + 1, free.height() / 3);

    QWidget sizedLater;
    centreOnPrimaryScreen(sizedLater, size);
    sizedLater.resize(size);
    QWidget sizedFirst;
    sizedFirst.resize(size);
    centreOnPrimaryScreen(sizedFirst);

    for (const QWidget* window : {&sizedLater, &sizedFirst}) {
        const QRect placed(window->pos(), window->size());
        EXPECT_LE((placed.center() - free.center()).manhattanLength(), 1);
        EXPECT_TRUE(free.contains(placed));
    }
}

} // namespace
