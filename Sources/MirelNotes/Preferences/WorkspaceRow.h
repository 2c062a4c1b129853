#pragma once

#include <QUuid>
#include <QWidget>

class AppPreferences;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class WorkspaceMarker;

// One workspace in the Workspaces tab's list: its marker, its number (the
// digit of the Ctrl-digit key that selects it, none while it is hidden), its name, the folder it is
// bound to and whether it shows in the workspace strip. Every edit is written
// at once for the row's position; what belongs to a hidden workspace is drawn
// fainter.
class WorkspaceRow : public QWidget {
    Q_OBJECT

public:
    explicit WorkspaceRow(AppPreferences& prefs, QWidget* parent = nullptr);

    // Shows the workspace now at `position`, as the preferences hold it.
    void showWorkspace(qint64 position);
    QUuid id() const { return m_id; }
    qint64 position() const { return m_position; }

    WorkspaceMarker& marker() const { return *m_marker; }
    QLabel& number() const { return *m_number; }
    QLineEdit& nameField() const { return *m_name; }
    QComboBox& folderPicker() const { return *m_folder; }
    QCheckBox& visibleBox() const { return *m_visible; }

private:
    void showName();
    void showFolders();
    void chooseFolder(int index);
    void setVisibleInStrip(bool visible);

    AppPreferences& m_prefs;
    QUuid m_id;
    qint64 m_position = 0;
    WorkspaceMarker* m_marker;
    QLabel* m_number;
    QLineEdit* m_name;
    QComboBox* m_folder;
    QCheckBox* m_visible;
};
