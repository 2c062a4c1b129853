#pragma once

#include "MirelNotesCore/History/RevisionStore.h"
#include "MirelNotesCore/Plugins/PluginStore.h"
#include "Support/EmptiedSuite.h"

#include <QTemporaryDir>
#include <QUrl>

// A snapshot store and a plug-in store, each in a temporary folder of its own,
// for preferences made without the vault session that owns the real ones.
struct PreferencesStores {
    QTemporaryDir folder;
    RevisionStore revisions{folder.filePath(QStringLiteral("revisions"))};
    PluginStore plugins{QUrl::fromLocalFile(folder.filePath(QStringLiteral("plugins"))),
                        MirelTest::emptiedSuite(QStringLiteral("preferences.stores.plugins"))};
};
