#include "AppServices.h"

#include "AppState.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/FileTreeWatcher.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/VaultWatcher.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/FolderWatchHub.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Plugins/PluginStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

namespace {

const QString logCategory = QStringLiteral("shade");
// Long enough to read a folder's path.
constexpr double unreadableTreeToastSeconds = 6.0;

// On the first start the default vault becomes the first file tree before the
// store chooses its vault, so that every view names the same folder; its
// section opens, as a tree the user adds does, so the welcome note shows.
std::unique_ptr<NoteStore> makeNoteStore(UserDefaultsRegistry& settings, AppPreferences& prefs, AppState& appState,
                                         DocumentRegistry& documents)
{
    if (NoteStore::storeDefaultVaultAsFirstTree(prefs))
        appState.setExpandedTreeIDs(appState.expandedTreeIDs() + QSet<QUuid>{prefs.fileTrees().first().id});
    return std::make_unique<NoteStore>(settings, prefs.defaults(), int(prefs.activeTabGroup()), &prefs, documents);
}

// The file trees' roots, then the workspaces' roots.
QList<QUrl> databaseRoots(const AppPreferences& prefs)
{
    QList<QUrl> roots;
    for (const FileTreeConfig& tree : prefs.fileTrees())
        roots.append(QUrl::fromLocalFile(tree.rootPath));
    for (qint64 group = 0; group < AppPreferences::tabGroupCount; ++group) {
        if (const std::optional<QString> root = prefs.rootPath(group))
            roots.append(QUrl::fromLocalFile(*root));
    }
    return roots;
}

} // namespace

AppServices::AppServices(UserDefaultsRegistry& settings, AppState& appState, AppPreferences& prefs,
                         UndoHandle::Factory undoHandles, QObject* parent)
    : QObject(parent)
    , m_appState(appState)
    , m_prefs(prefs)
    , m_openDocuments(std::move(undoHandles))
    , m_folderWatches(std::make_unique<FolderWatchHub>())
    , m_noteStore(makeNoteStore(settings, prefs, appState, m_openDocuments))
{
    m_noteStore->start(); // before the watcher: it makes the vault folder
    createMarkdownDB();
    createPluginStore(settings);
    startVaultWatcher();
}

AppServices::~AppServices() = default;

void AppServices::createMarkdownDB()
{
    // A large vault must not hold the start-up: the index is built off the GUI thread.
    m_markdownDB = std::make_unique<MarkdownDB>(databaseRoots(m_prefs), m_openDocuments, *m_folderWatches,
                                                MarkdownDB::FirstIndex::inBackground);
    // A tree or a workspace root added, removed or moved reaches every page at
    // once; queued, so the handler reads the stored settings.
    const auto followRoots = [this] { m_markdownDB->setRoots(databaseRoots(m_prefs)); };
    connect(&m_prefs, &AppPreferences::fileTreesChanged, this, followRoots, Qt::QueuedConnection);
    connect(&m_prefs, &AppPreferences::workspacesChanged, this, followRoots, Qt::QueuedConnection);
}

void AppServices::createPluginStore(UserDefaultsRegistry& settings)
{
    const QString plugins = m_noteStore->vaultURL().toLocalFile() + QStringLiteral("/plugins");
    m_pluginStore = std::make_unique<PluginStore>(QUrl::fromLocalFile(plugins), UserDefaults::standard(settings));
}

void AppServices::startVaultWatcher()
{
    m_vaultWatcher = std::make_unique<VaultWatcher>(m_noteStore.get(), *m_folderWatches);
    const QUrl vault = m_noteStore->vaultURL();
    if (!m_vaultWatcher->start(vault))
        AppLogger::log(QStringLiteral("The vault folder cannot be watched: %1").arg(vault.toLocalFile()),
                       logCategory, LogEntry::Level::warning);
    startFileTreeWatcher();
}

// The trees outside the vault are watched as the vault is, and follow every
// change of the trees at once; queued, so the handler reads the stored trees.
void AppServices::startFileTreeWatcher()
{
    m_fileTreeWatcher = std::make_unique<FileTreeWatcher>(m_noteStore.get(), m_noteStore->vaultURL(),
                                                          *m_folderWatches, VaultWatcher::defaultDelay);
    connect(m_fileTreeWatcher.get(), &FileTreeWatcher::unreadable, this, [this](const QStringList& roots) {
        const QString message = QStringLiteral("A file tree's folder cannot be read: ") + roots.join(QStringLiteral(", "));
        AppLogger::log(message, logCategory, LogEntry::Level::warning);
        m_appState.toast(message, unreadableTreeToastSeconds, ToastKind::warning);
    });
    const auto follow = [this] { m_fileTreeWatcher->watch(m_prefs.fileTrees()); };
    connect(&m_prefs, &AppPreferences::fileTreesChanged, this, follow, Qt::QueuedConnection);
    follow();
}
