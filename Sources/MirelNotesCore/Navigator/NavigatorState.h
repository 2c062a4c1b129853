#pragma once

#include "PreviewPaneNode.h"

#include <QObject>
#include <QUuid>

#include <memory>
#include <vector>

class UserDefaults;

// The navigator's small model: visibility, the width of the list/preview split,
// the preview panes (owned, never empty) and the selected pane.
class NavigatorState : public QObject {
    Q_OBJECT
public:
    // The split width is read once, now, from the standard defaults.
    explicit NavigatorState(const UserDefaults& defaults, QObject* parent = nullptr);
    ~NavigatorState() override;

    bool isVisible() const { return m_isVisible; }
    void setVisible(bool visible);
    double splitWidth() const { return m_splitWidth; }
    void setSplitWidth(double width);
    const std::vector<std::unique_ptr<PreviewPaneNode>>& panes() const { return m_panes; }
    QUuid selectedPaneID() const { return m_selectedPaneID; }
    void setSelectedPaneID(const QUuid& id);

    // The selected pane, or the first when no pane has the selected id.
    PreviewPaneNode& focusedPane() const;
    // A new pane at the end, selected.
    PreviewPaneNode& addPane();
    // Removes the pane unless it is the last; a removed selected pane hands the
    // selection to the pane before it, or to the next when it was first.
    void removePane(const QUuid& id);

    // A stored width above 0 clamped to 150...800; absent, not a number, 0 or
    // negative gives 560.
    static double splitWidthFrom(const UserDefaults& defaults);

Q_SIGNALS:
    void isVisibleChanged();
    void splitWidthChanged();
    void panesChanged();
    void selectedPaneIDChanged();

private:
    bool m_isVisible = false;
    double m_splitWidth = 560;
    std::vector<std::unique_ptr<PreviewPaneNode>> m_panes;
    QUuid m_selectedPaneID;
};
