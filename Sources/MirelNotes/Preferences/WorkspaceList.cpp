#include "WorkspaceList.h"

#include "WorkspaceRow.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QVBoxLayout>

WorkspaceList::WorkspaceList(AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
    showWorkspaces();
    connect(&m_prefs, &AppPreferences::workspacesChanged, this, &WorkspaceList::showWorkspaces);
    connect(&m_prefs, &AppPreferences::fileTreesChanged, this, &WorkspaceList::showWorkspaces);
}

// Duplicated identities (a damaged list) each take one row of their own.
void WorkspaceList::showWorkspaces()
{
    const QList<WorkspaceConfig> workspaces = m_prefs.workspaces();
    QList<WorkspaceRow*> unused = m_rows;
    QList<WorkspaceRow*> ordered;
    for (const WorkspaceConfig& workspace : workspaces) {
        const auto match = std::find_if(unused.begin(), unused.end(),
                                        [&](const WorkspaceRow* row) { return row->id() == workspace.id; });
        if (match != unused.end()) {
            ordered.append(*match);
            unused.erase(match);
        } else {
            ordered.append(new WorkspaceRow(m_prefs, this));
        }
    }
    // Later: a row may be running the edit that removed its workspace.
    for (WorkspaceRow* row : std::as_const(unused)) {
        m_column->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows = ordered;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        m_column->removeWidget(m_rows.at(i));
        m_column->insertWidget(int(i), m_rows.at(i));
        m_rows.at(i)->showWorkspace(i);
    }
}
