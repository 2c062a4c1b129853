#pragma once

class QWidget;

// Ctrl+W closes the window that has the keys, as everywhere on the Linux
// desktop: a shortcut on the window that closes it as its title bar's close
// button does. A child that claims the key first (a shortcut recorder) keeps it.
void addCloseWindowShortcut(QWidget& window);
