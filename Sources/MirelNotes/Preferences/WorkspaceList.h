#pragma once

#include <QWidget>

class AppPreferences;
class QVBoxLayout;
class WorkspaceRow;

// The rows of the Workspaces tab, one per workspace in list order. Rows are
// matched to workspaces by identity, so a reorder moves rows (a name being
// typed keeps its field and caret) instead of building new ones.
class WorkspaceList : public QWidget {
    Q_OBJECT

public:
    explicit WorkspaceList(AppPreferences& prefs, QWidget* parent = nullptr);

    // In list order.
    const QList<WorkspaceRow*>& rows() const { return m_rows; }

private:
    void showWorkspaces();

    AppPreferences& m_prefs;
    QVBoxLayout* m_column;
    QList<WorkspaceRow*> m_rows;
};
