#pragma once

#include "MirelNotes/PluginHost/LazyPluginWebProfile.h"
#include "MirelNotes/PluginHost/PluginPageContext.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Renderer/ImageLoader.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Plugins/PluginStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include "Support/EmptiedSuite.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"

#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

// What a plug-in page stands on: settings with two workspaces and one file
// tree (the vault's "work" folder), a note store on workspace `group`, a
// database over the vault and a plug-in store over its "plugins" folder.
class PluginHostTestWorld : public ::testing::Test {
protected:
    explicit PluginHostTestWorld(int group = 1)
    {
        const QString suite = QStringLiteral("plugin.host.") + QUuid::createUuid().toString(QUuid::Id128);
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), suite);
        prefs->setWorkspaces({WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1)});
        prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(QStringLiteral("work")),
                                                  std::nullopt, false, true)});
        store = std::make_unique<NoteStore>(MirelTest::settings(),
                                            prefs->defaults(), group, prefs.get(), openDocuments);
        store->tabs().closeAllTabs();
        db = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(QString())}, openDocuments);
        pluginStore = std::make_unique<PluginStore>(vault.url(QStringLiteral("plugins")),
                                                    MirelTest::emptiedSuite(suite + QStringLiteral(".plugins")));
    }

    void writeNote(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(vault.path(relative)).path());
        QFile file(vault.path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        db->reindex({QUrl::fromLocalFile(vault.path(relative))});
    }

    // The database made anew over the vault as at start, its first index
    // built in the background: empty until the index lands.
    void indexAfresh()
    {
        db = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(QString())}, openDocuments,
                                          MarkdownDB::FirstIndex::inBackground);
        ASSERT_TRUE(db->isIndexing());
    }

    // The world as the assembly hands it to a plug-in page, with the built-in pages' makers given.
    PluginPageContext pageContext(BuiltinPageFactory builtinPages = {})
    {
        return {*db, *pluginStore, *store, appState, *prefs, webProfile, std::move(builtinPages)};
    }

    TempVault vault;
    AppState appState;
    ImageLoader imageLoader;
    std::unique_ptr<AppPreferences> prefs;
    DocumentRegistry openDocuments;
    std::unique_ptr<NoteStore> store;
    std::unique_ptr<MarkdownDB> db;
    std::unique_ptr<PluginStore> pluginStore;
    LazyPluginWebProfile webProfile;
};
