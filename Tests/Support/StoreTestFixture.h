#pragma once

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/FolderWatchHub.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "Support/EmptiedSuite.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"
#include "Support/TreeWalks.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// A note store's surroundings for the tab, rescan and watcher tests: its own
// defaults suite and preferences suite, both emptied first, a vault and the
// folder watches its watchers share (outliving them). Each
// test makes the store once the files it needs are in place.
class StoreTestFixture : public ::testing::Test {
protected:
    // `undoHandles` makes the open notes' undo histories (the editors'
    // own kind in the application's tests; plain handles without it).
    explicit StoreTestFixture(const QString& suiteName, UndoHandle::Factory undoHandles = {})
        : defaults(MirelTest::emptiedSuite(suiteName))
        , documents(std::move(undoHandles))
    {
        MirelTest::emptiedSuite(suiteName + QStringLiteral(".prefs"));
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), suiteName + QStringLiteral(".prefs"));
    }

    // Started, with the first walks of the vault and the file trees landed.
    void makeStore(int group = 0)
    {
        startStore(group);
        waitForTreeWalks();
    }

    // Started only: the first walks run on the thread pool.
    void startStore(int group = 0)
    {
        store.reset();
        store = std::make_unique<NoteStore>(MirelTest::settings(), *defaults, group, prefs.get(), documents);
        store->start();
    }

    void waitForTreeWalks() { MirelTest::waitForTreeWalks(*store); }

    std::shared_ptr<UserDefaults> defaults;
    std::unique_ptr<AppPreferences> prefs;
    TempVault vault;
    DocumentRegistry documents;
    FolderWatchHub folderWatches;
    std::unique_ptr<NoteStore> store;
};
