#pragma once

#include <QDeadlineTimer>
#include <QRect>
#include <QStringList>

#include <optional>

class StickyNoteCoordinator;

// What the application delegate needs of the shade: its slide, window mode,
// frames, and the persistence it runs at the end. The shade window controller
// implements it.
class ShadeControl {
public:
    virtual ~ShadeControl() = default;

    virtual bool isOpen() const = 0;
    virtual bool isAnimating() const = 0;
    virtual void expandShade(bool animated) = 0;
    virtual void close() = 0;
    virtual void setWindowMode(bool on) = 0;
    // Raises the shade's window and makes it the active window.
    virtual void bringWindowForward() = 0;
    // The helper that owns the sticky-note windows; null while the shade has none.
    virtual StickyNoteCoordinator* stickyNoteCoordinator() const = 0;
    // Rebuilds the pull tab at its current size and puts it back in place.
    virtual void refreshPullTab() = 0;
    // A scroll in the trigger zone while the shade is open: above 0 pushes it
    // shut. Window mode ignores it.
    virtual void handleScrollOnShade(double deltaY) = 0;
    // Screen coordinates of the shade's window, and of the pull tab while it exists.
    virtual QRect shadeFrame() const = 0;
    virtual std::optional<QRect> pullTabFrame() const = 0;

    // Shutdown and session end, in the order the delegate calls them.
    // Writes every pending note save now (shade and sticky notes), whatever the
    // history settings; returns one line per failed save (path and reason).
    virtual QStringList flushPendingSaves() = 0;
    virtual void saveStickyNoteState() = 0;
    // Hands a snapshot of the open note, trigger "quit", to the revision queue.
    virtual void captureQuitSnapshot() = 0;
    virtual void pruneRevisions() = 0;
    // Waits for the serial save and snapshot work to finish; false on time-out.
    virtual bool waitForBackgroundWork(QDeadlineTimer deadline) = 0;
};
