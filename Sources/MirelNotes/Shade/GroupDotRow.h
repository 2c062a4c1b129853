#pragma once

#include "MirelNotes/Ui/GroupDotReorder.h"

#include <QList>
#include <QWidget>

class AppPreferences;
class GroupDot;
class NoteStore;
class QHBoxLayout;

// The toolbar's row of tab-group dots, one per visible group in display order.
// A click switches to the group; dragging a dot over the others reorders the
// groups live. The row owns the drag: it starts the drag, records the dragged
// group and forgets it when the drag ends, wherever it ended. Drags from other
// applications are answered as copies and change nothing, so their source
// never deletes what was dragged.
class GroupDotRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 5;

    GroupDotRow(AppPreferences& prefs, NoteStore& store, QWidget* parent = nullptr);

    // The dots shown, in order (hidden spare dots are not listed).
    QList<GroupDot*> dots() const;
    std::optional<qint64> draggingGroup() const { return m_reorder.dragging(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    GroupDot* addDot();
    void startDrag(qint64 group);
    // What a drag over `dot` does; true when the event was handled.
    bool dragEntered(GroupDot& dot, QDropEvent& event);
    bool dropped(QDropEvent& event);
    bool isOwnDrag(const QDropEvent& event) const;

    AppPreferences& m_prefs;
    NoteStore& m_store;
    QHBoxLayout* m_layout;
    QList<GroupDot*> m_dots; // never deleted while the row lives
    qsizetype m_shown = 0;
    GroupDotReorder m_reorder;
};
