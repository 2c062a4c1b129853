#pragma once

#include "ShadeGeometry.h"

#include <QObject>
#include <QTimer>

#include <functional>

class QScreen;

// Folds every screen signal (a screen added or removed, the primary screen
// changed, a screen's frame or available area changed) into one `changed()`
// on the next turn of the event loop: unplugging a display sends several in a
// row, and the shade should reframe once, from the final layout.
class ScreenWatcher : public QObject {
    Q_OBJECT

public:
    using LayoutSource = std::function<ScreenLayout()>;

    // The layout of QGuiApplication's screens right now.
    static ScreenLayout currentLayout();

    explicit ScreenWatcher(LayoutSource source = currentLayout, QObject* parent = nullptr);

    ScreenLayout layout() const { return m_source(); }
    // Starts watching; the signals before it are not seen.
    void start();
    // Queues one `changed()`, as a screen signal does.
    void noteChange();

signals:
    void changed();

private:
    void watchScreen(QScreen* screen);

    LayoutSource m_source;
    QTimer m_fold;
};
