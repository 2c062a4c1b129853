#pragma once

#include <QList>

#include <functional>

class QMenu;

// What the application delegate hands the shade controller: its way out (the
// menu Quit, which shows failed saves before the process ends), the X server
// time of the last hot-key press (to activate the shade's window with it) and
// its main menus (for the titled window of window mode).
struct ShadeHooks {
    std::function<void()> quit;
    std::function<quint32()> lastHotkeyPressTime;
    std::function<QList<QMenu*>()> mainMenus;
};
