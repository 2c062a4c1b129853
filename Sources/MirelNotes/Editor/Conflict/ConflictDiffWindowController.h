#pragma once

#include "MirelNotesCore/History/ThreeWayMerge.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class ConflictDiffView;

// The one "Merge Conflict" window: 660 × 500, a close button only, kept above
// the shade. Made on first use and deleted when the application quits (a
// window must not outlive the application object). Closing only hides it;
// each show() fills it with a fresh diff, starting at "My changes".
class ConflictDiffWindowController : public QObject {
    Q_OBJECT

public:
    static ConflictDiffWindowController& shared();
    // Whether shared() has made the controller (and not yet dropped it).
    static bool exists();
    // Drops the controller and its window now.
    static void destroyShared();

    void show(const MergeConflict& conflict);
    QWidget* window() const { return m_window; }
    // None before the first show().
    ConflictDiffView* view() const;

private:
    ConflictDiffWindowController();
    ~ConflictDiffWindowController() override;

    QPointer<QWidget> m_window;
    QPointer<ConflictDiffView> m_view;
};
