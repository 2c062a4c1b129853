#pragma once

class QWidget;

// Ctrl+W and Escape close the window that has the keys, as everywhere on the
// Linux desktop: shortcuts on the window that close it as its title bar's
// close button does. A child that claims the key first (a shortcut recorder,
// a field whose Escape clears it, an open pop-up) keeps it.
void addCloseWindowShortcuts(QWidget& window);
