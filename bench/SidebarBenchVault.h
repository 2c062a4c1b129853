#pragma once

// The surroundings of the sidebar's benchmarks: an offscreen application and a
// vault of 5,000 notes with a preview line each, with a note store over it.
#include "MirelNotes/Sidebar/SidebarRow.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "BenchSettings.h"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace SidebarBench {

inline constexpr int rowCount = 5000;

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "SidebarBench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QLoggingCategory::setFilterRules(QStringLiteral("dev.kmarlo.mirelnotes.*.info=false"));
    // Never destroyed: a static application would be torn down after Qt's
    // own statics, which its input devices still use, and crash the exit.
    static QApplication* const app = new QApplication(argc, argv);
    Q_UNUSED(app);
}

// A vault of `rowCount` notes with a preview line each, and a store over it.
struct Vault {
    Vault()
    {
        for (int i = 0; i < rowCount; ++i) {
            QFile file(dir.filePath(QStringLiteral("Note %1.md").arg(i)));
            file.open(QIODevice::WriteOnly);
            file.write("# Heading\n\nThe first line of note " + QByteArray::number(i) + " with a few more words.\n");
        }
        const QString suite = QStringLiteral("bench.sidebarrows");
        defaults = UserDefaults::suite(benchSettings(), suite).defaults;
        prefs = std::make_unique<AppPreferences>(benchSettings(), suite + QStringLiteral(".prefs"));
        FileTreeConfig tree;
        tree.id = QUuid::createUuid();
        tree.rootPath = dir.path();
        tree.slug = QStringLiteral("bench");
        prefs->setFileTrees({tree});
        store = std::make_unique<NoteStore>(benchSettings(), *defaults, 0, prefs.get(), documents);
        store->start();
        store->setShowPreviews(true);
        store->setShowDates(true);
        for (const FileNode& node : store->tree())
            rows.append(SidebarRow::file(TreeItem{node, 1}));
        for (const SidebarRow& row : rows)
            names.append(row.item.node.name);
    }

    QTemporaryDir dir;
    std::shared_ptr<UserDefaults> defaults;
    std::unique_ptr<AppPreferences> prefs;
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    QList<SidebarRow> rows;
    QStringList names;
};

inline Vault& vault()
{
    static Vault shared;
    return shared;
}

} // namespace SidebarBench
