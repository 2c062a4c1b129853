/*
 * Checks how the plug-in store finds, lists, enables, installs, reloads and uninstalls Markdown
 * plug-in files, and how a plug-in's schema becomes a query. The fixture's tests lay out real
 * files first, then call makeStore(), and compare the store's lists, signals and log lines, or the
 * bytes on disk, with what is expected. Two temporary directories stand side by side: one holds
 * the plug-ins folder, the other the files to install or to leave untouched. Order matters,
 * because the store reads the folder and the disabled set while it is being built, so files and
 * defaults must be in place by then. The query tests at the end need neither folder nor store and
 * call the static buildQuery() directly.
 */
#include "MirelNotesCore/Plugins/PluginStore.h"

#include "MirelNotesCore/Database/MarkdownFileIndexer.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Platform/Trash.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Platform/UserDefaultsRegistry.h"
#include "MirelNotesCore/Plugins/BuiltinPlugins.h"
#include "Support/TestEnvironment.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

namespace {

// A std::string in UTF-8 can be streamed into a gtest failure message, so a failing path or value
// shows up in readable form.
std::string shownText(const QString& text)
{
    return text.toUtf8().toStdString();
}

// Builds the smallest file that counts as a plug-in: a front matter block and a heading. The id
// "good" and the name "Good" give "---\nplugin: good\nname: Good\nversion: 1.0\n---\n# Good\n". An
// id needs no quoting here because the tests pass plain text, and the name is used twice, in the
// block and in the heading.
QByteArray pluginFileText(const QString& id, const QString& name, const QString& version = QStringLiteral("1.0"))
{
    // The call of arg() with all three strings fills the markers in one pass, so a percent sign
    // inside a name would not be taken for a further marker.
    return (QStringLiteral("---\nplugin: %1\nname: %2\nversion: %3\n---\n# %2\n").arg(id, name, version)).toUtf8();
}

// Makes missing parent folders and truncates a file that already exists, so tests also use it to
// change a plug-in behind the store's back. A failed ASSERT leaves just this helper: the failure
// is recorded, but the calling test carries on.
void writeStoreFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << shownText(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << shownText(path);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened yields a marker text, not an empty array, so a missing file is not
// mistaken for an empty one in a comparison.
QByteArray readStoreFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Keeps the order of the list, so a comparison with a QStringList checks the sorting along with
// the contents.
QStringList idsOf(const std::vector<PluginDefinition>& plugins)
{
    QStringList ids;
    for (const PluginDefinition& plugin : plugins)
        ids.append(plugin.id);
    return ids;
}

QStringList namesOf(const std::vector<PluginDefinition>& plugins)
{
    QStringList names;
    for (const PluginDefinition& plugin : plugins)
        names.append(plugin.name);
    return names;
}

// These names are sorted, and the tests expect them ahead of the user plug-ins. Tests that add
// user files compare just the leading part of the list with this one.
const QStringList builtinNamesInOrder{QStringLiteral("Board"), QStringLiteral("Daily Notes"), QStringLiteral("Kanban Board"),
                                      QStringLiteral("Recent Notes"), QStringLiteral("Tasks")};

// Every entry below the folder (hidden ones too) with a digest of its bytes or
// where its link leads: what "left alone" is checked against.
QMap<QString, QByteArray> folderState(const QString& folder)
{
    // The map is keyed by path, so two snapshots compare equal whatever order the file system
    // lists the entries in.
    QMap<QString, QByteArray> state;
    // The System filter brings in dangling links and pipes, which a plain listing would drop.
    // Links to folders are not followed, so a snapshot stays within the folder.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // The link test has to come first, because isFile() and isDir() look through a link and
        // would record the target in its place. A pipe is neither file nor folder and ends up as
        // "other" without being opened, since reading one that has no writer would block.
        if (entry.isSymLink())
            state.insert(entry.filePath(), "link to " + entry.symLinkTarget().toUtf8());
        else if (entry.isFile())
            state.insert(entry.filePath(), QCryptographicHash::hash(readStoreFile(entry.filePath()), QCryptographicHash::Sha256));
        else
            state.insert(entry.filePath(), entry.isDir() ? "folder" : "other");
    }
    return state;
}

// A store over a plug-ins folder inside the test's private home (so the trash
// there is the test's own) and a user-defaults suite of its own.
class PluginStoreTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so nothing is moved to a trash
    // outside the test home. The plug-ins folder is named but not made, which lets a test begin
    // with a missing folder. The random suite name keeps the disabled set of one test out of the
    // next.
    void SetUp() override
    {
        ASSERT_TRUE(qEnvironmentVariable("HOME").contains(QStringLiteral("mirel-test-home")));
        ASSERT_TRUE(vault.isValid());
        ASSERT_TRUE(outside.isValid());
        folder = vault.path() + QStringLiteral("/plugins");
        suiteName = QStringLiteral("plugin.store.tests.") + QUuid::createUuid().toString(QUuid::Id128);
        defaults = UserDefaults::suite(MirelTest::settings(), suiteName).defaults;
    }

    // Replaces any earlier store with a new one over the current folder and defaults. Changing
    // `folder` or `defaults` has no effect on a store already made, so tests change them first and
    // then call this. A signal spy has to be attached afterwards, and so does not see what happens
    // during construction.
    PluginStore& makeStore()
    {
        store = std::make_unique<PluginStore>(QUrl::fromLocalFile(folder), defaults);
        return *store;
    }

    QString pluginPath(const QString& name) const { return folder + QLatin1Char('/') + name; }

    // Needs a store from makeStore() and returns nullptr for an id that is not listed. The result
    // points at the entry, not at a copy, so tests that use a definition after the list has
    // changed copy it first, as with `gone` and `bee`.
    const PluginDefinition* find(const QString& id) const
    {
        for (const PluginDefinition& plugin : store->plugins()) {
            if (plugin.id == id)
                return &plugin;
        }
        return nullptr;
    }

    // Filters by the isBuiltin flag, not by the id, so a user file that took over a built-in's id
    // is included. The order is that of the store's list.
    QStringList userIDs() const
    {
        QStringList ids;
        for (const PluginDefinition& plugin : store->plugins()) {
            if (!plugin.isBuiltin)
                ids.append(plugin.id);
        }
        return ids;
    }

    // Initialised from HOME when the fixture is constructed, before SetUp() checks that variable.
    // The directory and its contents are removed when the fixture is destroyed.
    QTemporaryDir vault{qEnvironmentVariable("HOME") + QStringLiteral("/vault-XXXXXX")};
    // A sibling of `vault` directly under HOME. The uninstall test relies on this when it climbs
    // two levels up from the plug-ins folder and down into this directory.
    QTemporaryDir outside{qEnvironmentVariable("HOME") + QStringLiteral("/outside-XXXXXX")};
    QString folder;
    QString suiteName;
    std::shared_ptr<UserDefaults> defaults;
    // Declared last and therefore destroyed first, while the defaults and the directories it works
    // with still exist.
    std::unique_ptr<PluginStore> store;
};

// The first store meets a path where nothing exists and is expected to create the folder. The
// second cannot create it and still has to offer the built-ins, so an unusable folder costs the
// user plug-ins but not the rest.
TEST_F(PluginStoreTest, AMissingOrEmptyFolderLeavesTheFiveBuiltinsByName)
{
    makeStore();
    EXPECT_TRUE(QFileInfo(folder).isDir()); // created, with nothing in it
    EXPECT_EQ(namesOf(store->plugins()), builtinNamesInOrder);
    EXPECT_EQ(store->pluginsURL(), QUrl::fromLocalFile(folder));
    for (const PluginDefinition& plugin : store->plugins())
        EXPECT_TRUE(plugin.isBuiltin);

    // A folder that cannot be made (a file stands where its parent would be).
    writeStoreFile(vault.path() + QStringLiteral("/blocked"), "a file");
    folder = vault.path() + QStringLiteral("/blocked/plugins");
    makeStore();
    EXPECT_EQ(namesOf(store->plugins()), builtinNamesInOrder);
}

TEST_F(PluginStoreTest, TheFolderURLIsCleanAndAbsolute)
{
    // The relative URL below is resolved against the working directory, so this has to be set
    // before the store is made.
    ASSERT_TRUE(QDir::setCurrent(vault.path()));
    store = std::make_unique<PluginStore>(QUrl::fromLocalFile(QStringLiteral("./a/../plugins/")), defaults);
    // The expected path starts from the canonical form of the vault, because the system reports
    // the working directory with links resolved, and HOME may itself lead through one. The folder
    // "a" does not exist, so "a/.." must be removed from the path as text.
    EXPECT_EQ(store->pluginsURL(), QUrl::fromLocalFile(QFileInfo(vault.path()).canonicalFilePath() + QStringLiteral("/plugins")));
    // Anything but a local folder holds the built-ins alone and touches no folder.
    store = std::make_unique<PluginStore>(QUrl(QStringLiteral("https://example.com/plugins")), defaults);
    EXPECT_TRUE(store->pluginsURL().isEmpty());
    EXPECT_EQ(namesOf(store->plugins()), builtinNamesInOrder);
}

// Four of the files below are expected in the list. The others each break one condition: a visible
// name, an .md suffix, a place directly in the folder, being a readable regular file, valid UTF-8,
// the size limit, or a front matter block with a text id.
TEST_F(PluginStoreTest, TheScanReadsOnlyVisibleMarkdownPluginFilesAndChangesNothing)
{
    writeStoreFile(pluginPath(QStringLiteral("good.md")), pluginFileText(QStringLiteral("good"), QStringLiteral("Good")));
    // The suffix is matched without regard to case, so this file and Mixed.mD both count.
    writeStoreFile(pluginPath(QStringLiteral("SHOUT.MD")), pluginFileText(QStringLiteral("shout"), QStringLiteral("Shout")));
    writeStoreFile(pluginPath(QStringLiteral("Mixed.mD")), pluginFileText(QStringLiteral("mixed"), QStringLiteral("Mixed")));
    writeStoreFile(pluginPath(QStringLiteral(".hidden.md")), pluginFileText(QStringLiteral("hidden"), QStringLiteral("Hidden")));
    writeStoreFile(pluginPath(QStringLiteral("other.txt")), pluginFileText(QStringLiteral("txt"), QStringLiteral("Text")));
    // The whole name is "md", with no dot before it, so it has no suffix to match.
    writeStoreFile(pluginPath(QStringLiteral("md")), pluginFileText(QStringLiteral("bare"), QStringLiteral("Bare")));
    writeStoreFile(pluginPath(QStringLiteral("sub/inner.md")), pluginFileText(QStringLiteral("inner"), QStringLiteral("Inner")));
    ASSERT_TRUE(QDir().mkpath(pluginPath(QStringLiteral("x.md"))));
    // The byte E9 followed by a newline is not valid UTF-8, so the file is left out although its
    // block is otherwise complete.
    writeStoreFile(pluginPath(QStringLiteral("latin1.md")), "---\nplugin: latin\nname: Caf\xe9\n---\n");
    writeStoreFile(pluginPath(QStringLiteral("no-block.md")), "plugin: loose\nname: Loose\n");
    writeStoreFile(pluginPath(QStringLiteral("no-id.md")), "---\nname: Nameless\n---\n");
    writeStoreFile(pluginPath(QStringLiteral("number-id.md")), "---\nplugin: 42\n---\n");
    // The length is given because the data begins with a zero byte, and a QByteArray made from a
    // plain C string would end there and be empty.
    writeStoreFile(pluginPath(QStringLiteral("binary.md")), QByteArray("\x00\xff\xfe---\x01", 7));
    // Opening a pipe for reading waits for a writer, and there is none. A scan that opened it
    // would hang here, so the type has to be checked before the file is opened.
    ASSERT_EQ(mkfifo(QFile::encodeName(pluginPath(QStringLiteral("pipe.md"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pluginPath(QStringLiteral("nowhere")), pluginPath(QStringLiteral("dangling.md"))));
    {
        // Larger than the index takes, with a valid block in front: skipped unread.
        QFile huge(pluginPath(QStringLiteral("huge.md")));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        huge.write(pluginFileText(QStringLiteral("huge"), QStringLiteral("Huge")));
        // Extends the file to one byte past the limit. The valid block stays in front, so the size
        // is the one thing that can keep this file out of the list.
        ASSERT_TRUE(huge.resize(MarkdownFileIndexer::maxFileSize + 1));
    }
    // A link to a plug-in file elsewhere is an entry of the folder like any other.
    writeStoreFile(outside.path() + QStringLiteral("/real.md"), pluginFileText(QStringLiteral("linked"), QStringLiteral("Linked")));
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/real.md"), pluginPath(QStringLiteral("linked.md"))));
    // Taken once the whole layout is in place and before the store exists, so the comparison at
    // the end covers the scan and nothing else.
    const QMap<QString, QByteArray> before = folderState(folder);

    makeStore();
    // Sorted by the names Good, Linked, Mixed and Shout, which here gives the same order as the
    // ids.
    EXPECT_EQ(userIDs(), (QStringList{QStringLiteral("good"), QStringLiteral("linked"), QStringLiteral("mixed"),
                                      QStringLiteral("shout")}));
    EXPECT_EQ(namesOf(store->plugins()).mid(0, 5), builtinNamesInOrder);
    ASSERT_NE(find(QStringLiteral("linked")), nullptr);
    // The source is the link in the folder, not the file it leads to. Uninstalling relies on that
    // to remove the link and leave the target.
    EXPECT_EQ(find(QStringLiteral("linked"))->sourceURL, QUrl::fromLocalFile(pluginPath(QStringLiteral("linked.md"))));
    EXPECT_EQ(find(QStringLiteral("shout"))->sourceURL, QUrl::fromLocalFile(pluginPath(QStringLiteral("SHOUT.MD"))));
    EXPECT_EQ(folderState(folder), before);
}

TEST_F(PluginStoreTest, AUserFileReplacesTheBuiltinOfItsIdAndTheLaterOfTwoFilesWins)
{
    // Takes the id of a built-in under another file name and another display name, so the
    // replacement can be matched by the id alone.
    writeStoreFile(pluginPath(QStringLiteral("tasks.md")), pluginFileText(QStringLiteral("builtin.tasks"), QStringLiteral("My Tasks")));
    writeStoreFile(pluginPath(QStringLiteral("one.md")), pluginFileText(QStringLiteral("twin"), QStringLiteral("From one")));
    writeStoreFile(pluginPath(QStringLiteral("two.md")), pluginFileText(QStringLiteral("twin"), QStringLiteral("From two")));
    makeStore();

    // The built-in named Tasks is gone from the leading group. Its replacement counts as a user
    // plug-in and is sorted among those.
    EXPECT_EQ(namesOf(store->plugins()).mid(0, 4),
              (QStringList{QStringLiteral("Board"), QStringLiteral("Daily Notes"), QStringLiteral("Kanban Board"),
                           QStringLiteral("Recent Notes")}));
    const PluginDefinition* tasks = find(QStringLiteral("builtin.tasks"));
    ASSERT_NE(tasks, nullptr);
    EXPECT_FALSE(tasks->isBuiltin);
    EXPECT_EQ(tasks->name, QStringLiteral("My Tasks"));
    EXPECT_EQ(store->plugins().size(), 6u); // four built-ins, the replacement, one twin

    // The listing's own order decides between the twins: the later one stays.
    const QStringList listed = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // An unsorted listing has no fixed order across file systems, so the expected winner is worked
    // out at run time. With one.md at index 0 and two.md at index 2 this is true, and "From two"
    // is expected.
    const bool twoIsLater = listed.indexOf(QStringLiteral("two.md")) > listed.indexOf(QStringLiteral("one.md"));
    const PluginDefinition* twin = find(QStringLiteral("twin"));
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->name, twoIsLater ? QStringLiteral("From two") : QStringLiteral("From one"));
}

// A file that gives no plug-in and a file whose id a later one takes are left
// out with one log line each, however often the folder is scanned again.
TEST_F(PluginStoreTest, EveryFileLeftOutIsLoggedOnce)
{
    // Each file here is left out for its own reason: bad encoding, no front matter block, no id, a
    // folder in place of a file, and an id shared by two files.
    writeStoreFile(pluginPath(QStringLiteral("latin1.md")), "---\nplugin: latin\nname: Caf\xe9\n---\n");
    writeStoreFile(pluginPath(QStringLiteral("zeroed.md")), QByteArray(512, '\0'));
    writeStoreFile(pluginPath(QStringLiteral("no-id.md")), "---\nname: Nameless\n---\n");
    ASSERT_TRUE(QDir().mkpath(pluginPath(QStringLiteral("folder.md"))));
    writeStoreFile(pluginPath(QStringLiteral("one.md")), pluginFileText(QStringLiteral("twin"), QStringLiteral("One")));
    writeStoreFile(pluginPath(QStringLiteral("two.md")), pluginFileText(QStringLiteral("twin"), QStringLiteral("Two")));
    // The log is shared by the whole process and may hold lines from earlier tests. It must be
    // emptied before the store is made, because construction already scans and logs.
    LogStore::shared().clear();

    // Construction scans once and the explicit call scans again, so a store that logged on each
    // scan would give two lines per file.
    makeStore();
    store->scan();

    const PluginDefinition* twin = find(QStringLiteral("twin"));
    ASSERT_NE(twin, nullptr);
    // Either twin may win, depending on the listing order, so the one that lost is found from the
    // name of the one that is listed.
    const QString leftOutTwin = twin->name == QStringLiteral("One") ? QStringLiteral("two.md") : QStringLiteral("one.md");
    QCoreApplication::processEvents(); // lines reach the list on a turn of the event loop
    const QList<LogEntry> entries = LogStore::shared().entries();
    for (const QString& name : {QStringLiteral("latin1.md"), QStringLiteral("zeroed.md"), QStringLiteral("no-id.md"),
                                QStringLiteral("folder.md"), leftOutTwin}) {
        // Matching on the full path keeps one file's line from being counted for another, and the
        // category leaves out lines written by other parts of the program.
        const auto lines = std::count_if(entries.cbegin(), entries.cend(), [&](const LogEntry& entry) {
            return entry.message.contains(pluginPath(name)) && entry.category == QStringLiteral("plugins");
        });
        EXPECT_EQ(lines, 1) << name.toStdString();
    }
}

// The names are written in an order far from the expected one, so neither the file names nor the
// order of writing can give the right result by accident.
TEST_F(PluginStoreTest, UserPluginsFollowTheBuiltinsInCodePointOrderOfComposedNames)
{
    const QStringList names{
        QStringLiteral("\U0001F600 Smile"), // beyond U+FFFF: after U+FF21, though its UTF-16 units are smaller
        QStringLiteral("\uFF21 Wide"),
        QStringLiteral("A\u0301bd"), // decomposed: sorts as the composed U+00C1
        QStringLiteral("\u00C1bc"),
        QStringLiteral("alpha"),
        QStringLiteral("Zed"),
        QStringLiteral("Alpha"),
        QStringLiteral("Aardvark"), // before every built-in's name, still after them all
    };
    for (qsizetype i = 0; i < names.size(); ++i)
        writeStoreFile(pluginPath(QStringLiteral("p%1.md").arg(i)), pluginFileText(QStringLiteral("p%1").arg(i), names[i]));
    makeStore();

    const QStringList expected = builtinNamesInOrder
        + QStringList{QStringLiteral("Aardvark"), QStringLiteral("Alpha"), QStringLiteral("Zed"), QStringLiteral("alpha"),
                      QStringLiteral("\u00C1bc"), QStringLiteral("A\u0301bd"), QStringLiteral("\uFF21 Wide"),
                      QStringLiteral("\U0001F600 Smile")};
    EXPECT_EQ(namesOf(store->plugins()), expected);
}

TEST_F(PluginStoreTest, EachScanIsOneAnnouncement)
{
    makeStore();
    // Attached after construction, so the first scan is not counted and the expected count of one
    // belongs to the explicit scan() alone.
    QSignalSpy changes(store.get(), &PluginStore::pluginsChanged);
    writeStoreFile(pluginPath(QStringLiteral("late.md")), pluginFileText(QStringLiteral("late"), QStringLiteral("Late")));
    store->scan();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(userIDs(), QStringList{QStringLiteral("late")});
}

TEST_F(PluginStoreTest, TheDisabledSetSurvivesARestart)
{
    makeStore();
    const PluginDefinition tasks = BuiltinPlugins::tasks();
    QSignalSpy disabledChanges(store.get(), &PluginStore::disabledPluginIDsChanged);
    // Called twice on purpose: the second call finds the id already in the set and must not emit
    // the signal again.
    store->setEnabled(tasks, false);
    store->setEnabled(tasks, false);
    // An id that no listed plug-in has. The disabled set must accept and keep it, so the set
    // cannot be trimmed to what is installed.
    PluginDefinition ghost;
    ghost.id = QStringLiteral("not.installed");
    store->setEnabled(ghost, false);
    EXPECT_EQ(disabledChanges.count(), 2); // the second disabling changed nothing
    EXPECT_FALSE(store->isEnabled(tasks));
    // Five built-ins less the disabled one. The ghost does not lower the count, because it was
    // never in the list.
    EXPECT_EQ(idsOf(store->enabledPlugins()).size(), 4);
    EXPECT_FALSE(idsOf(store->enabledPlugins()).contains(tasks.id));

    // As a new process would: every handle gone, the domain read afresh by
    // settings of its own.
    store.reset();
    defaults.reset();
    // A second registry holds nothing cached by the first, so what it returns must have come from
    // storage.
    UserDefaultsRegistry later;
    defaults = UserDefaults::suite(later, suiteName).defaults;
    makeStore();
    EXPECT_EQ(store->disabledPluginIDs(), (QSet<QString>{tasks.id, ghost.id}));
    EXPECT_FALSE(store->isEnabled(tasks));

    store->setEnabled(tasks, true);
    EXPECT_TRUE(store->isEnabled(tasks));
    // Enabling takes out just the id it was given. The id of the absent plug-in stays in the
    // stored list.
    EXPECT_EQ(defaults->object(PluginStore::disabledPluginIDsKey), QVariant(QVariantList{ghost.id}));
}

TEST_F(PluginStoreTest, AStoredValueOfAnotherKindReadsEmptyAndIsOverwritten)
{
    // None of these is a flat list of strings. The list that mixes a string with a number shows
    // that one wrong element makes the whole value read as empty, so the good id beside it is not
    // kept.
    const std::vector<QVariant> stored{
        QStringLiteral("builtin.tasks"),
        qint64(1),
        true,
        QVariantMap{{QStringLiteral("builtin.tasks"), true}},
        QVariantList{QStringLiteral("builtin.tasks"), qint64(1)},
        QVariantList{QVariant(QVariantList{QStringLiteral("builtin.tasks")})}, // a list inside the list
    };
    for (const QVariant& value : stored) {
        // Stored before the store is made, so that each pass has a new store read the bad value
        // from the defaults.
        ASSERT_TRUE(defaults->set(PluginStore::disabledPluginIDsKey, value));
        makeStore();
        EXPECT_TRUE(store->disabledPluginIDs().isEmpty()) << shownText(value.toString());
        store->setEnabled(BuiltinPlugins::recent(), true); // enabling what is enabled still writes
        // The write replaces the bad value with a proper empty list, so nothing of the old value
        // is merged in or left behind.
        EXPECT_EQ(defaults->object(PluginStore::disabledPluginIDsKey), QVariant(QVariantList{}));
    }
    // Two equal ids in the stored list become one: a, b, a reads as the set of a and b.
    ASSERT_TRUE(defaults->set(PluginStore::disabledPluginIDsKey,
                              QVariantList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}));
    makeStore();
    EXPECT_EQ(store->disabledPluginIDs(), (QSet<QString>{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(PluginStoreTest, InstallCopiesTheBytesUnchangedAndYieldsTheScannedDefinition)
{
    // A byte order mark and CRLF line ends: both must be accepted when the block is read, and both
    // must survive the copy. An install that went through decoded text and wrote it out again
    // could lose them.
    const QByteArray crlf = "\xef\xbb\xbf---\r\nplugin: fresh\r\nname: Fresh\r\n---\r\n# Fresh\r\n";
    writeStoreFile(outside.path() + QStringLiteral("/fresh.md"), crlf);
    makeStore();
    QSignalSpy changes(store.get(), &PluginStore::pluginsChanged);

    const std::optional<PluginDefinition> installed = store->install(QUrl::fromLocalFile(outside.path() + QStringLiteral("/fresh.md")));
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->id, QStringLiteral("fresh"));
    // The definition refers to the copy in the plug-ins folder, not to the file that was chosen
    // for installing.
    EXPECT_EQ(installed->sourceURL, QUrl::fromLocalFile(pluginPath(QStringLiteral("fresh.md"))));
    EXPECT_EQ(readStoreFile(pluginPath(QStringLiteral("fresh.md"))), crlf);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(userIDs(), QStringList{QStringLiteral("fresh")});

    // A built-in's id is installed as a file of its own that replaces the built-in.
    writeStoreFile(outside.path() + QStringLiteral("/my-board.md"), pluginFileText(QStringLiteral("builtin.kanban"), QStringLiteral("Mine")));
    const std::optional<PluginDefinition> board = store->install(QUrl::fromLocalFile(outside.path() + QStringLiteral("/my-board.md")));
    ASSERT_TRUE(board);
    EXPECT_FALSE(board->isBuiltin);
    EXPECT_TRUE(QFileInfo::exists(pluginPath(QStringLiteral("my-board.md"))));
    // Four remaining built-ins, the replacement for the fifth, and "fresh" from the first install.
    EXPECT_EQ(store->plugins().size(), 6u);
}

// An update is recognised by the id inside the file. The installed file keeps its name and takes
// the new bytes, even though the source has another name, so one id does not end up in two files.
TEST_F(PluginStoreTest, InstallOverAnInstalledIdRewritesThatFileOnly)
{
    writeStoreFile(pluginPath(QStringLiteral("old name.md")), pluginFileText(QStringLiteral("same"), QStringLiteral("Old"), QStringLiteral("1")));
    const QByteArray update = pluginFileText(QStringLiteral("same"), QStringLiteral("New"), QStringLiteral("2"));
    writeStoreFile(outside.path() + QStringLiteral("/new name.md"), update);
    makeStore();

    const std::optional<PluginDefinition> installed = store->install(QUrl::fromLocalFile(outside.path() + QStringLiteral("/new name.md")));
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->name, QStringLiteral("New"));
    EXPECT_EQ(installed->version, QStringLiteral("2"));
    EXPECT_EQ(installed->sourceURL, QUrl::fromLocalFile(pluginPath(QStringLiteral("old name.md"))));
    EXPECT_EQ(readStoreFile(pluginPath(QStringLiteral("old name.md"))), update);
    // Hidden entries are listed as well, so a temporary file left behind by the rewrite would make
    // this fail.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("old name.md")});
}

// A name already in use is passed over, and a number is added starting at 2. "shared.md" is taken,
// so the new file becomes "shared 2.md". "draft.md" and "draft 2.md" are both taken, so the next
// becomes "draft 3.md".
TEST_F(PluginStoreTest, InstallNeverReplacesAFileOfAnotherPluginOrOneBeingWritten)
{
    const QByteArray first = pluginFileText(QStringLiteral("first"), QStringLiteral("First"));
    // The block has no closing line, so this file gives no plug-in and no id. It still occupies
    // its name and must not be overwritten, as someone may be in the middle of writing it.
    const QByteArray draft = "---\nplugin: half-writ";
    writeStoreFile(pluginPath(QStringLiteral("shared.md")), first);
    writeStoreFile(pluginPath(QStringLiteral("draft.md")), draft);
    writeStoreFile(pluginPath(QStringLiteral("draft 2.md")), draft);
    writeStoreFile(outside.path() + QStringLiteral("/shared.md"), pluginFileText(QStringLiteral("second"), QStringLiteral("Second")));
    writeStoreFile(outside.path() + QStringLiteral("/draft.md"), pluginFileText(QStringLiteral("third"), QStringLiteral("Third")));
    makeStore();

    const std::optional<PluginDefinition> second = store->install(QUrl::fromLocalFile(outside.path() + QStringLiteral("/shared.md")));
    const std::optional<PluginDefinition> third = store->install(QUrl::fromLocalFile(outside.path() + QStringLiteral("/draft.md")));
    ASSERT_TRUE(second && third);
    EXPECT_EQ(second->sourceURL, QUrl::fromLocalFile(pluginPath(QStringLiteral("shared 2.md"))));
    EXPECT_EQ(third->sourceURL, QUrl::fromLocalFile(pluginPath(QStringLiteral("draft 3.md"))));
    EXPECT_EQ(readStoreFile(pluginPath(QStringLiteral("shared.md"))), first);
    EXPECT_EQ(readStoreFile(pluginPath(QStringLiteral("draft.md"))), draft);
    EXPECT_EQ(readStoreFile(pluginPath(QStringLiteral("draft 2.md"))), draft);
    EXPECT_EQ(userIDs(), (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
}

TEST_F(PluginStoreTest, AnUpdateNeverWritesThroughALinkLeadingOut)
{
    const QByteArray original = pluginFileText(QStringLiteral("linked"), QStringLiteral("Linked"), QStringLiteral("1"));
    writeStoreFile(outside.path() + QStringLiteral("/real.md"), original);
    // The folder has to exist before the link is made, since QFile::link() does not create it and
    // no store has run yet.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/real.md"), pluginPath(QStringLiteral("linked.md"))));
    // Shares its id with the linked plug-in, so install() meets it as an update. Writing to the
    // installed path as usual would follow the link and change real.md.
    const QByteArray update = pluginFileText(QStringLiteral("linked"), QStringLiteral("Linked"), QStringLiteral("2"));
    writeStoreFile(outside.path() + QStringLiteral("/update.md"), update);
    makeStore();
    ASSERT_NE(find(QStringLiteral("linked")), nullptr);

    // Written as a new file instead; the link and its target stay as they were.
    EXPECT_TRUE(store->install(QUrl::fromLocalFile(outside.path() + QStringLiteral("/update.md"))));
    EXPECT_EQ(readStoreFile(outside.path() + QStringLiteral("/real.md")), original);
    EXPECT_EQ(QFileInfo(pluginPath(QStringLiteral("linked.md"))).symLinkTarget(), outside.path() + QStringLiteral("/real.md"));
    EXPECT_EQ(readStoreFile(pluginPath(QStringLiteral("update.md"))), update);
}

// The copy keeps the source's file name, and the scan passes over names without the .md suffix. So
// the file is on disk, yet there is no scanned definition to return, and an empty result does not
// prove that nothing was written.
TEST_F(PluginStoreTest, InstallOfATextFileWritesItButYieldsNothing)
{
    const QByteArray text = pluginFileText(QStringLiteral("txt"), QStringLiteral("Text"));
    writeStoreFile(outside.path() + QStringLiteral("/plugin.txt"), text);
    makeStore();
    EXPECT_FALSE(store->install(QUrl::fromLocalFile(outside.path() + QStringLiteral("/plugin.txt"))));
    EXPECT_EQ(readStoreFile(pluginPath(QStringLiteral("plugin.txt"))), text);
    EXPECT_TRUE(userIDs().isEmpty());
}

TEST_F(PluginStoreTest, InstallOfWhatIsNoPluginWritesNothing)
{
    writeStoreFile(outside.path() + QStringLiteral("/no-block.md"), "plugin: loose\n");
    writeStoreFile(outside.path() + QStringLiteral("/no-id.md"), "---\nname: Nameless\n---\n");
    writeStoreFile(outside.path() + QStringLiteral("/latin1.md"), "---\nplugin: latin\nname: Caf\xe9\n---\n");
    // Complete and valid apart from the leading dot, so the name alone is the reason to refuse it.
    writeStoreFile(outside.path() + QStringLiteral("/.hidden.md"), pluginFileText(QStringLiteral("hidden"), QStringLiteral("Hidden")));
    ASSERT_TRUE(QDir().mkpath(outside.path() + QStringLiteral("/folder.md")));
    // As in the scan, opening this would wait for a writer, so install() has to turn it down by
    // its type.
    ASSERT_EQ(mkfifo(QFile::encodeName(outside.path() + QStringLiteral("/pipe.md")).constData(), 0600), 0);
    makeStore();
    const QMap<QString, QByteArray> before = folderState(folder);
    QSignalSpy changes(store.get(), &PluginStore::pluginsChanged);

    // Covers unusable contents, a hidden name, a folder, a pipe, a path where nothing exists, a
    // URL that is not local and an empty URL. Each must give an empty result.
    const std::vector<QUrl> sources{
        QUrl::fromLocalFile(outside.path() + QStringLiteral("/no-block.md")),
        QUrl::fromLocalFile(outside.path() + QStringLiteral("/no-id.md")),
        QUrl::fromLocalFile(outside.path() + QStringLiteral("/latin1.md")),
        QUrl::fromLocalFile(outside.path() + QStringLiteral("/.hidden.md")),
        QUrl::fromLocalFile(outside.path() + QStringLiteral("/folder.md")),
        QUrl::fromLocalFile(outside.path() + QStringLiteral("/pipe.md")),
        QUrl::fromLocalFile(outside.path() + QStringLiteral("/missing.md")),
        QUrl(QStringLiteral("https://example.com/plugin.md")),
        QUrl(),
    };
    for (const QUrl& sourceURL : sources)
        EXPECT_FALSE(store->install(sourceURL)) << shownText(sourceURL.toString());
    // A refused install must not announce a change either, so listeners are not made to refresh
    // for nothing.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(folderState(folder), before);
}

TEST_F(PluginStoreTest, UninstallMovesTheFileToTheTrashAndKeepsItsDisabledID)
{
    writeStoreFile(pluginPath(QStringLiteral("gone.md")), pluginFileText(QStringLiteral("gone"), QStringLiteral("Gone")));
    makeStore();
    // A copy, because the entry leaves the list during the uninstall and the definition is the
    // argument of that very call.
    const PluginDefinition gone = *find(QStringLiteral("gone"));
    store->setEnabled(gone, false);

    store->uninstall(gone);
    EXPECT_FALSE(QFileInfo::exists(pluginPath(QStringLiteral("gone.md"))));
    // The home trash keeps the trashed items in its "files" folder. Finding the same bytes there
    // shows that the file was moved and not deleted.
    EXPECT_EQ(readStoreFile(Trash::homeTrashPath() + QStringLiteral("/files/gone.md")),
              pluginFileText(QStringLiteral("gone"), QStringLiteral("Gone")));
    EXPECT_EQ(find(QStringLiteral("gone")), nullptr);
    EXPECT_EQ(namesOf(store->plugins()), builtinNamesInOrder);
    // The disabled set is kept by id and is independent of the list, so removing the file changes
    // neither the set in memory nor the stored one.
    EXPECT_TRUE(store->disabledPluginIDs().contains(QStringLiteral("gone")));
    EXPECT_EQ(defaults->object(PluginStore::disabledPluginIDsKey), QVariant(QVariantList{QStringLiteral("gone")}));
}

TEST_F(PluginStoreTest, UninstallingALinkedPluginTrashesTheLinkNotItsTarget)
{
    const QByteArray original = pluginFileText(QStringLiteral("linked"), QStringLiteral("Linked"));
    writeStoreFile(outside.path() + QStringLiteral("/real.md"), original);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/real.md"), pluginPath(QStringLiteral("linked.md"))));
    makeStore();
    ASSERT_NE(find(QStringLiteral("linked")), nullptr);

    store->uninstall(*find(QStringLiteral("linked")));
    // Asks about the link itself. exists() would look through it and answer for the target
    // instead.
    EXPECT_FALSE(QFileInfo(pluginPath(QStringLiteral("linked.md"))).isSymLink());
    EXPECT_EQ(readStoreFile(outside.path() + QStringLiteral("/real.md")), original);
    EXPECT_EQ(find(QStringLiteral("linked")), nullptr);
}

// An uninstall must concern a user file inside the plug-ins folder. A built-in has no such file,
// and a definition can carry any path, so the location has to be checked against the folder
// itself.
TEST_F(PluginStoreTest, UninstallLeavesBuiltinsAndFilesOutsideTheFolderAlone)
{
    writeStoreFile(outside.path() + QStringLiteral("/elsewhere.md"), pluginFileText(QStringLiteral("elsewhere"), QStringLiteral("Elsewhere")));
    makeStore();
    QSignalSpy changes(store.get(), &PluginStore::pluginsChanged);
    store->uninstall(BuiltinPlugins::tasks());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(namesOf(store->plugins()), builtinNamesInOrder);

    // Definitions handed in from elsewhere: a file outside, and one reached by climbing out.
    PluginDefinition stray;
    stray.id = QStringLiteral("elsewhere");
    // The second path begins with the folder's own path but resolves outside: two steps up from
    // vault/plugins is HOME, where `outside` lies. A comparison of leading text would let it
    // through, so the path has to be cleaned before it is compared.
    for (const QString& path : {outside.path() + QStringLiteral("/elsewhere.md"),
                                folder + QStringLiteral("/../../") + QFileInfo(outside.path()).fileName() + QStringLiteral("/elsewhere.md")}) {
        stray.sourceURL = QUrl::fromLocalFile(path);
        store->uninstall(stray);
        EXPECT_TRUE(QFileInfo::exists(outside.path() + QStringLiteral("/elsewhere.md"))) << shownText(path);
    }
    QCoreApplication::processEvents(); // the log appends on the next turn
    const QList<LogEntry> entries = LogStore::shared().entries();
    ASSERT_FALSE(entries.isEmpty());
    // The refusal must leave a trace: the newest log line is a warning in the store's category.
    EXPECT_EQ(entries.last().category, QStringLiteral("plugins"));
    EXPECT_EQ(entries.last().level, LogEntry::Level::warning);
}

TEST_F(PluginStoreTest, AFileTheTrashRefusesStaysAndComesBackWithAWarning)
{
    writeStoreFile(pluginPath(QStringLiteral("kept.md")), pluginFileText(QStringLiteral("kept"), QStringLiteral("Kept")));
    makeStore();
    // A file where the trash folder should be: the trash cannot take anything.
    const QString trash = Trash::homeTrashPath();
    // Clears the path so that a file can take the folder's place. The call also succeeds when no
    // trash folder exists yet.
    ASSERT_TRUE(QDir(trash).removeRecursively());
    writeStoreFile(trash, "not a folder");

    store->uninstall(*find(QStringLiteral("kept")));
    // The blocking file is removed before the results are checked, so a failing check further down
    // cannot leave the trash unusable for later tests.
    ASSERT_TRUE(QFile::remove(trash));
    EXPECT_EQ(readStoreFile(pluginPath(QStringLiteral("kept.md"))), pluginFileText(QStringLiteral("kept"), QStringLiteral("Kept")));
    // A file still in the folder must also still be in the list, or the two would disagree until
    // the next scan.
    EXPECT_NE(find(QStringLiteral("kept")), nullptr);
    QCoreApplication::processEvents();
    const QList<LogEntry> entries = LogStore::shared().entries();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.last().category, QStringLiteral("plugins"));
    EXPECT_EQ(entries.last().level, LogEntry::Level::warning);
    EXPECT_TRUE(entries.last().message.contains(pluginPath(QStringLiteral("kept.md")))) << shownText(entries.last().message);
}

// Reloading looks up the entry by the id it is given, reads that entry's file again and puts the
// result in the same place in the list. The file may have changed its id in the meantime, as it
// does here from b to z.
TEST_F(PluginStoreTest, ReloadReplacesByThePassedInIDWithoutSortingOrScanning)
{
    writeStoreFile(pluginPath(QStringLiteral("b.md")), pluginFileText(QStringLiteral("b"), QStringLiteral("Bee")));
    writeStoreFile(pluginPath(QStringLiteral("c.md")), pluginFileText(QStringLiteral("c"), QStringLiteral("Cee")));
    makeStore();
    // Copied before the file is rewritten, so it still carries the old id b, by which the entry
    // has to be found.
    const PluginDefinition bee = *find(QStringLiteral("b"));
    writeStoreFile(pluginPath(QStringLiteral("b.md")), pluginFileText(QStringLiteral("z"), QStringLiteral("Zulu")));
    writeStoreFile(pluginPath(QStringLiteral("new.md")), pluginFileText(QStringLiteral("new"), QStringLiteral("New")));
    QSignalSpy changes(store.get(), &PluginStore::pluginsChanged);

    store->reload(bee);
    EXPECT_EQ(changes.count(), 1);
    // After the five built-ins, Zulu stands in Bee's place ahead of Cee, so the list was not
    // sorted again. The file new.md is absent, so the folder was not scanned.
    EXPECT_EQ(idsOf(store->plugins()).mid(5), (QStringList{QStringLiteral("z"), QStringLiteral("c")}));
    EXPECT_EQ(store->plugins()[5].name, QStringLiteral("Zulu"));

    // Nothing changes: a built-in, an id no longer listed, a file gone, a file no plug-in.
    store->reload(BuiltinPlugins::tasks());
    // The file b.md still exists and is valid, but its entry now has the id z, so the id b finds
    // nothing to replace.
    store->reload(bee);
    const PluginDefinition cee = *find(QStringLiteral("c"));
    writeStoreFile(pluginPath(QStringLiteral("c.md")), "no block");
    store->reload(cee);
    ASSERT_TRUE(QFile::remove(pluginPath(QStringLiteral("c.md"))));
    store->reload(cee);
    // The count stays at the one from the successful reload, and the entry c remains listed even
    // though its file has first become unusable and then disappeared.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(idsOf(store->plugins()).mid(5), (QStringList{QStringLiteral("z"), QStringLiteral("c")}));
}

// One row of the table: `schema` is the input, `what` labels a failure, and the remaining fields
// are the expected parts of the query.
struct QueryCase {
    const char* what;
    PluginSchema schema;
    // Without a value the query has no source at all, which is not the same as a source that is
    // present but empty.
    std::optional<QString> source;
    QList<QueryPredicate> predicates;
    QList<QuerySort> sort;
    std::optional<QString> groupBy;
};

// The type becomes an equality test on the field "type", and the where clause an existence test
// that follows it. The source, the sorts with their direction flags and the grouping are carried
// over as they are.
TEST(PluginStoreQuery, SchemasGiveTheirQueries)
{
    const QString due = QStringLiteral("due");
    const std::vector<QueryCase> cases{
        {"type, where, two sorts and a grouping",
         {QStringLiteral("task"), std::nullopt, due, {}, {{due, true}, {QStringLiteral("priority"), false}}, QStringLiteral("status")},
         std::nullopt,
         {QueryPredicate::equals(QStringLiteral("type"), FrontMatterValue::fromString(QStringLiteral("task"))),
          QueryPredicate::exists(due)},
         {QuerySort{due, true}, QuerySort{QStringLiteral("priority"), false}},
         QStringLiteral("status")},
        {"nothing at all", {}, std::nullopt, {}, {}, std::nullopt},
        {"a source and an empty where clause",
         {QString(), QStringLiteral("Projects/Active"), QString(), {}, {}, std::nullopt},
         QStringLiteral("Projects/Active"),
         {QueryPredicate::exists(QString())},
         {},
         std::nullopt},
        {"a where clause is a field name, not an expression",
         {QStringLiteral("book"), QString(), QStringLiteral("rating > 3"), {}, {}, std::nullopt},
         QString(),
         {QueryPredicate::equals(QStringLiteral("type"), FrontMatterValue::fromString(QStringLiteral("book"))),
          QueryPredicate::exists(QStringLiteral("rating > 3"))},
         {},
         std::nullopt},
    };
    for (const QueryCase& row : cases) {
        // Just the schema is filled in, so the expected query cannot depend on the id, the name or
        // the source of the plug-in.
        PluginDefinition plugin;
        plugin.schema = row.schema;
        const MarkdownQuery query = PluginStore::buildQuery(plugin);
        EXPECT_EQ(query.source, row.source) << row.what;
        EXPECT_EQ(query.absoluteSource, std::nullopt) << row.what;
        EXPECT_EQ(query.predicates, row.predicates) << row.what;
        EXPECT_EQ(query.sort, row.sort) << row.what;
        // The grouping in the query is a structure, so it is reduced to its field name, or to no
        // value, before it is compared with the row.
        EXPECT_EQ(query.groupBy ? std::optional<QString>(query.groupBy->field) : std::nullopt, row.groupBy) << row.what;
        EXPECT_EQ(query.limit, std::nullopt) << row.what;
        // The absolute source, the limit and the body scan have no expected value in the table: in
        // all rows they must stay unset or off.
        EXPECT_FALSE(query.scanBody) << row.what;
    }
}

// Runs the real built-in definition through buildQuery(), so a change to its schema that altered
// the card type, the sort or the grouping would show here.
TEST(PluginStoreQuery, TheCardBoardBuiltinGroupsItsCardsByStatus)
{
    const MarkdownQuery query = PluginStore::buildQuery(BuiltinPlugins::kanban());
    EXPECT_EQ(query.predicates,
              (QList<QueryPredicate>{QueryPredicate::equals(QStringLiteral("type"), FrontMatterValue::fromString(QStringLiteral("kanban-card")))}));
    EXPECT_EQ(query.sort, (QList<QuerySort>{QuerySort{QStringLiteral("priority"), true}}));
    // Has to be an ASSERT: the next line reads through the optional, which must hold a value by
    // then.
    ASSERT_TRUE(query.groupBy);
    EXPECT_EQ(query.groupBy->field, QStringLiteral("status"));
}

} // namespace
