#pragma once

#include "MirelNotesCore/History/ThreeWayMerge.h"

#include <QWidget>

#include <functional>

class ConflictDiffModel;
class QButtonGroup;
class QListView;
class QPushButton;

// The content of the "Merge Conflict" window: a switch between "My changes"
// and "Their changes", a "Close" button, and the line diff from the common
// base to the chosen side.
class ConflictDiffView : public QWidget {
    Q_OBJECT

public:
    ConflictDiffView(MergeConflict conflict, std::function<void()> onClose, QWidget* parent = nullptr);

    // 0: my changes (base → ours); any other value: theirs (base → theirs).
    int selection() const { return m_selection; }
    void setSelection(int selection);
    const ConflictDiffModel& model() const { return *m_model; }
    QListView* list() const { return m_list; }
    QPushButton* button(const QString& title) const;

private:
    QWidget* makeHeader();

    MergeConflict m_conflict;
    std::function<void()> m_onClose;
    int m_selection = 0;
    ConflictDiffModel* m_model;
    QListView* m_list = nullptr;
    QButtonGroup* m_sides = nullptr;
};
