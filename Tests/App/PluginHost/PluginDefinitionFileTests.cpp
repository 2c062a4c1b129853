/*
 * Checks that viewing a plug-in's definition writes its Markdown to a hidden file directly in the
 * vault's root and selects that file's tab, whatever the id holds. Tests call start() before they
 * touch the section, then compare the disk before and after viewDefinition(). Further cases put a
 * link or a folder at the file's name, view a changed definition twice, and take the controller
 * away, where nothing may be written.
 */
#include "MirelNotes/PluginHost/PluginDefinitionFile.h"

#include "PluginSectionWorld.h"

#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDirIterator>
#include <QTemporaryDir>

namespace {

class PluginDefinitionFileTest : public PluginSectionWorld {
protected:
    // Every entry under `folder`, links not followed.
    static QStringList entriesUnder(const QString& folder)
    {
        QStringList entries;
        // The definition files begin with a dot, so without Hidden they would be missed; System
        // adds links whose target is gone.
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries.append(it.next());
        // The iterator promises no order, and the tests compare whole lists.
        entries.sort();
        return entries;
    }

    // A file that can't be opened reads as empty, the same as an empty one, so a test should
    // compare with content that isn't empty.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static PluginDefinition definitionWithID(const QString& id)
    {
        PluginDefinition definition;
        definition.id = id;
        definition.name = QStringLiteral("Shown");
        definition.version = QStringLiteral("3");
        definition.icon = QStringLiteral("star");
        return definition;
    }
};

TEST_F(PluginDefinitionFileTest, AnyIDWritesOnlyAtItsSafeNameInTheVaultRootAndOpensIt)
{
    start();
    // U+202E turns the text after it right to left, so this id is displayed as "exe.png".
    const QString rtl = QStringLiteral("\u202Egnp.exe");
    // The ids cover separators, climbing paths, a NUL, and 300 characters where common Linux file
    // systems allow 255 bytes for a name.
    const QList<std::pair<const char*, QString>> ids{
        {"ordinary", QStringLiteral("builtin.kanban")},
        {"empty", QString()},
        {"slash", QStringLiteral("/")},
        {"dot dot", QStringLiteral("..")},
        {"climbing", QStringLiteral("a/../../b")},
        {"nul", QString(QChar(0)) + QStringLiteral("x")},
        {"300 bytes", QString(300, u'y')},
        {"right-to-left mark", rtl},
    };
    // The vault's parent is watched because an id can climb. Used raw, "a/../../b" would step out
    // of ".plugin-definition-a", then out of the vault, and end as b.md beside it.
    const QString parent = QFileInfo(vaultPath()).path();
    for (const auto& [name, id] : ids) {
        SCOPED_TRACE(name);
        // Taken anew for each id, so files left by earlier ids don't count as added.
        const QStringList before = entriesUnder(parent);
        const PluginDefinition definition = definitionWithID(id);
        section->viewDefinition(definition);

        // Built here from PathGuard's result, so that path() is checked against a second
        // derivation of the name.
        const QString expected = vaultPath() + QStringLiteral("/.plugin-definition-") + PathGuard::safeFileName(id)
                                 + QStringLiteral(".md");
        EXPECT_EQ(PluginDefinitionFile::path(vaultPath(), id), expected);
        EXPECT_EQ(QFileInfo(expected).path(), vaultPath()) << "directly in the vault's root";
        EXPECT_EQ(read(expected), definition.toMarkdown().toUtf8());
        EXPECT_EQ(notes().selectedURL(), std::optional(QUrl::fromLocalFile(expected)));
        QStringList added = entriesUnder(parent);
        for (const QString& entry : before)
            added.removeOne(entry);
        // Nothing added is fine too: an id whose file name is already taken by an earlier one
        // rewrites that file.
        EXPECT_TRUE(added.isEmpty() || added == QStringList{expected}) << added.join(u' ').toStdString();
    }
}

TEST_F(PluginDefinitionFileTest, ALinkPlantedAtTheNameIsNeverWrittenThrough)
{
    start();
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("victim.md"));
    writeFile(target, "keep me");
    // path() gives the name without writing, so the link can stand there before the first view.
    const QString planted = PluginDefinitionFile::path(vaultPath(), QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(target, planted));

    section->viewDefinition(definitionWithID(QStringLiteral("linked")));
    EXPECT_EQ(read(target), QByteArray("keep me"));
    // The link itself has to survive as well: replacing it with a plain file would leave the
    // target unharmed but fail here.
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
    EXPECT_EQ(notes().selectedURL(), std::optional(QUrl::fromLocalFile(planted)));
}

TEST_F(PluginDefinitionFileTest, ASecondViewAfterAChangeRewritesTheSameFile)
{
    start();
    PluginDefinition definition = definitionWithID(QStringLiteral("builtin.kanban"));
    section->viewDefinition(definition);
    definition.name = QStringLiteral("Renamed Board");
    definition.version = QStringLiteral("9");
    // The id is unchanged and the file name depends on it alone, so the new name and version must
    // land in the same file.
    section->viewDefinition(definition);
    const QString path = PluginDefinitionFile::path(vaultPath(), definition.id);
    EXPECT_EQ(read(path), definition.toMarkdown().toUtf8());
    EXPECT_TRUE(read(path).contains("Renamed Board"));
    QStringList definitions = QDir(vaultPath()).entryList({QStringLiteral(".plugin-definition-*")}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(definitions.size(), 1);
}

// As root a folder's permissions stop nothing, so the write fails on a folder
// standing at the name: the tab opens all the same, and the failure is logged.
TEST_F(PluginDefinitionFileTest, AFailedWriteOpensTheTabAndLogs)
{
    start();
    const QString path = PluginDefinitionFile::path(vaultPath(), QStringLiteral("blocked"));
    // The inner folder keeps the outer one from being empty, so a plain rmdir could not free the
    // name for a file either.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    section->viewDefinition(definitionWithID(QStringLiteral("blocked")));
    MirelTest::settle(); // the log's list is filled on the next turn
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(notes().selectedURL(), std::optional(QUrl::fromLocalFile(path)));
    const QList<LogEntry> entries = LogStore::shared().entries();
    // The log may hold entries from elsewhere, so the wanted one is found by the path in its
    // message.
    const auto logged = std::find_if(entries.begin(), entries.end(), [&path](const LogEntry& entry) {
        return entry.message.contains(path);
    });
    ASSERT_NE(logged, entries.end());
    EXPECT_EQ(logged->category, QStringLiteral("plugins"));
    EXPECT_EQ(logged->level, LogEntry::Level::warning);
}

TEST_F(PluginDefinitionFileTest, WithoutAControllerNothingIsWritten)
{
    start();
    const QStringList before = entriesUnder(vaultPath());
    // Replaces the section from start() with one whose access is a default PluginAccess. The
    // listing was taken after start(), so files made at start don't count as written.
    makeSection([] { return PluginAccess{}; });
    section->viewDefinition(definitionWithID(QStringLiteral("builtin.kanban")));
    EXPECT_EQ(entriesUnder(vaultPath()), before);
}

} // namespace
