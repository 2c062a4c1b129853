#pragma once

#include <QSize>

class QWidget;

// Places a window of `size` in the middle of the primary screen's free area
// (without the panels), where a new window opens before it remembers a frame.
void centreOnPrimaryScreen(QWidget& window, QSize size);
// The same for the window at its present size.
void centreOnPrimaryScreen(QWidget& window);
