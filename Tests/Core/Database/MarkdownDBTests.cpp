/*
 * Runs MarkdownDB over real temporary folders and checks which files its index takes, what a
 * record holds, how roots come and go, and how queries are answered. The constructor fills the
 * index before it returns unless a background first index is asked for. After that, reindex
 * rereads named files at once, while changes seen by the folder watcher lead to a delayed rescan
 * whose result arrives through the event loop, so those tests wait on signals or conditions. The
 * tests tell two signals apart: documentsChanged says the index differs, documentChanged names the
 * files that were reread or dropped.
 */
#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Platform/DirectoryWatcher.h"

#include "Support/InotifyWatches.h"
#include "Support/Settle.h"
#include "Support/TempVault.h"

#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Makes missing parent folders and replaces a file that is already there. The bytes are on disk
// when it returns, as the file closes on leaving the scope. A failed open marks the test as failed
// but only leaves this helper, so the calling test goes on.
void write(const TempVault& vault, const QString& relative, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(vault.path(relative)).path());
    QFile file(vault.path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Names relative to the vault, cut off by the length of its root plus the slash, so it fits only a
// database whose notes all lie in this vault. They are sorted because the index is a hash without
// a useful order.
QStringList indexedNames(const MarkdownDB& db, const TempVault& vault)
{
    QStringList names;
    for (const QUrl& url : db.documents().keys())
        names.append(url.toLocalFile().mid(vault.root().size() + 1));
    names.sort();
    return names;
}

// The index holds every note's body in fewer bytes than the note's file,
// and each reads back as the file's text after its front matter.
TEST(MarkdownDBTest, TheIndexHoldsBodiesInFewerBytesThanTheirFiles)
{
    DocumentRegistry documents;
    TempVault vault;
    // The size is tested before a line is added, so the prose ends with the line that takes it to
    // 3000 bytes or more.
    QByteArray prose;
    for (int line = 0; prose.size() < 3000; ++line)
        prose += "Line " + QByteArray::number(line) + " of a note about *plans* and [links](elsewhere.md).\n";
    qint64 onDisk = 0;
    QHash<QUrl, QString> bodies;
    for (int number = 0; number < 20; ++number) {
        const QByteArray bytes = "---\ntags: [a]\n---\n\n# Note " + QByteArray::number(number) + "\n\n" + prose;
        const QString name = QStringLiteral("n%1.md").arg(number);
        write(vault, name, bytes);
        onDisk += bytes.size();
        // The expected body is what splitFrontMatter leaves after the front matter, taken from the
        // same bytes the file got.
        bodies.insert(QUrl::fromLocalFile(vault.path(name)), MarkdownDocument::splitFrontMatter(QString::fromUtf8(bytes)).second);
    }
    const MarkdownDB db({vault.url(QString())}, documents);
    ASSERT_EQ(db.documents().size(), 20);
    qint64 held = 0;
    for (const MarkdownDocument& document : db.documents()) {
        held += document.body.packedSize();
        EXPECT_EQ(document.body.text(), bodies.value(document.id));
    }
    // The totals are compared: the packed bodies of the 20 notes against the 20 whole files, front
    // matter included.
    EXPECT_LT(held, onDisk);
}

// Each entry below is one reason to take a file or to leave it out, and the single comparison of
// names at the end covers them together.
TEST(MarkdownDBTest, WalkTakesVisibleMarkdownFilesOnly)
{
    DocumentRegistry documents;
    TempVault vault;
    TempVault outside;
    write(vault, QStringLiteral("a.md"), "a");
    write(vault, QStringLiteral(".b.md"), "hidden");
    write(vault, QStringLiteral("c.MD"), "upper");
    write(vault, QStringLiteral("d.markdown"), "other");
    write(vault, QStringLiteral(".trash/e.md"), "in hidden folder");
    write(vault, QStringLiteral("sub/f.md"), "nested");
    // A folder whose name ends like a note must not be taken for one.
    vault.folder(QStringLiteral("x.md"));
    // Not valid UTF-8, so it stays out of the index.
    write(vault, QStringLiteral("latin.md"), "caf\xe9");
    // The bytes ahead of the heading are a UTF-8 byte order mark. Left in the text, they would
    // keep the line from starting with # and the title would not be Bom.
    write(vault, QStringLiteral("bom.md"), "\xef\xbb\xbf# Bom");
    write(vault, QStringLiteral("crlf.md"), "---\r\nk: v\r\n---\r\nBody\r\n");
    write(outside, QStringLiteral("linked/g.md"), "in a linked folder");
    write(outside, QStringLiteral("h.md"), "linked file");
    vault.link(QStringLiteral("folderLink"), outside.path(QStringLiteral("linked")));
    // A link is a note where it leads inside the root, never a way out of it.
    vault.link(QStringLiteral("fileLink.md"), outside.path(QStringLiteral("h.md")));
    // Leads to a file inside the root, so the same text is indexed twice, under the link's name
    // and under sub/f.md.
    vault.link(QStringLiteral("insideLink.md"), vault.path(QStringLiteral("sub/f.md")));
    // A relative target that climbs out of the vault: checking the link's own path, or only
    // absolute targets, would not catch it. It reaches h.md when both temporary vaults share a
    // parent folder.
    vault.link(QStringLiteral("climbingLink.md"), QStringLiteral("../") + QFileInfo(outside.root()).fileName()
                                                      + QStringLiteral("/h.md"));
    // Points at itself, so resolving it can only end in an error.
    vault.link(QStringLiteral("loop.md"), vault.path(QStringLiteral("loop.md")));
    // Opening a named pipe for reading blocks until a writer comes, so the walk has to look at the
    // file's type before it reads, or the constructor would hang here.
    ASSERT_EQ(mkfifo(vault.path(QStringLiteral("pipe.md")).toLocal8Bit().constData(), 0600), 0);
    write(vault, QStringLiteral("unreadable.md"), "secret");
    // Leaves the owner the right to write but not to read.
    QFile::setPermissions(vault.path(QStringLiteral("unreadable.md")), QFileDevice::WriteOwner);

    const MarkdownDB db({vault.url(QString())}, documents);
    QStringList expected{QStringLiteral("a.md"), QStringLiteral("bom.md"), QStringLiteral("c.MD"),
                         QStringLiteral("crlf.md"), QStringLiteral("insideLink.md"), QStringLiteral("sub/f.md")};
    if (geteuid() == 0)
        expected.append(QStringLiteral("unreadable.md")); // root reads it anyway
    expected.sort();
    EXPECT_EQ(indexedNames(db, vault), expected);
    // The front matter fences are recognised with CR LF endings, and the body compares equal
    // without its own line ending.
    const MarkdownDocument crlf = db.documents().value(fileUrl(vault.path(QStringLiteral("crlf.md"))));
    EXPECT_TRUE(crlf.frontMatter.contains(QStringLiteral("k")));
    EXPECT_EQ(crlf.body, QStringLiteral("Body"));
    EXPECT_EQ(db.documents().value(fileUrl(vault.path(QStringLiteral("bom.md")))).title, QStringLiteral("Bom"));
}

TEST(MarkdownDBTest, RecordHoldsTheFilesDateAndText)
{
    DocumentRegistry documents;
    TempVault vault;
    // The second argument sets the file's time, which the record must give back as
    // TempVault::at(42).
    vault.file(QStringLiteral("note.md"), 42);
    const MarkdownDB db({vault.url(QString())}, documents);
    const MarkdownDocument document = db.documents().value(fileUrl(vault.path(QStringLiteral("note.md"))));
    EXPECT_EQ(document.modifiedAt, TempVault::at(42));
    EXPECT_EQ(document.body, QStringLiteral("text"));
    // The text has no heading, so the title falls back to the file name without its extension.
    EXPECT_EQ(document.title, QStringLiteral("note"));
}

TEST(MarkdownDBTest, RootsAreStandardizedAndAddedOnce)
{
    DocumentRegistry documents;
    TempVault vault;
    TempVault second;
    write(vault, QStringLiteral("work/a.md"), "a");
    write(second, QStringLiteral("b.md"), "b");
    // The dots resolve to the plain work folder, and the root is kept in that form.
    MarkdownDB db({QUrl::fromLocalFile(vault.root() + QStringLiteral("/./work/../work"))}, documents);
    EXPECT_EQ(db.roots(), QList<QUrl>{fileUrl(vault.path(QStringLiteral("work")))});
    EXPECT_EQ(db.primaryRoot(), fileUrl(vault.path(QStringLiteral("work"))));

    QSignalSpy changed(&db, &MarkdownDB::documentsChanged);
    QSignalSpy written(&db, &MarkdownDB::documentChanged);
    // Another spelling of the root already held, so it is neither added nor announced.
    db.addRoot(QUrl::fromLocalFile(vault.root() + QStringLiteral("/work/.")));
    EXPECT_EQ(db.roots().size(), 1);
    EXPECT_EQ(changed.count(), 0);

    // Once the first index stands, an added root is read before addRoot returns, so the checks
    // below need no waiting. The index is announced as changed once, while documentChanged stays
    // silent, since no single note was written or reread.
    db.addRoot(second.url(QString()));
    EXPECT_EQ(db.roots().size(), 2);
    EXPECT_EQ(db.documents().size(), 2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(written.count(), 0);
}

// Built in the background, the first index is published by a later turn of
// the event loop: the constructor returns with an empty index and isIndexing
// set, writes find nothing to write yet, and a root added meanwhile comes in
// with the rescan that follows.
TEST(MarkdownDBTest, AFirstIndexInTheBackgroundLeavesTheConstructorAtOnce)
{
    DocumentRegistry documents;
    TempVault vault;
    TempVault second;
    write(vault, QStringLiteral("a.md"), "---\nk: v\n---\n\nA");
    write(second, QStringLiteral("b.md"), "B");
    MarkdownDB db({vault.url(QString())}, documents, MarkdownDB::FirstIndex::inBackground);
    // Attaching the spy after the constructor misses nothing, because the result is published only
    // when the event loop runs.
    QSignalSpy finished(&db, &MarkdownDB::indexingFinished);
    EXPECT_TRUE(db.isIndexing());
    EXPECT_TRUE(db.documents().isEmpty());
    EXPECT_EQ(db.updateField(fileUrl(vault.path(QStringLiteral("a.md"))), QStringLiteral("k"),
                             FrontMatterValue::fromString(QStringLiteral("w")))
                  .status,
              MarkdownWriteResult::Status::refused);
    // Here addRoot must not read the folder at once, unlike on a database whose first index is
    // finished.
    db.addRoot(second.url(QString()));
    EXPECT_TRUE(db.documents().isEmpty()) << "the added root waits for the first index";

    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(db.isIndexing());
    EXPECT_TRUE(db.documents().contains(fileUrl(vault.path(QStringLiteral("a.md")))));
    // The signal above covers the first root alone, so the second note needs a further wait.
    ASSERT_TRUE(QTest::qWaitFor([&db] { return db.documents().size() == 2; }, 20000));
    EXPECT_TRUE(db.documents().contains(fileUrl(second.path(QStringLiteral("b.md")))));
    // The rescan that brought in the second root does not send indexingFinished again.
    EXPECT_EQ(finished.count(), 1);
}

TEST(MarkdownDBTest, NoRootsMeansHomeAsPrimaryAndAMissingRootStays)
{
    DocumentRegistry documents;
    TempVault vault;
    // The home folder stands in as primary root only; it does not become an entry of roots.
    EXPECT_EQ(MarkdownDB({}, documents).primaryRoot(), fileUrl(QDir::homePath()));
    MarkdownDB db({vault.url(QStringLiteral("missing"))}, documents);
    // A root whose folder is missing is kept in the list, which allows it to be indexed once the
    // folder appears.
    EXPECT_EQ(db.roots().size(), 1);
    EXPECT_TRUE(db.documents().isEmpty());
}

TEST(MarkdownDBTest, ReindexSendsTheRereadAndDroppedFilesOnce)
{
    DocumentRegistry documents;
    TempVault vault;
    TempVault outside;
    write(vault, QStringLiteral("a.md"), "a");
    write(vault, QStringLiteral("b.md"), "b");
    write(vault, QStringLiteral("gone.md"), "g");
    write(outside, QStringLiteral("secret.md"), "s");
    write(vault, QStringLiteral("plain.txt"), "t");
    MarkdownDB db({vault.url(QString())}, documents);
    // The test runs no event loop from here on, so no rescan result can get in and what changes
    // below comes from reindex itself.
    write(vault, QStringLiteral("a.md"), "# Changed");
    write(vault, QStringLiteral("new.md"), "n");
    QFile::remove(vault.path(QStringLiteral("gone.md")));
    QSignalSpy written(&db, &MarkdownDB::documentChanged);

    // In order: edited, untouched, removed, newly made, and a file that never existed.
    const QList<QUrl> urls{fileUrl(vault.path(QStringLiteral("a.md"))), fileUrl(vault.path(QStringLiteral("b.md"))),
                           fileUrl(vault.path(QStringLiteral("gone.md"))), fileUrl(vault.path(QStringLiteral("new.md"))),
                           fileUrl(vault.path(QStringLiteral("never.md")))};
    // The returned list holds the URLs that were refused. A missing file below a root is not one
    // of them, not even never.md.
    EXPECT_TRUE(db.reindex(urls).isEmpty());
    ASSERT_EQ(written.count(), 1);
    // One signal carries four URLs. The untouched b.md is named because it was reread, gone.md
    // because its record was dropped, and never.md is left out.
    EXPECT_EQ(written.first().first().value<QSet<QUrl>>(), (QSet<QUrl>{urls[0], urls[1], urls[2], urls[3]}));
    EXPECT_EQ(db.documents().value(urls[0]).title, QStringLiteral("Changed"));
    EXPECT_TRUE(db.documents().contains(urls[3]));
    EXPECT_FALSE(db.documents().contains(urls[2]));

    // Three grounds for refusal: outside the roots, not a Markdown name, not a local file.
    const QList<QUrl> refused{fileUrl(outside.path(QStringLiteral("secret.md"))),
                              fileUrl(vault.path(QStringLiteral("plain.txt"))),
                              QUrl(QStringLiteral("https://example.com/a.md"))};
    EXPECT_EQ(db.reindex(refused), refused);
    EXPECT_EQ(written.count(), 1);
    EXPECT_FALSE(db.documents().contains(refused[0]));
    EXPECT_EQ(db.reindex({urls[4]}), QList<QUrl>{});
    EXPECT_EQ(written.count(), 1) << "a file that never was changes nothing";
}

// Reading a note again touches its record only: the rest of the index is
// neither copied nor moved (over tens of thousands of notes that copy held the
// window), and the index is announced changed only when the record differs.
TEST(MarkdownDBTest, ReindexChangesOnlyTheRecordReadAgain)
{
    struct Case {
        const char* name;
        std::function<void(const TempVault&)> change;
        // How many documentsChanged signals the reindex should send.
        int announced;
        std::optional<QString> title; // none: the note left the index
    };
    const Case cases[] = {
        {"edited", [](const TempVault& vault) { write(vault, QStringLiteral("note.md"), "# Edited"); }, 1,
         QStringLiteral("Edited")},
        {"unchanged", [](const TempVault&) {}, 0, QStringLiteral("Note")},
        {"removed", [](const TempVault& vault) { QFile::remove(vault.path(QStringLiteral("note.md"))); }, 1,
         std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        DocumentRegistry documents;
        TempVault vault;
        write(vault, QStringLiteral("note.md"), "# Note");
        write(vault, QStringLiteral("bystander.md"), "# Bystander");
        MarkdownDB db({vault.url(QString())}, documents);
        const QUrl note = fileUrl(vault.path(QStringLiteral("note.md")));
        const QUrl bystander = fileUrl(vault.path(QStringLiteral("bystander.md")));
        // The address of the stored record. If the index were copied and swapped, the record would
        // sit elsewhere and the comparison at the end of the row would fail. constFind looks it up
        // without detaching the hash.
        const MarkdownDocument* bystanderRecord = &*db.documents().constFind(bystander);
        row.change(vault);
        QSignalSpy announced(&db, &MarkdownDB::documentsChanged);

        EXPECT_TRUE(db.reindex({note}).isEmpty());
        EXPECT_EQ(announced.count(), row.announced);
        const auto held = db.documents().constFind(note);
        // Both sides are optionals, so a note missing from the index equals the row that expects
        // no title.
        EXPECT_EQ(held == db.documents().constEnd() ? std::nullopt : std::optional(held->title), row.title);
        EXPECT_EQ(&*db.documents().constFind(bystander), bystanderRecord) << "the rest of the index was copied";
    }
}

TEST(MarkdownDBTest, BurstOfRootChangesGivesOneRescan)
{
    DocumentRegistry documents;
    TempVault vault;
    write(vault, QStringLiteral("keep.md"), "k");
    write(vault, QStringLiteral("gone.md"), "g");
    MarkdownDB db({vault.url(QString())}, documents);
    // Wide enough for the eleven changes below to fall into one waiting period.
    constexpr std::chrono::milliseconds rescanDelay{200};
    db.setRescanDelay(rescanDelay);
    QSignalSpy rescans(&db, &MarkdownDB::rescanFinished);
    QSignalSpy started(&db, &MarkdownDB::rescanStarted);
    QSignalSpy written(&db, &MarkdownDB::documentChanged);
    for (int i = 0; i < 10; ++i)
        write(vault, QStringLiteral("new%1.md").arg(i), "n");
    QFile::remove(vault.path(QStringLiteral("gone.md")));
    ASSERT_TRUE(rescans.wait(10000));
    // A change the first rescan left behind would start a second one within
    // the watcher's batch and the rescan delay.
    EXPECT_FALSE(started.wait(2 * int(rescanDelay.count())));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(rescans.count(), 1);
    // Two notes at the start, ten made and one removed.
    EXPECT_EQ(db.documents().size(), 11);
    EXPECT_FALSE(db.documents().contains(fileUrl(vault.path(QStringLiteral("gone.md")))));
    // A rescan names no single files, even when it finds new and missing ones.
    EXPECT_EQ(written.count(), 0);
}

TEST(MarkdownDBTest, AddRootDuringARescanIsNotUndone)
{
    DocumentRegistry documents;
    TempVault vault;
    TempVault second;
    write(second, QStringLiteral("b.md"), "b");
    MarkdownDB db({vault.url(QString())}, documents);
    db.setRescanDelay(std::chrono::milliseconds(0));
    QSignalSpy rescans(&db, &MarkdownDB::rescanFinished);
    // The root comes while the rescan of the first root's change runs: its
    // result, read without the new root, arrives after the root was added.
    bool added = false;
    // The added root can start another rescan, which calls this handler again. exchange hands back
    // the old value, so only the first call adds the root.
    QObject::connect(&db, &MarkdownDB::rescanStarted, &db, [&] {
        if (!std::exchange(added, true))
            db.addRoot(second.url(QString()));
    });
    write(vault, QStringLiteral("a.md"), "a");
    ASSERT_TRUE(QTest::qWaitFor([&] { return added; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rescans.count() >= 1; }, 10000)) << "the rescan begun before the root";
    // Whatever follows that result, the added root's note survives it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return db.documents().size() == 2; }, 10000));
    // Lets a rescan still running end and its result be delivered, as a late result is what could
    // drop the added root.
    db.waitForRescanForTesting();
    MirelTest::settle();
    EXPECT_TRUE(db.documents().contains(fileUrl(second.path(QStringLiteral("b.md")))));
    EXPECT_TRUE(db.documents().contains(fileUrl(vault.path(QStringLiteral("a.md")))));
}

// The roots follow the settings while the database runs: a root removed takes
// its notes with it, one added brings its notes in, the same roots again (in
// another spelling) change nothing, and a rescan begun before the change does
// not bring a removed root back.
TEST(MarkdownDBTest, SetRootsReindexesForTheNewRootsAndAnnouncesIt)
{
    DocumentRegistry documents;
    TempVault vault;
    TempVault second;
    write(vault, QStringLiteral("a.md"), "a");
    write(second, QStringLiteral("sub/b.md"), "b");
    MarkdownDB db({vault.url(QString())}, documents);
    db.setRescanDelay(std::chrono::milliseconds(0));
    QSignalSpy changes(&db, &MarkdownDB::documentsChanged);
    const QUrl a = fileUrl(vault.path(QStringLiteral("a.md")));
    const QUrl b = fileUrl(second.path(QStringLiteral("sub/b.md")));

    // The first root is given twice and kept once, at its first position.
    db.setRoots({vault.url(QString()), second.url(QString()), vault.url(QString())});
    EXPECT_EQ(db.roots(), (QList<QUrl>{fileUrl(vault.root()), fileUrl(second.root())}));
    // The new root's notes come in with a rescan and not before setRoots returns, so the test has
    // to wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return db.documents().contains(b); }, 10000));
    EXPECT_TRUE(db.documents().contains(a));
    EXPECT_GE(changes.count(), 1);

    write(vault, QStringLiteral("c.md"), "c"); // a rescan of both roots begins
    db.setRoots({second.url(QString())});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !db.documents().contains(a); }, 10000));
    // Waiting ends the background work, but its result is handed over through the event loop.
    // Without the turn that follows, a stale result bringing a.md back would go unnoticed.
    db.waitForRescanForTesting();
    QCoreApplication::processEvents();
    EXPECT_EQ(db.documents().keys(), QList<QUrl>{b});

    // Taken as a baseline, since how many signals the steps above sent is not fixed.
    const qsizetype announced = changes.count();
    db.setRoots({QUrl::fromLocalFile(second.root() + QStringLiteral("/."))});
    db.waitForRescanForTesting();
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), announced) << "the same root in another spelling is no change";
}

// Without a root there is nowhere to write: the refusal says what to do.
TEST(MarkdownDBTest, CreateWithoutAnyRootIsRefusedWithTheReason)
{
    DocumentRegistry documents;
    MarkdownDB db(QList<QUrl>{}, documents);
    ASSERT_TRUE(db.roots().isEmpty()) << db.roots().value(0).toString().toStdString();
    const MarkdownWriteResult result = db.create(std::nullopt, QStringLiteral("n.md"), {}, QStringLiteral("x"));
    EXPECT_EQ(result.status, MarkdownWriteResult::Status::refused);
    // The reason is compared with the shared text, so the wording can change in one place.
    EXPECT_EQ(result.reason, MarkdownDB::noRootReason());
    // With no roots, primaryRoot answers with the home folder, so this makes sure that create did
    // not fall back to writing there.
    EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + QStringLiteral("/n.md")));
}

// Another program's note in a subfolder is indexed without any write of ours.
TEST(MarkdownDBTest, ANoteWrittenDeepInARootByAnotherProgramIsIndexed)
{
    DocumentRegistry documents;
    TempVault vault;
    write(vault, QStringLiteral("sub/deeper/old.md"), "o");
    MarkdownDB db({vault.url(QString())}, documents);
    db.setRescanDelay(std::chrono::milliseconds(0));
    // The constructor returns while the folders below the root are still being listed for
    // watching. A note made before its folder is watched might raise no event, so the write has to
    // wait for the end of the walk.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !db.isWalking(); }, 10000)) << "the folders below were not watched";
    write(vault, QStringLiteral("sub/deeper/new.md"), "n");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return db.documents().contains(fileUrl(vault.path(QStringLiteral("sub/deeper/new.md")))); }, 10000));
}

// A root holding a link to "/" and a link loop is built and watched as the
// walk lists it: the constructor does not walk the disk, and only the root's
// own real folders are watched.
TEST(MarkdownDBTest, ARootHoldingALinkToTheSystemRootWatchesOnlyItsOwnFolders)
{
    DocumentRegistry documents;
    TempVault vault;
    write(vault, QStringLiteral("sub/n.md"), "n");
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), vault.path(QStringLiteral("disk"))));
    ASSERT_TRUE(QFile::link(vault.root(), vault.path(QStringLiteral("sub/loop"))));
    // The count covers the whole process, so only its growth from here on belongs to this
    // database.
    const int before = MirelTest::inotifyWatchCount();

    MarkdownDB db({vault.url(QString())}, documents);
    EXPECT_EQ(db.documents().keys(), QList<QUrl>{fileUrl(vault.path(QStringLiteral("sub/n.md")))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !db.isWalking(); }, 10000)) << "the walk below the root did not end";
    // The links disk and sub/loop add nothing to the count. Following the second one would lead
    // back to the root without end.
    EXPECT_EQ(db.watchedFolderCount(), 2);
    EXPECT_EQ(MirelTest::inotifyWatchCount() - before, 2) << "the root and sub, nothing a link leads to";
}

// A root that is not there when the index is made (a tree's folder made
// later) is indexed once it is made, and followed from then on.
TEST(MarkdownDBTest, ARootMadeAfterTheStartIsIndexedOnceItIsThere)
{
    DocumentRegistry documents;
    TempVault vault;
    const QString later = vault.path(QStringLiteral("later"));
    // The folder does not exist yet; its parent does, but that is not a root.
    MarkdownDB db({QUrl::fromLocalFile(later)}, documents);
    db.setRescanDelay(std::chrono::milliseconds(0));
    ASSERT_TRUE(db.documents().isEmpty());

    // Makes later, later/sub and the note in quick succession, so the note may be there before its
    // folders are watched. It still has to be found.
    write(vault, QStringLiteral("later/sub/first.md"), "f");
    ASSERT_TRUE(QTest::qWaitFor([&] { return indexedNames(db, vault) == QStringList{"later/sub/first.md"}; }, 10000))
        << "the root made after the start is not indexed: " << indexedNames(db, vault).join(u',').toStdString();
    // The next note tests the watch on sub, which is certain only when the walk has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !db.isWalking(); }, 10000)) << "the walk below the root did not end";
    write(vault, QStringLiteral("later/sub/second.md"), "s");
    EXPECT_TRUE(QTest::qWaitFor([&] { return indexedNames(db, vault).size() == 2; }, 10000))
        << "a note made below the late root is not indexed";
}

// Covers two moments of destruction: while a rescan is waiting for its delay, and while one is
// running. Nothing is compared at the end, as a fault would show as a crash or a hang.
TEST(MarkdownDBTest, DestroyingWithPendingOrRunningRescanIsClean)
{
    DocumentRegistry documents;
    TempVault vault;
    // Two hundred notes give the rescan enough work that it is likely still running when the
    // database goes.
    for (int i = 0; i < 200; ++i)
        write(vault, QStringLiteral("n%1.md").arg(i), "- [ ] task\n");
    auto pending = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(QString())}, documents);
    // The write below is sure to be noticed only once the walk has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pending->isWalking(); }, 10000));
    // Slots run in the order they were connected. The database connected to its watcher first, so
    // it has handled the batch by the time this spy records it.
    QSignalSpy batches(&pending->watcherForTesting(0), &DirectoryWatcher::changed);
    QSignalSpy rescans(pending.get(), &MarkdownDB::rescanStarted);
    write(vault, QStringLiteral("x.md"), "x");
    ASSERT_TRUE(batches.wait(10000)); // the database took the batch first: its rescan is pending
    // Shows that the delay has not run out, so the reset below meets a rescan still pending.
    ASSERT_TRUE(rescans.isEmpty());
    pending.reset();

    auto running = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(QString())}, documents);
    // Without a delay the change leads straight to a running rescan, the second case.
    running->setRescanDelay(std::chrono::milliseconds(0));
    QSignalSpy started(running.get(), &MarkdownDB::rescanStarted);
    write(vault, QStringLiteral("y.md"), "y");
    ASSERT_TRUE(started.wait(10000)); // the rescan runs off the GUI thread
    running.reset();
    QCoreApplication::processEvents(); // a queued result must find nothing
    SUCCEED();
}

// Queries run over the index as it stands, relative to the primary root.
TEST(MarkdownDBTest, ExecuteAnswersFromTheIndex)
{
    DocumentRegistry documents;
    TempVault vault;
    TempVault second;
    write(vault, QStringLiteral("a.md"), "---\nstatus: open\n---\n\n# A");
    write(vault, QStringLiteral("sub/b.md"), "---\nstatus: open\n---\n\n# B");
    write(second, QStringLiteral("c.md"), "---\nstatus: open\n---\n\n# C");
    MarkdownDB db({vault.url(QString()), second.url(QString())}, documents);
    MarkdownQuery query;
    query.predicates = {QueryPredicate::equals(QStringLiteral("status"), FrontMatterValue::fromString(QStringLiteral("open")))};
    query.sort = {{QStringLiteral("title"), false}};
    // No source is set, so the notes of both roots are searched.
    EXPECT_EQ(db.execute(query).totalCount, 3);
    // A source that is set but empty stands for the primary root, so c.md from the second root
    // drops out and A and B remain. With false in the sort pair, B comes ahead of A.
    query.source = QString();
    const QueryResult below = db.execute(query);
    ASSERT_EQ(below.documents.size(), 2);
    EXPECT_EQ(below.documents[0].title, QStringLiteral("B"));
    // A path relative to the primary root, which leaves only sub/b.md.
    query.source = QStringLiteral("sub");
    EXPECT_EQ(db.execute(query).totalCount, 1);
    const MarkdownDocument a = db.documents().value(fileUrl(vault.path(QStringLiteral("a.md"))));
    EXPECT_TRUE(db.evaluate(query.predicates.first(), a));
    // The note's front matter has only status, so filename is answered from the file itself.
    EXPECT_EQ(db.resolveField(QStringLiteral("filename"), a)->stringValue(), QStringLiteral("a.md"));
    // The digits are compared as numbers, 9 before 10. Compared character by character, item 10
    // would come first, because 1 sorts before 9.
    EXPECT_EQ(db.compareFMValues(FrontMatterValue::fromString(QStringLiteral("item 9")),
                                 FrontMatterValue::fromString(QStringLiteral("item 10"))),
              std::weak_ordering::less);
}

} // namespace
