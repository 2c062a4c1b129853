/*
 * Tests the snapshot store on real files. pathMap.json maps a note's key to an identifier, and the
 * folder of that identifier holds manifest.json and a snapshots folder with the texts. Tests
 * capture through the fixture's store, then compare its answers with what lies on disk. The clock
 * is a shared counter that the tests move by hand, which makes timestamps and file names
 * predictable. Damage is made by writing those files directly, and dropping the current store
 * makes the next call start a new one that has to read them. Thinning and a run with several
 * threads come last.
 */
#include "MirelNotesCore/History/RevisionPathMap.h"
#include "MirelNotesCore/History/RevisionStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A file that cannot be opened reads as empty bytes, so to the caller a missing file and an empty
// one look alike.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT returns from this helper but not from the calling test, which goes on although
// it is already marked as failed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList entriesOf(const QString& folder)
{
    // Hidden and System are included so that dot files and broken links show up in a comparison
    // too. Sorting by name makes the list comparable with a literal one.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

QString newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

DiffLine added(const QString& text) { return {DiffLine::Kind::added, text}; }

// A store over the data folder of the test's private XDG_DATA_HOME, with a clock
// the test sets; `tick` seconds pass at every reading.
class RevisionStoreSnapshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        vault = temp.path() + "/Vault";
        ASSERT_TRUE(QDir().mkpath(vault + "/sub"));
        // A quarter of a second is exact in binary, so the fraction of a timestamp can be checked
        // without rounding trouble.
        setClock("2026-04-02T14:30:00.250Z");
    }

    // Built on first use and again after current.reset(), so a test can lay out files beforehand
    // or act like a restarted program.
    RevisionStore& store()
    {
        if (!current) {
            current = std::make_unique<RevisionStore>(folder, [clock = clockMillis, tick = tickMillis] {
                // fetch_add returns the old value and then moves the clock, so a tick shows from
                // the next reading on. With the default tick of 0 time stands still, and being
                // atomic it gives concurrent readers separate times when the tick is not 0.
                return QDateTime::fromMSecsSinceEpoch(clock->fetch_add(*tick), Qt::UTC);
            });
        }
        return *current;
    }

    void setClock(const char* iso) { *clockMillis = QDateTime::fromString(iso, Qt::ISODate).toMSecsSinceEpoch(); }
    void advanceClock(qint64 seconds) { *clockMillis += seconds * 1000; }
    QString note(const QString& relative) const { return vault + '/' + relative; }

    // Asks for the list straight after the capture, without waiting for queued work, so the tests
    // rely on snapshots() already including it.
    QList<Snapshot> capture(const QString& relative, const QString& text, const QString& trigger = "save")
    {
        store().captureSnapshot(note(relative), text, vault, trigger);
        return store().snapshots(note(relative), vault);
    }
    std::optional<QString> contentOf(const QString& relative, const Snapshot& snapshot)
    {
        return store().content(snapshot, note(relative), vault);
    }

    QMap<QString, QString> pathMapOnDisk() const
    {
        // A missing or undecodable map becomes an empty one here, so idOf then returns an empty
        // text.
        return RevisionPathMap::decode(readFile(folder + "/pathMap.json")).value_or(QMap<QString, QString>());
    }
    QString idOf(const QString& key) const { return pathMapOnDisk().value(key); }
    QString manifestFile(const QString& id) const { return folder + '/' + id + "/manifest.json"; }
    QString snapshotFile(const QString& id, const QString& filename) const
    {
        return folder + '/' + id + "/snapshots/" + filename;
    }
    std::optional<FileManifest> manifestOnDisk(const QString& id) const
    {
        return FileManifest::decode(readFile(manifestFile(id)));
    }
    // Lays out a note's history by hand, as another program might have left it.
    void plant(const QString& key, const QString& id, const QList<Snapshot>& snapshots)
    {
        // Starts from the map already on disk, so several notes can be planted one after another.
        QMap<QString, QString> map = pathMapOnDisk();
        map.insert(key, id);
        writeFile(folder + "/pathMap.json", RevisionPathMap::encode(map));
        writeFile(manifestFile(id), FileManifest{id, key, snapshots}.encoded());
        // The planted text is 44 bytes long, 8 for the prefix and 36 for the id, whatever byteSize
        // says. Such entries serve for counting files, not for reading their text back.
        for (const Snapshot& snapshot : snapshots)
            writeFile(snapshotFile(id, snapshot.filename), "text of " + snapshot.id.toUtf8());
    }

    // Declared first and so destroyed last: the store is gone before the vault's folder is
    // removed.
    QTemporaryDir temp;
    QString vault;
    // Worked out while the fixture is being built, so XDG_DATA_HOME has to be set by then.
    const QString folder = RevisionStore::defaultFolder(false);
    const std::shared_ptr<std::atomic<qint64>> clockMillis = std::make_shared<std::atomic<qint64>>(0);
    const std::shared_ptr<std::atomic<qint64>> tickMillis = std::make_shared<std::atomic<qint64>>(0);
    std::unique_ptr<RevisionStore> current;
};

TEST_F(RevisionStoreSnapshots, FolderFollowsDeveloperMode)
{
    const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    EXPECT_EQ(RevisionStore::defaultFolder(false), data + "/MirelNotes/revisions");
    EXPECT_EQ(RevisionStore::defaultFolder(true), data + "/MirelNotes-Dev/revisions");
}

TEST_F(RevisionStoreSnapshots, FirstCaptureCreatesMapFoldersManifestAndText)
{
    const QList<Snapshot> list = capture("sub/note.md", "\u00e9", SnapshotTrigger::tabSwitch);
    ASSERT_EQ(list.size(), 1);
    const Snapshot& snapshot = list[0];
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(snapshot.id)
                    .hasMatch());
    // Timestamp 0 is Unix second 978,307,200, so 1,775,140,200.25 becomes 796,833,000.25. The file
    // name below uses the whole Unix seconds instead and drops the fraction.
    EXPECT_DOUBLE_EQ(snapshot.timestamp, 1'775'140'200.25 - 978'307'200);
    EXPECT_EQ(snapshot.filename, "1775140200.md");
    // One character but two bytes in UTF-8, C3 A9: the size counts bytes.
    EXPECT_EQ(snapshot.byteSize, 2);
    EXPECT_EQ(snapshot.trigger, "tabSwitch");

    const QMap<QString, QString> map = pathMapOnDisk();
    ASSERT_EQ(map.keys(), QStringList{"sub/note.md"});
    const QString id = map.value("sub/note.md");
    EXPECT_EQ(manifestOnDisk(id), (FileManifest{id, "sub/note.md", list}));
    EXPECT_FALSE(readFile(manifestFile(id)).contains('\n'));
    EXPECT_EQ(readFile(snapshotFile(id, snapshot.filename)), QByteArray("\xc3\xa9"));
    EXPECT_EQ(contentOf("sub/note.md", snapshot), "\u00e9");

    // A new store reads the same history back.
    current.reset();
    EXPECT_EQ(store().snapshots(note("sub/note.md"), vault), list);
}

TEST_F(RevisionStoreSnapshots, SameTextIsSkippedWhateverTheTrigger)
{
    ASSERT_EQ(capture("a.md", "one").size(), 1);
    for (const QString& trigger : {SnapshotTrigger::save, SnapshotTrigger::tabSwitch, SnapshotTrigger::groupSwitch,
                                   SnapshotTrigger::quit, SnapshotTrigger::preRestore}) {
        // A minute passes each time, so the skip cannot come from two captures falling into the
        // same second.
        advanceClock(60);
        EXPECT_EQ(capture("a.md", "one", trigger).size(), 1) << trigger.toStdString();
    }
    advanceClock(60);
    const QList<Snapshot> list = capture("a.md", "two", SnapshotTrigger::quit);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].trigger, "quit");

    // With the newest file gone, the same text is taken again.
    ASSERT_TRUE(QFile::remove(snapshotFile(idOf("a.md"), list[1].filename)));
    advanceClock(60);
    const QList<Snapshot> after = capture("a.md", "two");
    // The entry whose file is gone stays in the list, which makes three entries and not two. The
    // comparison is with the newest text on disk, and a missing one equals nothing.
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(contentOf("a.md", after[2]), "two");
}

TEST_F(RevisionStoreSnapshots, CapturesWithinOneSecondKeepEveryText)
{
    capture("a.md", "first");
    *clockMillis += 300;
    capture("a.md", "second");
    const QString id = idOf("a.md");
    // A file nobody lists still holds its name.
    writeFile(snapshotFile(id, "1775140200-3.md"), "stray");
    *clockMillis += 300;
    const QList<Snapshot> list = capture("a.md", "third");

    ASSERT_EQ(list.size(), 3);
    const QStringList names{list[0].filename, list[1].filename, list[2].filename};
    // The captures fall at .250, .550 and .850 of the same second, so they compete for one name.
    // Numbering starts at 2; the third capture finds -2 taken by the second and -3 by the stray
    // file, and so gets -4.
    EXPECT_EQ(names, (QStringList{"1775140200.md", "1775140200-2.md", "1775140200-4.md"}));
    EXPECT_EQ(contentOf("a.md", list[0]), "first");
    EXPECT_EQ(contentOf("a.md", list[1]), "second");
    EXPECT_EQ(contentOf("a.md", list[2]), "third");
    EXPECT_EQ(readFile(snapshotFile(id, "1775140200-3.md")), "stray");
}

TEST_F(RevisionStoreSnapshots, UnknownNoteCreatesNothing)
{
    const Snapshot stranger{newID(), 0, "978307200.md", 4, "save"};
    writeFile(note("x.md"), "mine");
    EXPECT_TRUE(store().snapshots(note("x.md"), vault).isEmpty());
    EXPECT_EQ(contentOf("x.md", stranger), std::nullopt);
    EXPECT_EQ(store().restore(stranger, note("x.md"), vault),
              (RevisionStoreError{"RevisionStore", 1, "Snapshot content not found"}));
    EXPECT_EQ(readFile(note("x.md")), "mine");
    // Asking about an unknown note must not create a map or a folder. The list is empty too if the
    // store's folder does not exist.
    EXPECT_TRUE(entriesOf(folder).isEmpty());
}

TEST_F(RevisionStoreSnapshots, RestoreWritesTheTextOrLeavesTheNote)
{
    const QList<Snapshot> list = capture("a.md", "old text");
    writeFile(note("a.md"), "new text");
    EXPECT_EQ(store().restore(list[0], note("a.md"), vault), std::nullopt);
    EXPECT_EQ(readFile(note("a.md")), "old text");
    // Restoring adds no entry of its own, so "new text" is not in the history. A caller that wants
    // to keep the text being replaced has to capture it first.
    EXPECT_EQ(store().snapshots(note("a.md"), vault).size(), 1);

    // A folder now stands where the note was: the write fails and is reported.
    ASSERT_TRUE(QFile::remove(note("a.md")));
    writeFile(note("a.md") + "/inside.md", "kept");
    const std::optional<RevisionStoreError> error = store().restore(list[0], note("a.md"), vault);
    ASSERT_TRUE(error);
    // The domain tells a failed write apart from a missing snapshot, which is reported under
    // "RevisionStore".
    EXPECT_EQ(error->domain, "QFileDevice");
    EXPECT_FALSE(error->description.isEmpty());
    EXPECT_EQ(readFile(note("a.md") + "/inside.md"), "kept");
}

TEST_F(RevisionStoreSnapshots, RenameMovesTheHistory)
{
    const QList<Snapshot> list = capture("old.md", "text");
    const QString id = idOf("old.md");
    const QByteArray mapBefore = readFile(folder + "/pathMap.json");
    // Renaming a note that has no history must leave the map as it was, byte for byte.
    store().fileRenamed(note("unknown.md"), note("other.md"), vault);
    EXPECT_EQ(readFile(folder + "/pathMap.json"), mapBefore);

    store().fileRenamed(note("old.md"), note("sub/new.md"), vault);
    EXPECT_TRUE(store().snapshots(note("old.md"), vault).isEmpty());
    EXPECT_EQ(store().snapshots(note("sub/new.md"), vault), list);
    // The map key and the path in the manifest change while the identifier stays, so the snapshot
    // files need not move.
    EXPECT_EQ(pathMapOnDisk(), (QMap<QString, QString>{{"sub/new.md", id}}));
    EXPECT_EQ(manifestOnDisk(id)->currentPath, "sub/new.md");
    advanceClock(5);
    EXPECT_EQ(capture("sub/new.md", "more").size(), 2);
}

TEST_F(RevisionStoreSnapshots, DiffFromPreviousAtBothEdges)
{
    capture("a.md", "x\ny\n");
    advanceClock(5);
    const QList<Snapshot> list = capture("a.md", "x\nz");
    ASSERT_EQ(list.size(), 2);
    const auto fromPrevious = [&](const Snapshot& snapshot, const QList<Snapshot>& all) {
        return store().diffFromPrevious(snapshot, all, note("a.md"), vault);
    };
    // The oldest entry has no predecessor and is compared with the empty text. "x\ny\n" splits
    // into "x", "y" and an empty last line, hence three added lines.
    EXPECT_EQ(fromPrevious(list[0], list), (QList<DiffLine>{added("x"), added("y"), added("")}));
    EXPECT_EQ(fromPrevious(list[1], list), RevisionStore::myersDiff("x\ny\n", "x\nz"));
    Snapshot stranger = list[1];
    // A copy of a listed entry that differs in nothing but its id. It is not found, which shows
    // that the id decides, and the result is no lines instead of a comparison with the empty text.
    stranger.id = newID();
    EXPECT_TRUE(fromPrevious(stranger, list).isEmpty());
    EXPECT_TRUE(fromPrevious(list[0], {}).isEmpty());

    // A missing text counts as the empty text.
    ASSERT_TRUE(QFile::remove(snapshotFile(idOf("a.md"), list[0].filename)));
    EXPECT_EQ(store().diff(list[0], list[1], note("a.md"), vault), RevisionStore::myersDiff("", "x\nz"));
    // Both sides now count as empty, yet the result is one added empty line, since an empty new
    // text still has one line.
    EXPECT_EQ(fromPrevious(list[0], list), QList<DiffLine>{added("")});
}

TEST_F(RevisionStoreSnapshots, DiskUsageCountsVisibleFilesOnly)
{
    capture("a.md", "abc");
    capture("sub/b.md", "de");
    // The last two numbers are the bytes of the texts "abc" and "de".
    const qint64 expected = QFileInfo(folder + "/pathMap.json").size() + QFileInfo(manifestFile(idOf("a.md"))).size()
        + QFileInfo(manifestFile(idOf("sub/b.md"))).size() + 3 + 2;
    EXPECT_EQ(store().diskUsage(), expected);

    // Hidden files, the contents of hidden folders and the targets of links must add nothing. The
    // sizes 1000, 5000 and 7000 differ, so a wrong total shows which of them was counted.
    writeFile(folder + "/.hidden", QByteArray(1000, 'h'));
    writeFile(folder + "/.cache/big", QByteArray(5000, 'c'));
    writeFile(temp.path() + "/outside/big", QByteArray(7000, 'o'));
    ASSERT_TRUE(QFile::link(temp.path() + "/outside/big", folder + "/link"));
    ASSERT_TRUE(QFile::link(temp.path() + "/outside", folder + "/linked-folder"));
    EXPECT_EQ(store().diskUsage(), expected);
}

TEST_F(RevisionStoreSnapshots, ClearAllLeavesAnEmptyPathMap)
{
    capture("a.md", "abc");
    writeFile(folder + "/.hidden", "x");
    EXPECT_EQ(store().clearAll(), std::nullopt);
    // The hidden file goes too. What stays is a map holding "{}", which accounts for the usage of
    // 2 bytes below.
    EXPECT_EQ(entriesOf(folder), QStringList{"pathMap.json"});
    EXPECT_EQ(readFile(folder + "/pathMap.json"), "{}");
    EXPECT_EQ(store().diskUsage(), 2);
    EXPECT_TRUE(store().snapshots(note("a.md"), vault).isEmpty());
}

TEST_F(RevisionStoreSnapshots, KnownNoteIsCapturedAfterItsFolderWent)
{
    capture("a.md", "text");
    ASSERT_EQ(store().clearAll(), std::nullopt);
    // The same text as before the clear: a store that still remembered the old history would skip
    // it.
    const QList<Snapshot> afterClear = capture("a.md", "text");
    ASSERT_EQ(afterClear.size(), 1);
    EXPECT_EQ(contentOf("a.md", afterClear[0]), "text");

    // Deleted behind the store's back: a fresh manifest under the same identifier.
    const QString id = idOf("a.md");
    ASSERT_TRUE(QDir(folder + '/' + id).removeRecursively());
    advanceClock(5);
    const QList<Snapshot> afterDelete = capture("a.md", "text");
    ASSERT_EQ(afterDelete.size(), 1);
    EXPECT_EQ(idOf("a.md"), id);
    EXPECT_EQ(manifestOnDisk(id), (FileManifest{id, "a.md", afterDelete}));
}

TEST_F(RevisionStoreSnapshots, SiblingFolderNoteKeepsItsOwnHistory)
{
    // "Vault2/note.md" begins with the text "Vault" just as "Vault/2/note.md" does.
    const QString sibling = temp.path() + "/Vault2/note.md";
    writeFile(sibling, "sibling now");
    writeFile(note("2/note.md"), "inside now");
    // Cutting off the root's text and then any slash would give both notes the key "2/note.md" and
    // mix their histories. The sibling lies outside the vault and must be keyed by its full path.
    store().captureSnapshot(sibling, "sibling text", vault, "save");
    store().captureSnapshot(note("2/note.md"), "inside text", vault, "save");

    const QList<Snapshot> siblingList = store().snapshots(sibling, vault);
    ASSERT_EQ(siblingList.size(), 1);
    ASSERT_EQ(store().snapshots(note("2/note.md"), vault).size(), 1);
    EXPECT_EQ(pathMapOnDisk().keys(), (QStringList{sibling, "2/note.md"})); // sorted: "/" < "2"
    EXPECT_EQ(store().restore(siblingList[0], sibling, vault), std::nullopt);
    EXPECT_EQ(readFile(sibling), "sibling text");
    EXPECT_EQ(readFile(note("2/note.md")), "inside now");
}

TEST(RevisionStore, RelativePath)
{
    // Both paths are cleaned, and the root matches only up to a slash, so /v/Vault2 is not inside
    // /v/Vault. A note outside the root, or the root itself, keeps its whole path as the key. With
    // root "/" just the leading slash goes.
    const std::vector<std::tuple<QString, QString, QString>> cases{
        {"/v/Vault/sub/note.md", "/v/Vault", "sub/note.md"},
        {"/v/Vault/note.md", "/v/Vault/", "note.md"},
        {"/v/Vault/./a/../b.md", "/v/Vault", "b.md"},
        {"/v/Vault2/note.md", "/v/Vault", "/v/Vault2/note.md"},
        {"/elsewhere/note.md", "/v/Vault", "/elsewhere/note.md"},
        {"/v/Vault", "/v/Vault", "/v/Vault"},
        {"/v/x.md", "/", "v/x.md"},
    };
    for (const auto& [notePath, root, key] : cases)
        EXPECT_EQ(RevisionStore::relativePath(notePath, root), key) << notePath.toStdString();
}

TEST_F(RevisionStoreSnapshots, HandEditedNamesNeverLeadOutside)
{
    const QString outside = temp.path() + "/outside";
    writeFile(outside + "/victim.md", "keep");
    // The first of three names that do not stay in the store's folder: a map value that climbs
    // with "..". The others are an identifier whose folder is a link, and a snapshot file name
    // that climbs.
    writeFile(folder + "/pathMap.json", R"({"evil.md":"../outside"})");
    const QString linkedID = newID();
    plant("linked.md", newID(), {});
    QMap<QString, QString> map = pathMapOnDisk();
    // plant made a real folder under a first identifier. The map entry is now turned to linkedID,
    // whose folder is created below as a link.
    map.insert("linked.md", linkedID);
    writeFile(folder + "/pathMap.json", RevisionPathMap::encode(map));
    ASSERT_TRUE(QFile::link(outside, folder + '/' + linkedID));
    const QString namesID = newID();
    const Snapshot climbing{newID(), 0, "../../../outside/victim.md", 4, "save"};
    plant("names.md", namesID, {});
    // Written directly and not through plant, which would itself write a text file at the climbing
    // name.
    writeFile(manifestFile(namesID), FileManifest{namesID, "names.md", {climbing}}.encoded());
    const QStringList outsideBefore = entriesOf(outside);

    for (const char* name : {"evil.md", "linked.md", "names.md"}) {
        store().captureSnapshot(note(name), "new text", vault, "save");
        EXPECT_EQ(contentOf(name, climbing), std::nullopt) << name;
    }
    EXPECT_TRUE(store().snapshots(note("evil.md"), vault).isEmpty());
    EXPECT_TRUE(store().snapshots(note("linked.md"), vault).isEmpty());
    EXPECT_EQ(store().restore(climbing, note("names.md"), vault)->code, RevisionStoreError::contentNotFound);
    // Pruning deletes files that manifests name, so the outside folder is compared after it has
    // run as well.
    store().pruneAll();
    EXPECT_EQ(entriesOf(outside), outsideBefore);
    EXPECT_EQ(readFile(outside + "/victim.md"), "keep");
}

// Left in place, a damaged manifest kept its note from ever being captured
// again; it is set aside whole and the note's list starts afresh.
TEST_F(RevisionStoreSnapshots, ADamagedManifestIsSetAsideAndTheNoteCapturedAfresh)
{
    const QString id = newID();
    plant("a.md", id, {});
    // This is valid JSON, but the snapshot entry has a number as its id and lacks the other
    // fields, so the manifest does not decode.
    const QByteArray corrupt = R"({"fileUUID":")" + id.toUtf8() + R"(","currentPath":"a.md","snapshots":[{"id":1}]})";
    writeFile(manifestFile(id), corrupt);
    const QList<Snapshot> list = capture("a.md", "text");
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(contentOf("a.md", list[0]), QStringLiteral("text"));
    // Only the start of the set-aside name is fixed, hence the pattern. Its bytes must equal the
    // damaged file, so nothing of it is lost.
    const QStringList aside = QDir(folder + '/' + id).entryList({"manifest.json.unreadable-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(folder + '/' + id + '/' + aside.first()), corrupt);
    // A rename also updates the path inside the manifest, so this shows that the fresh one works
    // for more than listing.
    store().fileRenamed(note("a.md"), note("b.md"), vault);
    EXPECT_EQ(store().snapshots(note("b.md"), vault), list);
}

TEST_F(RevisionStoreSnapshots, NonUtf8SnapshotGivesNoText)
{
    const QString id = newID();
    const Snapshot bad{newID(), 0, "978307200.md", 2, "save"};
    plant("a.md", id, {bad});
    // Two bytes, matching the recorded size of 2, so the text is refused for its encoding and not
    // for its length.
    writeFile(snapshotFile(id, bad.filename), "\xff\xfe");
    EXPECT_EQ(contentOf("a.md", bad), std::nullopt);
    // The unreadable newest text does not count as equal.
    EXPECT_EQ(capture("a.md", "").size(), 2);
}

TEST_F(RevisionStoreSnapshots, LeadingByteOrderMarkStaysInTheText)
{
    // A decoder that takes a leading U+FEFF for an encoding mark drops it. The text read back
    // would then differ from the captured one, and the second capture below would add an entry.
    const QString text = QChar(0xFEFF) + QStringLiteral("text");
    const QList<Snapshot> list = capture("a.md", text);
    EXPECT_EQ(contentOf("a.md", list[0]), text);
    EXPECT_EQ(capture("a.md", text).size(), 1);
}

// Written over as it was, a damaged map gave every note a new identifier and
// orphaned its snapshots; it is set aside and rebuilt from the manifests.
TEST_F(RevisionStoreSnapshots, ADamagedPathMapIsSetAsideAndRebuiltFromTheManifests)
{
    const QList<Snapshot> a = capture("a.md", "one");
    const QList<Snapshot> b = capture("sub/b.md", "two");
    const QMap<QString, QString> before = pathMapOnDisk();
    current.reset();
    // The first damage is valid JSON with a value of the wrong type, the second is not JSON at
    // all.
    for (const QByteArray& damage : {QByteArray(R"({"a.md":3})"), QByteArray("{ cut sh")}) {
        writeFile(folder + "/pathMap.json", damage);
        // A new store has to read the damaged file, whereas the old one may have the map in
        // memory.
        current.reset();
        EXPECT_EQ(store().snapshots(note("a.md"), vault), a) << damage.constData();
        EXPECT_EQ(contentOf("sub/b.md", b[0]), QStringLiteral("two")) << damage.constData();
        // Equality with the old map means the identifiers were recovered, not made anew, so each
        // note still finds its snapshots.
        EXPECT_EQ(pathMapOnDisk(), before) << damage.constData();
    }
    // One file per damage: setting the second aside must not replace the first.
    EXPECT_EQ(QDir(folder).entryList({"pathMap.json.unreadable-*"}, QDir::Files).size(), 2);
    EXPECT_EQ(capture("sub/b.md", "three").size(), 2); // the same note's list goes on
}

TEST_F(RevisionStoreSnapshots, ASnapshotWhoseSizeDiffersIsDamagedAndNotServed)
{
    const QList<Snapshot> list = capture("a.md", "hello");
    ASSERT_EQ(list.size(), 1);
    // Four bytes where five were recorded. "hell" is readable text, so the size is what gives the
    // damage away.
    writeFile(snapshotFile(idOf("a.md"), list[0].filename), "hell");
    writeFile(note("a.md"), "current");
    EXPECT_EQ(contentOf("a.md", list[0]), std::nullopt);
    // An error is expected here, and the note must keep its current text.
    EXPECT_TRUE(store().restore(list[0], note("a.md"), vault));
    EXPECT_EQ(readFile(note("a.md")), "current");
    EXPECT_TRUE(store().diffFromPrevious(list[0], list, note("a.md"), vault) == QList<DiffLine>{added("")});
    // A damaged newest text never counts as equal to a new capture.
    EXPECT_EQ(capture("a.md", "hell").size(), 2);
}

// Thinning: now is 2026-04-02T14:30:00.250Z; entries are given by age.
class RevisionStorePruning : public RevisionStoreSnapshots {
protected:
    Snapshot aged(double seconds, const QString& name) const
    {
        // Reads the counter directly and not through the store's clock, so no tick is used up.
        const double now = Snapshot::timestampOf(QDateTime::fromMSecsSinceEpoch(*clockMillis, Qt::UTC));
        return Snapshot{newID(), now - seconds, name, 10, "save"};
    }
    static constexpr double day = 86'400;
};

TEST_F(RevisionStorePruning, PruneAllDeletesExactlyTheDroppedFiles)
{
    // The two ten-day-old entries share a local day whatever the zone: 6 h apart
    // and away from midnight at any offset between -10 h and +14 h.
    const QDateTime tenDaysAgo = QDateTime::fromMSecsSinceEpoch(*clockMillis, Qt::UTC).addDays(-10).toLocalTime();
    // 09:00 local time on that day; the second entry, six hours later, falls at 15:00.
    const double base = Snapshot::timestampOf(QDateTime(tenDaysAgo.date(), QTime(9, 0)));
    const QList<Snapshot> thinned{aged(60 * day, "1.md"), aged(3600, "2.md"),
                                  Snapshot{newID(), base, "3.md", 10, "save"},
                                  Snapshot{newID(), base + 6 * 3600, "4.md", 10, "save"}, aged(0, "5.md")};
    // These ages are out of time order as well, but nothing here gets dropped. The manifest must
    // then keep its exact bytes, order included.
    const QList<Snapshot> allKept{aged(3600, "1.md"), aged(3 * 3600, "2.md"), aged(2 * 3600, "3.md")};
    const QString thinnedID = newID();
    const QString keptID = newID();
    const QString corruptID = newID();
    const QString unmappedID = newID();
    plant("thinned.md", thinnedID, thinned);
    plant("kept.md", keptID, allKept);
    plant("corrupt.md", corruptID, thinned);
    // This note is in the map but its manifest cannot be read, while the next one has a good
    // manifest but no map entry. Pruning must leave the files of both alone.
    writeFile(manifestFile(corruptID), "{");
    writeFile(manifestFile(unmappedID), FileManifest{unmappedID, "gone.md", thinned}.encoded());
    for (const Snapshot& snapshot : thinned)
        writeFile(snapshotFile(unmappedID, snapshot.filename), "x");
    const QByteArray keptBytes = readFile(manifestFile(keptID));
    const QByteArray unmappedBytes = readFile(manifestFile(unmappedID));

    store().pruneAll();

    // Of the two entries on one day the earlier, 3.md, stays and 4.md goes. The kept ones are
    // written in time order, which moves the ten-day-old entry ahead of the hour-old one.
    const QList<Snapshot> expected{thinned[0], thinned[2], thinned[1], thinned[4]};
    EXPECT_EQ(manifestOnDisk(thinnedID), (FileManifest{thinnedID, "thinned.md", expected}));
    EXPECT_EQ(entriesOf(folder + '/' + thinnedID + "/snapshots"), (QStringList{"1.md", "2.md", "3.md", "5.md"}));
    EXPECT_EQ(readFile(manifestFile(keptID)), keptBytes);
    EXPECT_EQ(entriesOf(folder + '/' + keptID + "/snapshots").size(), 3);
    EXPECT_EQ(readFile(manifestFile(corruptID)), "{");
    EXPECT_EQ(entriesOf(folder + '/' + corruptID + "/snapshots").size(), 5);
    EXPECT_EQ(readFile(manifestFile(unmappedID)), unmappedBytes);
    EXPECT_EQ(entriesOf(folder + '/' + unmappedID + "/snapshots").size(), 5);
}

TEST_F(RevisionStorePruning, ConcurrentCapturesRenamesPrunesAndClears)
{
    *tickMillis = 1000;
    // With the tick of 1000 ms set above, each reading of the clock is a second later than the one
    // before, even across threads.
    constexpr int threads = 4;
    RevisionStore& shared = store();
    // i % 3 gives each thread three notes in a folder of its own, so four threads make 12 keys.
    const auto path = [this](int thread, int i) { return note(QStringLiteral("t%1/n%2.md").arg(thread).arg(i % 3)); };
    const auto captureFromThreads = [&](int perThread, const QString& prefix, std::atomic<int>& running) {
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t) {
            // t, perThread and prefix are copied because this helper returns while its threads
            // still run. What is taken by reference belongs to the test body and must outlive the
            // joins.
            writers.emplace_back([&shared, &path, &running, this, t, perThread, prefix] {
                for (int i = 0; i < perThread; ++i)
                    shared.captureSnapshot(path(t, i), prefix + QString::number(i), vault, "save");
                // Counted down after the last capture, so the loop in the test body keeps going
                // while a writer still has work.
                --running;
            });
        }
        return writers;
    };
    // The path map exists from here on (a clear rewrites it), whenever the
    // threads below get their first capture in.
    shared.captureSnapshot(path(0, 0), "text -1", vault, "save");
    shared.waitForQueuedCaptures();
    std::atomic<int> running = threads;
    std::vector<std::thread> writers = captureFromThreads(60, "text ", running);
    // At least four rounds run even if the writers finish early, so round 2, the first one that
    // clears, is always reached.
    for (int round = 0; running > 0 || round < 4; ++round) {
        shared.fileRenamed(path(0, 0), note("t0/moved.md"), vault);
        // Undoes the rename above, so moved.md is not left in the map and the final count can be
        // exact.
        shared.fileRenamed(note("t0/moved.md"), path(0, 0), vault);
        shared.pruneAll();
        // 2 bytes is the size of an empty map, "{}", the least the folder holds once the map
        // exists.
        EXPECT_GE(shared.diskUsage(), 2);
        if (round % 5 == 2) {
            EXPECT_EQ(shared.clearAll(), std::nullopt);
        }
    }
    for (std::thread& writer : writers)
        writer.join();
    // After the clears every note the store knew is captured again.
    std::atomic<int> finishing = threads;
    // Three captures per thread reach i = 0, 1 and 2, so each note gets exactly one final text.
    // The loop keeps the returned vector alive until its threads are joined.
    for (std::thread& writer : captureFromThreads(3, "final ", finishing))
        writer.join();
    shared.waitForQueuedCaptures();

    // Whatever the interleaving: every mapped note has a readable manifest that
    // names only files on disk, and the store lists exactly that manifest.
    const QMap<QString, QString> map = pathMapOnDisk();
    EXPECT_EQ(map.size(), threads * 3);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const std::optional<FileManifest> manifest = manifestOnDisk(it.value());
        ASSERT_TRUE(manifest);
        EXPECT_EQ(manifest->currentPath, it.key());
        const QList<Snapshot> listed = shared.snapshots(vault + '/' + it.key(), vault);
        EXPECT_EQ(listed, manifest->snapshots);
        ASSERT_FALSE(listed.isEmpty());
        // The newest entry comes last in the list, and it must come from the final round.
        EXPECT_TRUE(shared.content(listed.constLast(), vault + '/' + it.key(), vault)->startsWith("final "));
        for (const Snapshot& snapshot : manifest->snapshots)
            EXPECT_EQ(QFileInfo(snapshotFile(it.value(), snapshot.filename)).size(), snapshot.byteSize);
    }
}

} // namespace
