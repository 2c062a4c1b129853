#pragma once

#include "PreferencesContext.h"
#include "PreferencesDialogs.h"

#include <QWidget>

#include <optional>

class NoteHistoryBackend;
class PreferencesSection;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;

// The "History" tab: whether notes are recorded in the git history and how
// often, where the history lives, how much room it takes, a reset of all of
// it, and how many cache loads run at once. It never deletes a folder itself:
// the reset is the back end's, which removes only what the history made, and
// it runs off the GUI thread with the tab's controls inert until it ends.
class HistoryTab : public QWidget {
    Q_OBJECT

public:
    HistoryTab(const PreferencesContext& context, PreferencesDialogs dialogs = {}, QWidget* parent = nullptr);

    // What a committed location does: the default folder's path, or an empty
    // field, clears the setting; any other absolute path is stored exactly as
    // typed; anything else (a relative path) is refused and nothing stored.
    enum class LocationCommit { clear, store, refuse };
    static LocationCommit locationCommit(const QString& text, const QString& defaultPath);

    // The default history folder of this run.
    static QString defaultRepoPath();

    // The rows that go inert while note history is off.
    QList<QWidget*> dimmedRows() const { return m_dimmedRows; }
    QLabel& backendStatus() const { return *m_backendStatus; }
    QLabel& backendHint() const { return *m_backendHint; }
    QLineEdit& locationField() const { return *m_location; }
    QPushButton& browseButton() const { return *m_browse; }
    QPushButton& resetLocationButton() const { return *m_resetLocation; }
    QLabel& storageSize() const { return *m_storageSize; }
    QPushButton& showInFileManagerButton() const { return *m_showInFileManager; }
    QPushButton& resetAllButton() const { return *m_resetAll; }
    bool isResetting() const { return m_resetting; }

    void refreshDiskUsage();

signals:
    // After a measurement's result was shown.
    void diskUsageShown(qint64 bytes);
    // After a reset ended, with its error when it failed.
    void resetFinished(const QString& error);

protected:
    void showEvent(QShowEvent* event) override;

private:
    PreferencesSection* noteHistorySection();
    PreferencesSection* repositorySection();
    PreferencesSection* advancedSection();
    QWidget* locationRow(QWidget* parent);
    QWidget* storageRow(QWidget* parent);
    QWidget* resetRow(QWidget* parent);
    QWidget* backendRow(QWidget* parent);
    QWidget* dimmed(QWidget* row);
    void showEnabled();
    void showBackend();
    void showLocation();
    void commitLocation();
    void markLocationRefused(bool refused);
    void browseForRepo();
    void showRepoInFileManager();
    void showDiskUsage(qint64 bytes);
    void confirmReset();
    void runReset();
    void finishReset(const std::optional<QString>& error);

    PreferencesContext m_context;
    PreferencesDialogs m_dialogs;
    QList<QWidget*> m_dimmedRows;
    QLabel* m_backendIcon = nullptr;
    QLabel* m_backendStatus = nullptr;
    QLabel* m_backendHint = nullptr;
    QLineEdit* m_location = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_resetLocation = nullptr;
    QLabel* m_storageSize = nullptr;
    QPushButton* m_showInFileManager = nullptr;
    QPushButton* m_resetAll = nullptr;
    bool m_resetting = false;
};
