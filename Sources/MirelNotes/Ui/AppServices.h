#pragma once

#include "MirelNotesCore/Notes/DocumentRegistry.h"

#include <QObject>

#include <memory>

class AppPreferences;
class AppState;
class FileTreeWatcher;
class FolderWatchHub;
class MarkdownDB;
class NoteStore;
class PluginStore;
class UserDefaultsRegistry;
class VaultWatcher;

// The vault session of the running application: the open notes' shared
// documents, the note store over the vault, the Markdown database over the file trees' and the workspaces' roots,
// the vault's plug-ins and the watchers of the vault and of the trees outside
// it, which share one watch of each folder with the database. The assembly builds one for the whole run and hands it to the windows
// that work on the vault; it outlives every one of them.
class AppServices : public QObject {
    Q_OBJECT

public:
    // `settings` is the application's one settings registry, which outlives the
    // session; `undoHandles` makes every open note's undo history (the
    // application's editors need theirs; without it, plain handles).
    AppServices(UserDefaultsRegistry& settings, AppState& appState, AppPreferences& prefs,
                UndoHandle::Factory undoHandles = {}, QObject* parent = nullptr);
    ~AppServices() override;

    // What every editor of a vault's file shares: the note store, the
    // database's writes, the sticky notes and the card boards.
    DocumentRegistry& openDocuments() { return m_openDocuments; }
    NoteStore& noteStore() const { return *m_noteStore; }
    MarkdownDB& markdownDB() const { return *m_markdownDB; }
    PluginStore& pluginStore() const { return *m_pluginStore; }
    VaultWatcher& vaultWatcher() const { return *m_vaultWatcher; }

private:
    // The index of the notes under the file trees' roots, then the tab groups'
    // ones, following every change of either.
    void createMarkdownDB();
    // The vault's plug-ins, with the disabled ones kept in the standard defaults.
    void createPluginStore(UserDefaultsRegistry& settings);
    void startVaultWatcher();
    void startFileTreeWatcher();

    AppState& m_appState;
    AppPreferences& m_prefs;
    // Before everything that holds documents: it ends last.
    DocumentRegistry m_openDocuments;
    // Before everything that follows a folder through it.
    std::unique_ptr<FolderWatchHub> m_folderWatches;
    std::unique_ptr<NoteStore> m_noteStore;
    std::unique_ptr<MarkdownDB> m_markdownDB;
    std::unique_ptr<PluginStore> m_pluginStore;
    std::unique_ptr<VaultWatcher> m_vaultWatcher;
    std::unique_ptr<FileTreeWatcher> m_fileTreeWatcher;
};
