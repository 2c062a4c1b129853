#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Platform/HeapTrim.h"
#include "MirelNotesCore/Platform/LogStore.h"

#include "Support/TempVault.h"
#include "VaultIndexWeight.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace {

// What the index holds for a vault of notes stays well below a second copy of
// the vault: it keeps what the pages need, less than the bytes on disk
// (bench/MarkdownDBMemoryBench prints the figure), and a copy of each note's
// text (twice its bytes as UTF-16) would take it past one and a half times
// the vault, for every shape of note.
TEST(MarkdownDBMemoryTest, TheIndexHoldsNoSecondCopyOfTheVault)
{
    for (const VaultIndexWeight::Shape& shape : VaultIndexWeight::shapes) {
        const VaultIndexWeight::Weight added = VaultIndexWeight::addedByAThousandNotes(shape);
        ASSERT_TRUE(added.complete) << "the vaults could not be written or indexed whole";
        EXPECT_LE(added.held, added.onDisk * 3 / 2)
            << "notes of " << shape.noteBytes << " bytes: the index holds " << added.held / VaultIndexWeight::addedNotes
            << " bytes a note, the vault " << added.onDisk / VaultIndexWeight::addedNotes;
    }
}

// Texts that recur across notes are held once: every record's copy of a
// front-matter key, of a repeated value and of a repeated tag list is the
// same text in memory, not an equal one.
TEST(MarkdownDBMemoryTest, RecurringFrontMatterTextsAreHeldOnce)
{
    DocumentRegistry documents;
    TempVault vault;
    for (const QString& name : {QStringLiteral("a.md"), QStringLiteral("sub/b.md")}) {
        QDir().mkpath(QFileInfo(vault.path(name)).path());
        QFile file(vault.path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("---\nstatus: doing\ntags: [work, home]\nmeta:\n  owner: Ann\n---\n\n# " + name.toUtf8() + "\n");
    }
    const MarkdownDB db({QUrl::fromLocalFile(vault.root())}, documents);
    const FrontMatter first = db.documents().value(vault.url(QStringLiteral("a.md"))).frontMatter;
    const FrontMatter second = db.documents().value(vault.url(QStringLiteral("sub/b.md"))).frontMatter;
    ASSERT_EQ(first, second);
    const auto sameText = [](const QString& x, const QString& y) { return x == y && x.constData() == y.constData(); };
    const auto tags = [](const FrontMatter& frontMatter) { return *frontMatter.value(QStringLiteral("tags"))->arrayValue(); };
    const auto owner = [](const FrontMatter& frontMatter) {
        return *frontMatter.value(QStringLiteral("meta"))->dictValue().value().value(QStringLiteral("owner"))->stringValue();
    };
    for (qsizetype key = 0; key < first.size(); ++key)
        EXPECT_TRUE(sameText(first.keys().at(key), second.keys().at(key))) << first.keys().at(key).toStdString();
    EXPECT_TRUE(sameText(*first.value(QStringLiteral("status"))->stringValue(),
                         *second.value(QStringLiteral("status"))->stringValue()));
    EXPECT_EQ(tags(first).constData(), tags(second).constData()) << "one tag list";
    EXPECT_TRUE(sameText(owner(first), owner(second))) << "a nested value";
}

// Notes made from one template repeat whole dictionaries: identical ones
// are one dictionary in memory. Dictionaries that compare equal but are not
// identical (a key spelled decomposed, a zero of the other sign) keep their
// own, so each note writes back as it reads.
TEST(MarkdownDBMemoryTest, IdenticalDictionariesAreHeldOnce)
{
    const QByteArray templated = "---\nstatus: doing\ntags: [work]\ndue: 2026-01-02\nsize: 0.0\n---\n\n# ";
    const QString composedKey = QStringLiteral("caf\u00e9");
    const QString decomposedKey = QStringLiteral("cafe\u0301");
    const std::pair<const char*, QByteArray> notes[] = {
        {"a.md", templated},
        {"sub/b.md", templated},
        {"negative.md", "---\nstatus: doing\ntags: [work]\ndue: 2026-01-02\nsize: -0.0\n---\n\n# "},
        {"composed.md", "---\n" + composedKey.toUtf8() + ": x\n---\n\n# "},
        {"decomposed.md", "---\n" + decomposedKey.toUtf8() + ": x\n---\n\n# "},
    };
    DocumentRegistry documents;
    TempVault vault;
    for (const auto& [name, text] : notes) {
        QDir().mkpath(QFileInfo(vault.path(QString::fromUtf8(name))).path());
        QFile file(vault.path(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text + name + "\n");
    }
    const MarkdownDB db({QUrl::fromLocalFile(vault.root())}, documents);
    const auto frontMatter = [&](const char* name) {
        return db.documents().value(vault.url(QString::fromUtf8(name))).frontMatter;
    };
    const auto entries = [](const FrontMatter& dictionary) { return &*dictionary.begin(); };
    ASSERT_EQ(frontMatter("a.md").size(), 4);
    EXPECT_EQ(entries(frontMatter("a.md")), entries(frontMatter("sub/b.md"))) << "one dictionary";

    ASSERT_EQ(frontMatter("negative.md"), frontMatter("a.md")) << "equal, as -0.0 == 0.0";
    EXPECT_NE(entries(frontMatter("negative.md")), entries(frontMatter("a.md")));
    EXPECT_TRUE(std::signbit(*frontMatter("negative.md").value(QStringLiteral("size"))->doubleValue()));

    ASSERT_EQ(frontMatter("composed.md"), frontMatter("decomposed.md")) << "equal, as the same characters";
    EXPECT_EQ(frontMatter("composed.md").keys(), QStringList{composedKey});
    EXPECT_EQ(frontMatter("decomposed.md").keys(), QStringList{decomposedKey});
}

// The runs of HeapTrim::giveBackFreePages that a step starts: the runs asked
// for before it (by other tests) are over first, and those it starts in the
// background are waited for.
template <typename Step>
int giveBacksDuring(Step step)
{
    QThreadPool::globalInstance()->waitForDone();
    const int before = HeapTrim::runs();
    step();
    QThreadPool::globalInstance()->waitForDone();
    return HeapTrim::runs() - before;
}

// A walk of every root frees about as much as it keeps (the files' texts,
// its tables, the index it replaces): its free pages go back to the system
// once the index is published. A rescan of a changed note gives nothing
// back: the free blocks stay for the next work to reuse.
TEST(MarkdownDBMemoryTest, AWalkOfEveryRootGivesBackWhatItFreedAndANotesRescanDoesNot)
{
    DocumentRegistry documents;
    TempVault vault;
    TempVault other;
    vault.file(QStringLiteral("a.md"));
    other.file(QStringLiteral("b.md"));
    std::unique_ptr<MarkdownDB> db;
    EXPECT_EQ(giveBacksDuring([&] {
                  db = std::make_unique<MarkdownDB>(QList<QUrl>{QUrl::fromLocalFile(vault.root())}, documents,
                                                    MarkdownDB::FirstIndex::inBackground);
                  QSignalSpy finished(db.get(), &MarkdownDB::indexingFinished);
                  ASSERT_TRUE(finished.wait(20000));
              }),
              1)
        << "the first index";
    db->setRescanDelay(std::chrono::milliseconds(10));

    const auto rescanAfter = [&db](const std::function<void()>& change) {
        QSignalSpy finished(db.get(), &MarkdownDB::rescanFinished);
        change();
        ASSERT_TRUE(finished.wait(20000));
        db->waitForRescanForTesting();
    };
    EXPECT_EQ(giveBacksDuring([&] {
                  rescanAfter([&] { db->setRoots({QUrl::fromLocalFile(vault.root()), QUrl::fromLocalFile(other.root())}); });
              }),
              1)
        << "a change of roots";
    EXPECT_EQ(giveBacksDuring([&] { rescanAfter([&] { vault.file(QStringLiteral("c.md")); }); }), 0)
        << "a note written";
    EXPECT_EQ(db->documents().size(), 3);
}

// A rescan of the notes another program changed holds only their records,
// never a share of the whole index: a page's write while it runs changes the
// index in place instead of copying every record of it first. The rescan the
// write makes stale is made again, and the index ends up with both changes.
TEST(MarkdownDBMemoryTest, ARescanOfChangedNotesSharesNoRecordBeyondThem)
{
    constexpr int notes = 2000;
    constexpr int changed = 200;
    DocumentRegistry documents;
    TempVault vault;
    for (int i = 0; i < notes; ++i)
        vault.write(QStringLiteral("n%1.md").arg(i), "# Note\n");
    MarkdownDB db({QUrl::fromLocalFile(vault.root())}, documents);
    db.setRescanDelay(std::chrono::milliseconds(10));
    ASSERT_TRUE(QTest::qWaitFor([&db] { return !db.isWalking(); }, 20000));
    QList<bool> unshared; // at each rescan's start
    bool written = false;
    QObject::connect(&db, &MarkdownDB::rescanStarted, &db, [&] {
        unshared.append(db.documents().isDetached());
        if (!std::exchange(written, true)) {
            ASSERT_TRUE(db.create(std::nullopt, QStringLiteral("made.md"), {}, QStringLiteral("x")).isDone());
        }
    });
    for (int i = 0; i < changed; ++i)
        vault.write(QStringLiteral("n%1.md").arg(i), "# Changed\n");
    const QUrl lastChanged = vault.url(QStringLiteral("n%1.md").arg(changed - 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return db.documents().value(lastChanged).title == u"Changed"; }, 20000));
    db.waitForRescanForTesting();
    QCoreApplication::processEvents();
    ASSERT_FALSE(unshared.isEmpty());
    EXPECT_EQ(unshared.count(false), 0) << unshared.size() << " rescans";
    EXPECT_TRUE(db.documents().contains(vault.url(QStringLiteral("made.md"))));
    EXPECT_EQ(db.documents().size(), notes + 1);
    for (int i = 0; i < changed; ++i)
        EXPECT_EQ(db.documents().value(vault.url(QStringLiteral("n%1.md").arg(i))).title, u"Changed") << i;
}

// A page's burst of writes leaves the blocks the threads freed on its way
// (each file's text, the records read back, the rescans the files start) with
// the allocator, which keeps them: a few kilobytes a note, resident for good.
// Once the writes go quiet the free pages go back, once for the burst; a few
// writes leave them for the next work to reuse.
TEST(MarkdownDBMemoryTest, ABurstOfWritesGivesBackWhatItFreedOnceQuiet)
{
    struct Case {
        const char* name;
        int writes;
        int giveBacks;
    };
    const Case cases[] = {
        {"a burst", MarkdownDB::writesWorthAGiveBack, 1},
        {"a few writes", MarkdownDB::writesWorthAGiveBack - 1, 0},
    };
    for (const Case& test : cases) {
        DocumentRegistry documents;
        TempVault vault;
        MarkdownDB db({QUrl::fromLocalFile(vault.root())}, documents);
        QThreadPool::globalInstance()->waitForDone();
        const int before = HeapTrim::runs();
        int done = 0;
        for (int i = 0; i < test.writes; ++i)
            db.createInBackground(std::nullopt, QStringLiteral("p-%1.md").arg(i), {}, QStringLiteral("x"),
                                  [&done](const MarkdownWriteResult& result) { done += result.isDone() ? 1 : 0; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done == test.writes; }, 60000)) << test.name;
        QTest::qWait(int(MarkdownDB::writesQuietDelay.count()) * 2);
        if (test.giveBacks > 0) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return HeapTrim::runs() > before; }, 30000)) << test.name;
        }
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_EQ(HeapTrim::runs() - before, test.giveBacks) << test.name;
    }
}

// A page that made thousands of notes and deleted them leaves the index as
// small as it was: its tables are sized down to what they hold, not left
// sized (and their pages held) for every note that was once there.
TEST(MarkdownDBMemoryTest, NotesMadeAndDeletedGiveTheIndexsMemoryBack)
{
    constexpr int notes = 3000;
    DocumentRegistry documents;
    TempVault vault;
    MarkdownDB db({QUrl::fromLocalFile(vault.root())}, documents);
    // The log's lines (a trash that removes files says so for each) are
    // bounded on their own: only the index is weighed.
    const auto settle = [&db] {
        QTest::qWait(300); // the watchers' reports of the files made or deleted
        db.waitForRescanForTesting();
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
        LogStore::shared().clear();
    };
    settle();
    const qint64 before = VaultIndexWeight::heapInUse();
    QList<QUrl> made;
    for (int i = 0; i < notes; ++i) {
        const MarkdownWriteResult result = db.create(std::nullopt, QStringLiteral("w-%1.md").arg(i), {}, QStringLiteral("x"));
        ASSERT_TRUE(result.isDone()) << result.reason.toStdString();
        made.append(result.url);
    }
    settle();
    const qsizetype sizedFor = db.documents().capacity();
    for (const QUrl& url : std::as_const(made))
        ASSERT_TRUE(db.deleteNote(url).isDone());
    made.clear();
    settle();
    ASSERT_EQ(db.documents().size(), 0);
    EXPECT_LT(db.documents().capacity(), sizedFor / 2);
    // The tables left sized for every note held about 310 bytes a note made
    // and deleted; sized down, about 170 are left, held outside the index.
    const qint64 kept = VaultIndexWeight::heapInUse() - before;
    EXPECT_LE(kept, qint64(notes) * 250) << kept / notes << " bytes a note made and deleted are still held";
}

} // namespace
