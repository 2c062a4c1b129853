#pragma once

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Shade/ShadeControl.h"
#include "MirelNotesCore/Notes/NoteStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointingDevice>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <memory>

// A shade without windows or a note store: it records what the delegate asks of
// it and plays the controller's part in the UI state (window mode, open flag).
class AppDelegate;
struct ShadeHooks;

// Start-up builds no shade: each case attaches a fake when it wants one.
inline std::unique_ptr<ShadeControl> noShade(AppDelegate&, const ShadeHooks&)
{
    return nullptr;
}

class FakeShade : public ShadeControl {
public:
    explicit FakeShade(AppState& appState)
        : state(appState)
    {
    }

    bool isOpen() const override { return open; }
    bool isAnimating() const override { return animating; }
    void expandShade(bool animated) override
    {
        calls << (animated ? QStringLiteral("expand animated") : QStringLiteral("expand"));
        open = true;
    }
    void close() override
    {
        calls << QStringLiteral("close");
        open = false;
    }
    void setWindowMode(bool on) override
    {
        calls << (on ? QStringLiteral("window mode on") : QStringLiteral("window mode off"));
        state.setIsWindowMode(on);
    }
    void bringWindowForward() override { calls << QStringLiteral("bring forward"); }
    StickyNoteCoordinator* stickyNoteCoordinator() const override { return sticky; }
    void refreshPullTab() override { calls << QStringLiteral("refresh pull tab"); }
    void handleScrollOnShade(double deltaY) override { calls << QStringLiteral("scroll %1").arg(deltaY); }
    QRect shadeFrame() const override { return frame; }
    std::optional<QRect> pullTabFrame() const override { return pullTab; }

    QStringList flushPendingSaves() override
    {
        calls << QStringLiteral("flush");
        return flushFailures;
    }
    void saveStickyNoteState() override
    {
        calls << QStringLiteral("sticky");
        if (onSticky)
            onSticky();
    }
    void captureQuitSnapshot() override
    {
        calls << QStringLiteral("snapshot");
        if (onSnapshot)
            onSnapshot();
    }
    void pruneRevisions() override { calls << QStringLiteral("prune"); }
    bool waitForBackgroundWork(QDeadlineTimer) override
    {
        calls << QStringLiteral("drain");
        return drains;
    }

    AppState& state;
    bool open = false;
    bool animating = false;
    bool drains = true;
    StickyNoteCoordinator* sticky = nullptr;
    QRect frame;
    std::optional<QRect> pullTab;
    QStringList flushFailures;
    std::function<void()> onSticky;
    std::function<void()> onSnapshot;
    QStringList calls;
};

// The fake's window parts with the persistence of a real note store, run as the
// shade window controller runs it at the end; it still records each call.
class StoreShade : public FakeShade {
public:
    StoreShade(AppState& appState, NoteStore& noteStore)
        : FakeShade(appState)
        , store(noteStore)
    {
    }

    QStringList flushPendingSaves() override
    {
        FakeShade::flushPendingSaves();
        return store.flushPendingWrites();
    }
    void captureQuitSnapshot() override
    {
        FakeShade::captureQuitSnapshot();
        store.flushRevisionSnapshot();
    }
    void pruneRevisions() override
    {
        FakeShade::pruneRevisions();
        store.revisionStore().pruneAll();
    }
    bool waitForBackgroundWork(QDeadlineTimer deadline) override
    {
        FakeShade::waitForBackgroundWork(deadline);
        return store.waitForBackgroundWork(deadline);
    }

    NoteStore& store;
};

inline QAction* findAction(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// A window that counts the input it gets.
class CountingWidget : public QWidget {
public:
    int wheels = 0;
    int keys = 0;

protected:
    void wheelEvent(QWheelEvent*) override { ++wheels; }
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// Delivers a scroll the way the window system does: to the top-level window.
inline void sendWheel(QWidget& widget, int deltaY, bool inverted = false,
                      const QPointingDevice* device = QPointingDevice::primaryPointingDevice())
{
    QWheelEvent wheel(QPointF(5, 5), widget.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, deltaY), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, inverted, Qt::MouseEventNotSynthesized, device);
    QCoreApplication::sendEvent(widget.window()->windowHandle(), &wheel);
}
