#pragma once

#include "MirelNotesCore/History/ThreeWayMerge.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class ConflictDiffView;

// The "Merge Conflict" window: 660 × 500, a close button only, kept above
// the shade. The shade makes one controller for its editors; the window is
// made on the first show() and goes with the controller. Closing only hides
// it; each show() fills it with a fresh diff, starting at "My changes".
class ConflictDiffWindowController : public QObject {
    Q_OBJECT

public:
    ConflictDiffWindowController();
    ~ConflictDiffWindowController() override;

    void show(const MergeConflict& conflict);
    // None before the first show().
    QWidget* window() const { return m_window; }
    ConflictDiffView* view() const;

private:
    void makeWindow();

    QPointer<QWidget> m_window;
    QPointer<ConflictDiffView> m_view;
};
