#pragma once

#include "WorkspaceFilterModel.h"

#include <QList>
#include <QWidget>

class NavigatorCapsuleButton;
class NavigatorListFilter;
class NavigatorViewState;
class QHBoxLayout;
class QMenu;
class QScrollArea;
class QToolButton;

// The row under the search field: the "Starred", "Changed" and "Tracked"
// chips, "All", one pill per visible workspace in a sideways scrolling row,
// and the menu that activates or deactivates them all. It keeps no state:
// the filters are the view state's, the workspaces and trees the preferences'.
// Alt+click on a pill switches its workspace on or off; desktops often take
// Alt+click, so the pill's menu offers the same.
class NavigatorFilterBar : public QWidget {
    Q_OBJECT

public:
    explicit NavigatorFilterBar(NavigatorViewState& state, QWidget* parent = nullptr);

    const QList<NavigatorCapsuleButton*>& chips() const { return m_chips; }
    NavigatorCapsuleButton& allChip() const { return *m_all; }
    const QList<NavigatorCapsuleButton*>& pills() const { return m_pills; }
    QToolButton& workspacesMenuButton() const { return *m_menuButton; }
    QScrollArea& pillScroller() const { return *m_pillScroller; }
    // The context menu of the pill of workspace `index`, built now (the caller owns it).
    QMenu* makePillMenu(qint64 index);

private:
    NavigatorCapsuleButton* addChip(QHBoxLayout& row);
    QWidget* makeSeparator();
    void buildWorkspacesMenu();
    void rebuildPills();
    void refreshChips();
    void clickPill(qint64 index, Qt::KeyboardModifiers modifiers);
    void setAllActive(bool active);
    void setTreeAutoTrack(qsizetype treeIndex);
    void trackWorkspace(qint64 index, bool track);
    WorkspaceFilterModel::Pill pillOf(qint64 index) const;

    NavigatorViewState& m_state;
    NavigatorListFilter& m_filter;
    QList<NavigatorCapsuleButton*> m_chips;
    NavigatorCapsuleButton* m_all;
    QList<QWidget*> m_separators;
    QScrollArea* m_pillScroller;
    QWidget* m_pillRow;
    QList<NavigatorCapsuleButton*> m_pills;
    QToolButton* m_menuButton;
};
