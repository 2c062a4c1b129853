#pragma once

#include <QWidget>

class AppPreferences;
class PreferencesSection;
class QCheckBox;

// The "Workspaces" tab: the order of the workspaces (by dragging their
// dots), how many are visible, and each one's name, folder and visibility.
// It neither adds nor removes workspaces nor changes their colours; every
// change is written through the preferences at once.
class WorkspacesTab : public QWidget {
    Q_OBJECT

public:
    explicit WorkspacesTab(AppPreferences& prefs, QWidget* parent = nullptr);

    // "Show 1 workspace", "Show 5 workspaces", "Show 0 workspaces".
    static QString visibleCountTitle(qint64 count);

    QCheckBox& toggleAllVisible() const { return *m_toggleAll; }

private:
    PreferencesSection* orderSection();
    PreferencesSection* visibleCountSection();
    PreferencesSection* workspacesSection();
    QWidget* headerRow(QWidget* parent);
    void showAllVisible();
    // One write per workspace, each storing the whole list, in list order.
    void setAllVisible(bool visible);

    AppPreferences& m_prefs;
    QCheckBox* m_toggleAll = nullptr;
};
