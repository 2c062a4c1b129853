#pragma once

#include "PreferencesContext.h"
#include "PreferencesDialogs.h"

#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QVariant>
#include <QWidget>

#include <memory>

class NoteHistoryBackend;
class PreferencesSection;
class QLabel;
class QVBoxLayout;
class UserDefaults;
class VaultTreeRow;

// The "Vault" tab: how the navigator window behaves (its keys in the standard
// defaults, which may change elsewhere while the tab is open), what happens
// when a note changes on disk under unsaved edits, and the file trees with
// their history repositories. Removing a tree deletes its history, so it asks
// first, as the sidebar does; so does a repository reset.
class VaultTab : public QWidget {
    Q_OBJECT

public:
    // What the tab shows while no split width is stored and writes when it
    // restores the defaults; the navigator itself reads an absent width as
    // its own default.
    static constexpr double defaultSplitWidth = 280;
    static constexpr qint64 defaultFilesPerWorkspace = 1000;

    VaultTab(const PreferencesContext& context, PreferencesDialogs dialogs = {}, QWidget* parent = nullptr);

    // "<whole part> px" of a stored number; 280 px while none is stored (or
    // another kind); "—" for a number that is not finite or has no 64-bit
    // whole part.
    static QString splitWidthText(const QVariant& stored);
    // "<width> × <height>" from a stored frame "x y width height …": numbers
    // split at spaces, pieces that are no number dropped; "—" without text,
    // with fewer than four numbers, or when the size is not finite or has no
    // 64-bit whole part.
    static QString windowSizeText(const QVariant& stored);
    // "<base>/workspaces/<slug>": the git back end's storage folder, else the
    // default history folder of the given mode.
    static QString repoPath(const FileTreeConfig& tree, const NoteHistoryBackend* backend, bool dev);

    QList<VaultTreeRow*> treeRows() const;
    QLabel& splitWidthLabel() const { return *m_splitWidth; }
    QLabel& windowSizeLabel() const { return *m_windowSize; }

    void addFileTree();
    void openTerminal(const QString& folder);
    void resetNavigatorToDefaults();

protected:
    void showEvent(QShowEvent* event) override;

private:
    PreferencesSection* navigatorSection();
    PreferencesSection* fileSavingSection();
    PreferencesSection* fileTreesSection();
    QWidget* valueRow(const QString& title, QLabel*& value, QWidget* parent);
    void showNavigatorValues();
    void showFileTrees();
    void connectTreeRow(VaultTreeRow& row);
    void setAutoTrack(const QUuid& id, bool on);
    void confirmRepoReset(const FileTreeConfig& tree);
    void resetWorkspaceRepo(const QUuid& id);
    void copyRepoPath(const QString& path);
    void announceWindowMode();

    PreferencesContext m_context;
    PreferencesDialogs m_dialogs;
    UserDefaults& m_standard;
    QLabel* m_splitWidth = nullptr;
    QLabel* m_windowSize = nullptr;
    QWidget* m_treeList = nullptr;
    QVBoxLayout* m_treeRows = nullptr;
    int m_shownWindowMode = -1;
};
