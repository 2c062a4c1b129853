/*
 * Checks how a MarkdownDB writes notes back to disk: single-key and whole-note updates, new notes,
 * deletes, their background forms, and changes that land during a rescan. A test writes files into
 * a temporary vault, builds the database over them, sometimes changes the disk behind its back,
 * and then makes one write. It then compares the file's bytes, the record in the index, the
 * documentChanged signals and the logged warnings. Files must exist before the database is built,
 * since the index is what a later write is judged against. The last fixture adds a note store that
 * shares its document registry with the database.
 */
#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FileContentBinding.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Platform/Trash.h"
#include "MirelNotesCore/Platform/LogStore.h"

#include "../Notes/NotesTestSupport.h"
#include "../Notes/SaveTestSupport.h"
#include "Support/Settle.h"
#include "Support/StoreTestFixture.h"
#include "Support/TempVault.h"

#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <functional>
#include <numeric>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Status = MarkdownWriteResult::Status;

FrontMatterValue text(const char* value)
{
    return FrontMatterValue::fromString(QString::fromUtf8(value));
}

// Builds front matter from a short list. Entries go in as listed, and the rewrite cases expect the
// written keys in that same order.
FrontMatter keys(std::initializer_list<std::pair<const char*, FrontMatterValue>> entries)
{
    FrontMatter frontMatter;
    for (const auto& [key, value] : entries)
        frontMatter.insert(QString::fromUtf8(key), value);
    return frontMatter;
}

// A database over one vault, with the vault's files written before it is made.
class MarkdownDBWritesTest : public ::testing::Test {
protected:
    // The log store is shared by the whole process, so entries left by earlier tests would spoil
    // the counts made by warnings().
    void SetUp() override { LogStore::shared().clear(); }

    // Makes missing parent folders and overwrites the file directly, without the database, so
    // tests also use it to play another program's edit. The ASSERT leaves this helper alone, not
    // the test that called it.
    void write(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(vault.path(relative)).path());
        QFile file(vault.path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes are surely on disk once the helper returns, because the QFile closes when it
        // goes out of scope.
        file.write(bytes);
    }
    QByteArray read(const QString& relative) const { return NotesTest::readFile(vault.path(relative)); }
    QUrl url(const QString& relative) const { return fileUrl(vault.path(relative)); }

    // Replaces any earlier database, so a test may call it once per case. The spy is attached
    // after construction, and each call starts with an empty list of signals.
    void makeDB()
    {
        db = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(QString())}, documents);
        changes = std::make_unique<QSignalSpy>(db.get(), &MarkdownDB::documentChanged);
    }

    // The sets sent on documentChanged so far.
    std::vector<QSet<QUrl>> sent() const
    {
        std::vector<QSet<QUrl>> sets;
        for (const QList<QVariant>& arguments : *changes)
            sets.push_back(arguments.first().value<QSet<QUrl>>());
        return sets;
    }

    // Counts the warnings of category markdowndb since the log was last cleared. Pending events
    // are run first, so that an entry still on its way through the event loop is counted too.
    qsizetype warnings() const
    {
        QCoreApplication::processEvents();
        qsizetype count = 0;
        for (const LogEntry& entry : LogStore::shared().entries())
            count += entry.level == LogEntry::Level::warning && entry.category == QLatin1String("markdowndb");
        return count;
    }

    // What a full rebuild reads for the file now.
    MarkdownDocument rebuilt(const QString& relative) const
    {
        // An empty registry keeps open documents out of the comparison: this second database can
        // take its text from nowhere but the disk.
        DocumentRegistry noneOpen;
        return MarkdownDB({vault.url(QString())}, noneOpen).documents().value(url(relative));
    }

    // The refusal leaves everything as it was and says so once.
    void expectNothingDone(const MarkdownWriteResult& result, const QHash<QUrl, MarkdownDocument>& before,
                           const char* label)
    {
        // Takes done as the one wrong status, so callers check refused or failed themselves. The
        // snapshot must be taken right before the write, and earlier signals cleared, or the
        // checks on the index and on sent() fail for reasons of their own.
        EXPECT_NE(result.status, Status::done) << label;
        EXPECT_FALSE(result.reason.isEmpty()) << label;
        EXPECT_EQ(db->documents(), before) << label;
        EXPECT_TRUE(sent().empty()) << label;
        EXPECT_EQ(warnings(), 1) << label;
        // Clearing here lets a loop of cases expect exactly one warning each time instead of a
        // growing total.
        LogStore::shared().clear();
    }

    // Members are destroyed in reverse order: the spy goes first, then the database it watches,
    // then the registry the database was built with, and the vault's files last.
    TempVault vault;
    DocumentRegistry documents;
    std::unique_ptr<MarkdownDB> db;
    std::unique_ptr<QSignalSpy> changes;
};

// One rewrite and the bytes it must leave. An optional without a value means that part was not
// given and stays as it is, which differs from an empty FrontMatter: that one removes the whole
// block.
struct RewriteCase {
    const char* name;
    const char* before;
    std::optional<FrontMatter> frontMatter;
    std::optional<QString> body;
    const char* after;
};

TEST_F(MarkdownDBWritesTest, UpdateWritesOnlyWhatChangedByteForByte)
{
    const FrontMatter ab = keys({{"a", text("1")}, {"b", text("2")}});
    // The blank line after the block shows the difference between the parts. With a new body and
    // the old block, the file gets exactly the body given, so "New" follows the closing dashes at
    // once. With new keys, a blank line stands between block and body.
    const std::vector<RewriteCase> cases{
        {"new body: the block as written, the body's own line breaks", "---\nb: \"2\"\na: \"1\"\n---\nold\n",
         std::nullopt, QStringLiteral("New\n\n"), "---\nb: \"2\"\na: \"1\"\n---\nNew\n\n"},
        {"empty front matter: the body alone", "---\na: x\n---\n\nold", FrontMatter(), QStringLiteral("Only"), "Only"},
        {"neither: the note as it is", "---\nb: \"2\"\na: \"1\"\n---\n\nold\n", std::nullopt, std::nullopt,
         "---\nb: \"2\"\na: \"1\"\n---\n\nold\n"},
        {"new keys before the unchanged text", "Hello\n", ab, std::nullopt, "---\na: \"1\"\nb: \"2\"\n---\n\nHello\n"},
        {"both", "x", ab, QStringLiteral("y"), "---\na: \"1\"\nb: \"2\"\n---\n\ny"},
        {"a CR LF note stays CR LF", "---\r\na: \"1\"\r\n---\r\n\r\nLine one\r\nLine two", ab, std::nullopt,
         "---\r\na: \"1\"\r\nb: \"2\"\r\n---\r\n\r\nLine one\r\nLine two"},
    };
    for (const RewriteCase& c : cases) {
        // The case's place in the vector names the file, so the third case writes 2.md. This needs
        // the loop to go by reference; the address of a copy would give no index.
        const QString name = QStringLiteral("%1.md").arg(&c - cases.data());
        write(name, c.before);
        makeDB();
        const MarkdownWriteResult result = db->update(url(name), c.frontMatter, c.body);
        EXPECT_EQ(result.status, Status::done) << c.name << ": " << result.reason.toStdString();
        EXPECT_EQ(read(name), QByteArray(c.after)) << c.name;
        // One signal is expected for each case, also for the one that gives neither part and
        // leaves the file's text as it was.
        EXPECT_EQ(sent(), (std::vector<QSet<QUrl>>{{url(name)}})) << c.name;
        const MarkdownDocument record = db->documents().value(url(name));
        MarkdownDocument fromDisk = rebuilt(name);
        // The time is taken over from the record so that the comparison is about content and not
        // about when the file was read.
        fromDisk.modifiedAt = record.modifiedAt;
        EXPECT_EQ(record, fromDisk) << c.name << ": the index holds what a rebuild reads";
        // Without this the next case's database would index this note as well.
        QFile::remove(vault.path(name));
    }
}

// A note the index would leave out is one no write may make: the write that
// would pass the index's limit is refused, on the caller's thread or on the
// page writes' own, and the file keeps its bytes.
TEST_F(MarkdownDBWritesTest, AnUpdatePastTheIndexLimitIsRefusedAndTheFileKept)
{
    const QByteArray small = "---\nstatus: open\n---\nbody\n";
    write(QStringLiteral("small.md"), small);
    write(QStringLiteral("large.md"), small);
    makeDB();
    // Grown by another program after the index read it, to just under the
    // limit: the writer reads the note afresh, and no rescan reads it first.
    db->setRescanDelay(std::chrono::hours(1));
    // Each added line is 64 bytes, and the loop ends when one more would pass the limit less 100.
    // The note so ends between 163 and 100 bytes below the limit. A value of 200 characters then
    // takes it at least 37 bytes over, while the note itself was still allowed.
    QByteArray large = small;
    const QByteArray line = QByteArray(63, 'x') + '\n';
    while (large.size() + line.size() <= MarkdownFileIndexer::maxFileSize - 100)
        large += line;
    write(QStringLiteral("large.md"), large);
    struct Case {
        const char* name;
        const char* note;
        bool inBackground;
        bool written;
    };
    const Case cases[] = {
        {"fits", "small.md", false, true},
        {"past the limit", "large.md", false, false},
        {"fits, in the background", "small.md", true, true},
        {"past the limit, in the background", "large.md", true, false},
    };
    for (const Case& c : cases) {
        const QString note = QString::fromUtf8(c.note);
        const QByteArray before = read(note);
        // Each case has its own key, so finding it in the file proves this case's write. With one
        // shared key, the second write to small.md would find the first one's key there.
        const QString key = QStringLiteral("k%1").arg(&c - cases);
        const FrontMatterValue value = FrontMatterValue::fromString(QString(200, u'v'));
        std::optional<MarkdownWriteResult> result;
        if (c.inBackground)
            db->updateFieldInBackground(url(note), key, value, [&result](const MarkdownWriteResult& done) { result = done; });
        else
            result = db->updateField(url(note), key, value);
        // The direct call has filled the result already and passes at once; the background one
        // needs the event loop to run here. The callback holds a reference to a local of this loop
        // turn, so the wait must come before the turn ends.
        ASSERT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 20000)) << c.name;
        EXPECT_EQ(result->isDone(), c.written) << c.name << ": " << result->reason.toStdString();
        if (c.written) {
            EXPECT_TRUE(read(note).contains(key.toUtf8())) << c.name;
        } else {
            // Checks that the size was the ground for the refusal, since other refusals would
            // leave the file unchanged too.
            EXPECT_TRUE(result->reason.contains(u"larger")) << c.name << ": " << result->reason.toStdString();
            EXPECT_EQ(read(note), before) << c.name;
        }
    }
}

// Page writes run on a thread of their own, one after another in the order
// asked; each result arrives here after the index took the note's new record.
TEST_F(MarkdownDBWritesTest, BackgroundUpdatesLandInOrderOffTheCallersThread)
{
    write(QStringLiteral("log.md"), "---\nstatus: open\n---\nbody\n");
    write(QStringLiteral("gone.md"), "bye");
    makeDB();
    // Removed after indexing, so the note still has a record and the request is accepted for the
    // background. The missing file is found when its turn comes.
    ASSERT_TRUE(QFile::remove(vault.path(QStringLiteral("gone.md"))));
    // More than ten on purpose of the order check: by name k10 would sort before k2, so the
    // expected file shows keys in the order asked.
    const int writes = 12;
    std::vector<int> answered;
    for (int step = 0; step < writes; ++step)
        db->updateFieldInBackground(url(QStringLiteral("log.md")), QStringLiteral("k%1").arg(step),
                                    FrontMatterValue::fromInt(step), [&, step](const MarkdownWriteResult& result) {
                                        EXPECT_TRUE(result.isDone()) << step << result.reason.toStdString();
                                        // The index holds this write's record when it is told.
                                        const std::optional<FrontMatterValue> held =
                                            db->documents()
                                                .value(url(QStringLiteral("log.md")))
                                                .frontMatter.value(QStringLiteral("k%1").arg(step));
                                        EXPECT_TRUE(held && held->isSame(FrontMatterValue::fromInt(step))) << step;
                                        // Records the step in the order of the answers; the list
                                        // is compared with 0 to 11 below.
                                        answered.push_back(step);
                                    });
    // The event loop has not run since the first request, so no callback can have been handed to
    // this thread.
    EXPECT_TRUE(answered.empty()); // nothing was written while the caller waited
    std::optional<MarkdownWriteResult> refused;
    db->updateFieldInBackground(url(QStringLiteral("gone.md")), QStringLiteral("k"), text("v"),
                                [&](const MarkdownWriteResult& result) { refused = result; });
    // Waits for the refusal as well as the twelve answers, because both kinds of callback write to
    // locals of this test by reference.
    EXPECT_TRUE(QTest::qWaitFor([&] { return int(answered.size()) == writes && refused; }, 20000));
    std::vector<int> inOrder(writes);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ(answered, inOrder);
    QByteArray keysInOrder;
    for (int step = 0; step < writes; ++step)
        keysInOrder += "k" + QByteArray::number(step) + ": " + QByteArray::number(step) + "\n";
    // The new keys follow the existing status line, numbers stand without quotes, and the body is
    // unchanged after twelve separate rewrites.
    EXPECT_EQ(read(QStringLiteral("log.md")), "---\nstatus: open\n" + keysInOrder + "---\nbody\n");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, Status::refused);
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("gone.md"))));
}

// A page's new notes and deletes run on the thread of page writes too, in
// the order asked among its updates; what is refused is told at once, before
// anything is written, and each result arrives after the index took it.
TEST_F(MarkdownDBWritesTest, BackgroundCreatesAndDeletesLandInOrderOffTheCallersThread)
{
    write(QStringLiteral("log.md"), "---\nstatus: open\n---\nbody\n");
    write(QStringLiteral("old.md"), "# Old\n");
    makeDB();
    std::vector<std::string> answered;
    // Makes the callback for one request. Label, note and expected state are copied, since the
    // callback runs long after this call has returned; the shared list is held by reference. The
    // flag says whether the index must hold the note at that moment: true after a create or an
    // update, false after a delete.
    const auto answer = [&](const char* label, const QString& note, bool indexed) {
        return [&answered, label, note, indexed, this](const MarkdownWriteResult& result) {
            EXPECT_TRUE(result.isDone()) << label << ": " << result.reason.toStdString();
            EXPECT_EQ(db->documents().contains(url(note)), indexed) << label;
            answered.push_back(label);
        };
    };
    db->createInBackground(std::nullopt, QStringLiteral("new.md"), keys({{"k", text("v")}}), QStringLiteral("# New\n"),
                           answer("create", QStringLiteral("new.md"), true));
    db->updateFieldInBackground(url(QStringLiteral("log.md")), QStringLiteral("k"), text("v"),
                                answer("update", QStringLiteral("log.md"), true));
    db->deleteNoteInBackground(url(QStringLiteral("old.md")), answer("delete", QStringLiteral("old.md"), false));
    std::optional<MarkdownWriteResult> refusedCreate;
    std::optional<MarkdownWriteResult> refusedDelete;
    // These two are asked last yet answered first. A name that climbs out of the folder and a note
    // without a record can be turned down without touching the disk, so they need not wait behind
    // the three writes.
    db->createInBackground(std::nullopt, QStringLiteral("../out.md"), FrontMatter(), QStringLiteral("x"),
                           [&](const MarkdownWriteResult& result) { refusedCreate = result; });
    db->deleteNoteInBackground(url(QStringLiteral("never-indexed.md")),
                               [&](const MarkdownWriteResult& result) { refusedDelete = result; });
    EXPECT_TRUE(answered.empty()); // nothing was written while the caller waited
    // No event has been processed since the calls, so a value here means the callback ran inside
    // the call itself.
    ASSERT_TRUE(refusedCreate && refusedDelete); // told at once
    EXPECT_EQ(refusedCreate->status, Status::refused);
    EXPECT_EQ(refusedDelete->status, Status::refused);

    EXPECT_TRUE(QTest::qWaitFor([&] { return answered.size() == 3; }, 20000));
    EXPECT_EQ(answered, (std::vector<std::string>{"create", "update", "delete"}));
    EXPECT_EQ(read(QStringLiteral("new.md")), "---\nk: v\n---\n\n# New\n");
    EXPECT_TRUE(read(QStringLiteral("log.md")).contains("k: v"));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("old.md"))));
    const QString trashed = Trash::homeTrashPath() + QStringLiteral("/files/old.md");
    EXPECT_EQ(NotesTest::readFile(trashed), "# Old\n");
    // The trash lies under the home folder and not in the vault, so the test takes its own copy
    // out again; a leftover could be mistaken for the result of a later delete.
    QFile::remove(trashed);
    // The refused create must have left nothing in the vault's parent folder either.
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("../out.md"))));
}

TEST_F(MarkdownDBWritesTest, UpdateFieldChangesOneKeyAndKeepsTheRest)
{
    write(QStringLiteral("task.md"), "---\nstatus: open\ntags: [a, b]\n---\n\n- [ ] buy milk");
    write(QStringLiteral("crlf.md"), "---\r\nstatus: open\r\n---\r\n\r\nBody");
    makeDB();
    ASSERT_TRUE(db->updateField(url(QStringLiteral("task.md")), QStringLiteral("status"), text("done")).isDone());
    ASSERT_TRUE(db->updateField(url(QStringLiteral("crlf.md")), QStringLiteral("status"), text("done")).isDone());
    // The list keeps its bracket form and the last line still has no line break: the lines of
    // other keys are carried over as text and not written out anew.
    EXPECT_EQ(read(QStringLiteral("task.md")), "---\nstatus: done\ntags: [a, b]\n---\n\n- [ ] buy milk");
    EXPECT_EQ(read(QStringLiteral("crlf.md")), "---\r\nstatus: done\r\n---\r\n\r\nBody");
    EXPECT_EQ(db->documents().value(url(QStringLiteral("crlf.md"))).frontMatter, keys({{"status", text("done")}}));
    // Each update sends its own set, in the order of the calls, and not one set for both.
    EXPECT_EQ(sent(), (std::vector<QSet<QUrl>>{{url(QStringLiteral("task.md"))}, {url(QStringLiteral("crlf.md"))}}));
    EXPECT_EQ(warnings(), 0);
}

// The index misses in-place edits below the root; a field update must not
// write the indexed words back over them.
TEST_F(MarkdownDBWritesTest, EditsBehindTheIndexSurviveAFieldUpdate)
{
    // The file lies in a subfolder because an edit in place there goes unnoticed by the index,
    // which then still holds owner ann and the old words.
    write(QStringLiteral("sub/n.md"), "---\nstatus: open\nowner: ann\n---\n\nOld words");
    makeDB();
    write(QStringLiteral("sub/n.md"), "---\nstatus: open\nowner: bob\n---\n\nNew words");
    // The key is judged on its own: status is open both in the index and on disk, so the change to
    // done goes ahead, while owner bob and the new words come from the file read afresh.
    ASSERT_TRUE(db->updateField(url(QStringLiteral("sub/n.md")), QStringLiteral("status"), text("done")).isDone());
    EXPECT_EQ(read(QStringLiteral("sub/n.md")), "---\nstatus: done\nowner: bob\n---\n\nNew words");
    EXPECT_EQ(db->documents().value(url(QStringLiteral("sub/n.md"))).body, QStringLiteral("New words"));

    // The same key changed on disk to another value: the caller's change is refused.
    write(QStringLiteral("sub/n.md"), "---\nstatus: blocked\nowner: bob\n---\n\nNew words");
    const QHash<QUrl, MarkdownDocument> before = db->documents();
    // The successful update above sent one signal, and expectNothingDone wants none.
    changes->clear();
    // Three values meet here: the index holds done from the last update, the disk says blocked,
    // and the caller wants archived. Writing would lose a value the caller has not seen.
    const MarkdownWriteResult refused =
        db->updateField(url(QStringLiteral("sub/n.md")), QStringLiteral("status"), text("archived"));
    EXPECT_EQ(refused.status, Status::refused);
    EXPECT_TRUE(refused.reason.contains(QStringLiteral("status"))) << refused.reason.toStdString();
    expectNothingDone(refused, before, "conflicting key");
    EXPECT_EQ(read(QStringLiteral("sub/n.md")), "---\nstatus: blocked\nowner: bob\n---\n\nNew words");
}

// A body update is a three-way merge: the indexed body is the common base, the file on disk is one
// side and the caller's text the other.
TEST_F(MarkdownDBWritesTest, ABodyUpdateMergesWithAnOutsideChangeOrRefuses)
{
    write(QStringLiteral("sub/m.md"), "---\nk: v\n---\n\none\ntwo\nthree\nfour\nfive");
    makeDB();
    write(QStringLiteral("sub/m.md"), "---\nk: v\n---\n\nONE\ntwo\nthree\nfour\nfive");
    // Against the base, the disk changed line one to ONE and the caller changed line five to FIVE.
    // The changes do not touch, so both are kept, although the caller's text still has the old
    // first line.
    const MarkdownWriteResult merged = db->update(url(QStringLiteral("sub/m.md")), std::nullopt,
                                                  QStringLiteral("one\ntwo\nthree\nfour\nFIVE"));
    EXPECT_TRUE(merged.isDone()) << merged.reason.toStdString();
    EXPECT_EQ(read(QStringLiteral("sub/m.md")), "---\nk: v\n---\n\nONE\ntwo\nthree\nfour\nFIVE");

    write(QStringLiteral("sub/m.md"), "---\nk: v\n---\n\nONE\ntwo\nTHEIRS\nfour\nFIVE");
    changes->clear();
    // Now both sides changed line three of the same base, one to THEIRS and one to OURS, and
    // neither can be kept without losing the other.
    const MarkdownWriteResult conflict = db->update(url(QStringLiteral("sub/m.md")), std::nullopt,
                                                    QStringLiteral("ONE\ntwo\nOURS\nfour\nFIVE"));
    EXPECT_EQ(conflict.status, Status::refused);
    EXPECT_EQ(read(QStringLiteral("sub/m.md")), "---\nk: v\n---\n\nONE\ntwo\nTHEIRS\nfour\nFIVE");
    // The index catches up with the file, so the next try merges against it.
    EXPECT_EQ(db->documents().value(url(QStringLiteral("sub/m.md"))).body, QStringLiteral("ONE\ntwo\nTHEIRS\nfour\nFIVE"));
    // Unlike the conflicting key, this refusal does send a signal, since the record changed to the
    // text on disk. That is why expectNothingDone cannot be used here.
    EXPECT_EQ(sent(), (std::vector<QSet<QUrl>>{{url(QStringLiteral("sub/m.md"))}}));
    EXPECT_EQ(warnings(), 1);
}

TEST_F(MarkdownDBWritesTest, AnUnchangedResultWritesNothing)
{
    write(QStringLiteral("same.md"), "---\nk: v\n---\n\nBody");
    makeDB();
    struct stat before {};
    // The inode number tells the same file from a new one put in its place, which comparing the
    // bytes could not do, as they would be equal.
    ASSERT_EQ(::stat(QFile::encodeName(vault.path(QStringLiteral("same.md"))).constData(), &before), 0);
    ASSERT_TRUE(db->updateField(url(QStringLiteral("same.md")), QStringLiteral("k"), text("v")).isDone());
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(vault.path(QStringLiteral("same.md"))).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    // The caller still gets its one documentChanged, though nothing was written.
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(MarkdownDBWritesTest, AReadOnlyFolderFailsAndChangesNothing)
{
    write(QStringLiteral("locked/n.md"), "---\nk: v\n---\n\nBody");
    makeDB();
    // Where the permissions do not take hold, the writes below would succeed, so the test is
    // skipped instead of failing.
    SaveTest::ReadOnlyFolder locked(vault.path(QStringLiteral("locked")));
    if (!locked.applied())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    const QHash<QUrl, MarkdownDocument> before = db->documents();
    const MarkdownWriteResult update = db->updateField(url(QStringLiteral("locked/n.md")), QStringLiteral("k"), text("w"));
    // Failed and not refused: the note and the change were acceptable, but the write could not be
    // carried out.
    EXPECT_EQ(update.status, Status::failed);
    expectNothingDone(update, before, "update");
    const MarkdownWriteResult create =
        db->create(vault.url(QStringLiteral("locked")), QStringLiteral("new.md"), FrontMatter(), QStringLiteral("x"));
    EXPECT_EQ(create.status, Status::failed);
    expectNothingDone(create, before, "create");
    // Access is given back before the checks on what the folder holds.
    locked.release();
    EXPECT_EQ(read(QStringLiteral("locked/n.md")), "---\nk: v\n---\n\nBody");
    // Hidden entries are listed as well, so a temporary file left behind by a failed write would
    // show up next to n.md.
    EXPECT_EQ(QDir(vault.path(QStringLiteral("locked"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("n.md")});
}

TEST_F(MarkdownDBWritesTest, AFrontMatterTheWriterRefusesIsAFailure)
{
    write(QStringLiteral("n.md"), "Body");
    makeDB();
    const QHash<QUrl, MarkdownDocument> before = db->documents();
    // A colon and a space end a key in YAML, so this one would read back as the key "bad" with
    // another value.
    const MarkdownWriteResult result =
        db->updateField(url(QStringLiteral("n.md")), QStringLiteral("bad: key"), text("x"));
    EXPECT_EQ(result.status, Status::failed);
    expectNothingDone(result, before, "refused key");
    EXPECT_EQ(read(QStringLiteral("n.md")), "Body");
}

TEST_F(MarkdownDBWritesTest, UpdatesActOnlyOnIndexedMarkdownFilesInsideARoot)
{
    TempVault outside;
    NotesTest::writeFile(outside.path(QStringLiteral("secret.md")), "---\nk: v\n---\n\nsecret");
    write(QStringLiteral("n.md"), "---\nk: v\n---\n\nBody");
    write(QStringLiteral("escape.md"), "---\nk: v\n---\n\nBody");
    makeDB();
    // Indexed as a file, then replaced by a link leading out of the root.
    QFile::remove(vault.path(QStringLiteral("escape.md")));
    // The record made from the former regular file is still in the index, so looking the note up
    // is not enough: the write must also notice where the path leads now.
    vault.link(QStringLiteral("escape.md"), outside.path(QStringLiteral("secret.md")));
    const QHash<QUrl, MarkdownDocument> before = db->documents();
    // The first entry names the same file as n.md, but its path contains "/./" and so is not the
    // URL the record is kept under.
    const std::vector<std::pair<const char*, QUrl>> refused{
        {"not the index's form", QUrl::fromLocalFile(vault.root() + QStringLiteral("/./n.md"))},
        {"outside every root", fileUrl(outside.path(QStringLiteral("secret.md")))},
        {"a link leading out", url(QStringLiteral("escape.md"))},
        {"no local file", QUrl(QStringLiteral("https://example.com/n.md"))},
    };
    for (const auto& [label, target] : refused) {
        const MarkdownWriteResult result = db->updateField(target, QStringLiteral("k"), text("w"));
        EXPECT_EQ(result.status, Status::refused) << label;
        expectNothingDone(result, before, label);
    }
    EXPECT_EQ(NotesTest::readFile(outside.path(QStringLiteral("secret.md"))), "---\nk: v\n---\n\nsecret");
    EXPECT_EQ(read(QStringLiteral("n.md")), "---\nk: v\n---\n\nBody");
}

TEST_F(MarkdownDBWritesTest, CreateWritesANewNoteAndIndexesIt)
{
    makeDB();
    // Without a folder the note goes into the root, here the vault itself.
    const MarkdownWriteResult top =
        db->create(std::nullopt, QStringLiteral("Top.md"), keys({{"k", text("v")}}), QStringLiteral("# Hi\n"));
    ASSERT_TRUE(top.isDone()) << top.reason.toStdString();
    EXPECT_EQ(top.url, url(QStringLiteral("Top.md")));
    EXPECT_EQ(read(QStringLiteral("Top.md")), "---\nk: v\n---\n\n# Hi\n");
    // The title comes from the heading in the body, not from the file name Top.
    EXPECT_EQ(db->documents().value(top.url).title, QStringLiteral("Hi"));

    // Neither a nor b exists yet, so the folders are made along the way. The ending is accepted in
    // capitals, and empty front matter writes no block at all.
    const MarkdownWriteResult deep =
        db->create(vault.url(QStringLiteral("a/b")), QStringLiteral("Deep.MD"), FrontMatter(), QStringLiteral("d"));
    ASSERT_TRUE(deep.isDone()) << deep.reason.toStdString();
    EXPECT_EQ(read(QStringLiteral("a/b/Deep.MD")), "d");
    EXPECT_EQ(sent(), (std::vector<QSet<QUrl>>{{top.url}, {deep.url}}));
    EXPECT_EQ(db->documents().size(), 2);
}

TEST_F(MarkdownDBWritesTest, CreateRefusesNamesFoldersAndFilesItMustNotTouch)
{
    TempVault outside;
    write(QStringLiteral("taken.md"), "mine");
    vault.link(QStringLiteral("out"), outside.root());
    // The link's target does not exist, so a check that follows links would call the name free,
    // and writing through it would make missing.md outside the vault.
    vault.link(QStringLiteral("dangling.md"), outside.path(QStringLiteral("missing.md")));
    makeDB();
    const QHash<QUrl, MarkdownDocument> before = db->documents();
    struct Case {
        const char* label;
        // No value means the root; most of the name cases use it so that the name alone is at
        // fault.
        std::optional<QUrl> folder;
        QString name;
    };
    const std::vector<Case> cases{
        {"existing file", std::nullopt, QStringLiteral("taken.md")},
        {"a link where the file would go", std::nullopt, QStringLiteral("dangling.md")},
        {"climbs out", std::nullopt, QStringLiteral("../x.md")},
        {"holds a folder", std::nullopt, QStringLiteral("a/x.md")},
        {"no .md ending", std::nullopt, QStringLiteral("x.txt")},
        {"hidden", std::nullopt, QStringLiteral(".x.md")},
        {"empty", std::nullopt, QString()},
        {"control character", std::nullopt, QStringLiteral("x\n.md")},
        {"folder outside every root", outside.url(QString()), QStringLiteral("x.md")},
        {"folder through a link leading out", vault.url(QStringLiteral("out/new")), QStringLiteral("x.md")},
        {"folder climbing out", QUrl::fromLocalFile(vault.root() + QStringLiteral("/../x")), QStringLiteral("x.md")},
        {"no local folder", QUrl(QStringLiteral("https://example.com/")), QStringLiteral("x.md")},
    };
    for (const Case& c : cases) {
        const MarkdownWriteResult result = db->create(c.folder, c.name, FrontMatter(), QStringLiteral("new"));
        EXPECT_EQ(result.status, Status::refused) << c.label;
        // The snapshot from before the loop serves each case, as no refusal may change the index.
        expectNothingDone(result, before, c.label);
    }
    EXPECT_EQ(read(QStringLiteral("taken.md")), "mine");
    EXPECT_TRUE(QFileInfo(vault.path(QStringLiteral("dangling.md"))).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(outside.path(QStringLiteral("missing.md"))));
    // The folder asked for as out/new would have appeared here, had the create followed the link.
    EXPECT_TRUE(QDir(outside.root()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(MarkdownDBWritesTest, DeleteMovesTheNoteToTheTestHomesTrash)
{
    write(QStringLiteral("sub/gone-from-index.md"), "# Gone\n");
    write(QStringLiteral("missing.md"), "m");
    makeDB();
    // The record outlives its file. Deleting such a note still counts as done: there is nothing to
    // move, and the record goes.
    QFile::remove(vault.path(QStringLiteral("missing.md")));
    ASSERT_TRUE(db->deleteNote(url(QStringLiteral("sub/gone-from-index.md"))).isDone());
    ASSERT_TRUE(db->deleteNote(url(QStringLiteral("missing.md"))).isDone());
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("sub/gone-from-index.md"))));
    const QString trashed = Trash::homeTrashPath() + QStringLiteral("/files/gone-from-index.md");
    // Makes sure HOME is the test home, so that the trash read and cleaned up below is not the
    // user's own.
    EXPECT_TRUE(qEnvironmentVariable("HOME").contains(QStringLiteral("mirel-test-home")));
    EXPECT_EQ(NotesTest::readFile(trashed), "# Gone\n");
    QFile::remove(trashed);
    EXPECT_TRUE(db->documents().isEmpty());
    EXPECT_EQ(sent(), (std::vector<QSet<QUrl>>{{url(QStringLiteral("sub/gone-from-index.md"))}, {url(QStringLiteral("missing.md"))}}));
}

// A sticky note's waiting edit goes to the trash with the note, instead of
// making the note again after it.
TEST_F(MarkdownDBWritesTest, DeleteWritesAStickyNotesWaitingEditFirst)
{
    write(QStringLiteral("sticky-delete.md"), "# Sticky\n");
    makeDB();
    auto debounce = std::make_unique<QTimer>();
    // An hour is longer than the test runs, so the waiting edit can reach the disk through the
    // delete but not through its own timer.
    debounce->setInterval(std::chrono::hours(1));
    // The binding and the database are given the same registry, which is the link between a delete
    // in one and the edit waiting in the other.
    FileContentBinding binding(url(QStringLiteral("sticky-delete.md")), documents,
                               FileContentBinding::Options{std::move(debounce), nullptr, {}});
    binding.setText(QStringLiteral("# Sticky\ntyped just before the delete\n"));
    binding.scheduleSave();

    ASSERT_TRUE(db->deleteNote(url(QStringLiteral("sticky-delete.md"))).isDone());
    EXPECT_FALSE(binding.debounce().isActive());
    const QString trashed = Trash::homeTrashPath() + QStringLiteral("/files/sticky-delete.md");
    EXPECT_EQ(NotesTest::readFile(trashed), "# Sticky\ntyped just before the delete\n");
    QFile::remove(trashed);
    // No value means nothing was left to save. A save still waiting here would write the file
    // again after its note had gone to the trash.
    EXPECT_EQ(binding.flushPendingSave(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("sticky-delete.md"))));
}

TEST_F(MarkdownDBWritesTest, DeleteRefusesWhatIsNoIndexedNoteAndKeepsItWhenTheTrashRefuses)
{
    TempVault outside;
    NotesTest::writeFile(outside.path(QStringLiteral("h.md")), "outside");
    write(QStringLiteral("n.md"), "n");
    write(QStringLiteral("pipe.md"), "p");
    write(QStringLiteral("plain.txt"), "t");
    vault.link(QStringLiteral("out.md"), outside.path(QStringLiteral("h.md")));
    makeDB();
    QFile::remove(vault.path(QStringLiteral("pipe.md")));
    // Opening a named pipe for reading blocks until someone writes to it, so the kind of file has
    // to be checked before its content is touched.
    ASSERT_EQ(mkfifo(QFile::encodeName(vault.path(QStringLiteral("pipe.md"))).constData(), 0600), 0);
    const QHash<QUrl, MarkdownDocument> before = db->documents();
    const std::vector<std::pair<const char*, QUrl>> refused{
        {"not indexed", url(QStringLiteral("plain.txt"))},
        {"no longer a regular file", url(QStringLiteral("pipe.md"))},
        {"a link leading out", url(QStringLiteral("out.md"))},
        {"the folder", vault.url(QString())},
    };
    for (const auto& [label, target] : refused) {
        const MarkdownWriteResult result = db->deleteNote(target);
        EXPECT_EQ(result.status, Status::refused) << label;
        expectNothingDone(result, before, label);
    }
    EXPECT_EQ(NotesTest::readFile(outside.path(QStringLiteral("h.md"))), "outside");
    EXPECT_TRUE(QFileInfo(vault.path(QStringLiteral("out.md"))).isSymLink());

    // A file where the trash belongs: the note is never removed for good instead.
    const QString trash = Trash::homeTrashPath();
    // The trash folder has to go before a plain file can take its path. QDir counts a folder that
    // is not there as removed, so this also works before the first delete.
    ASSERT_TRUE(QDir(trash).removeRecursively());
    NotesTest::writeFile(trash, "not a folder");
    const MarkdownWriteResult result = db->deleteNote(url(QStringLiteral("n.md")));
    // Taken away before the checks, so that later deletes can make their trash folder again
    // whatever this test finds.
    QFile::remove(trash);
    EXPECT_EQ(result.status, Status::failed);
    expectNothingDone(result, before, "trash refused");
    EXPECT_EQ(read(QStringLiteral("n.md")), "n");
}

// A change lands while a rescan runs, after its walk read the files: the
// rescan's result, older than the change, must neither lose it nor bring
// back what it removed, when it arrives or after the rescan that follows;
// rescans send no documentChanged.
TEST_F(MarkdownDBWritesTest, AChangeDuringARescanSurvivesItsResult)
{
    using Step = std::function<bool(const QString& folder)>;
    // Also handed to the whole-text case as the text the caller expects to find in the file.
    const QByteArray original = "---\nk: v\n---\n\nA";
    const auto note = [this](const QString& folder, const char* name) {
        return url(folder + u'/' + QLatin1String(name));
    };
    // Each case pairs a change with a check that can be asked repeatedly: when the older rescan
    // result arrives and again after the next rescan. Both read db through the fixture, so they
    // follow the database made anew for each case.
    const struct {
        const char* name;
        Step change; // true when done
        Step holds;  // the index shows the change
    } cases[] = {
        {"a field update",
         [&](const QString& folder) {
             return db->updateField(note(folder, "a.md"), QStringLiteral("k"), text("w")).isDone();
         },
         [&](const QString& folder) {
             return db->documents().value(note(folder, "a.md")).frontMatter == keys({{"k", text("w")}});
         }},
        {"a whole text",
         [&](const QString& folder) {
             return db->replaceText(note(folder, "a.md"), QString::fromUtf8(original), QStringLiteral("# Rewritten"),
                                   MarkdownDB::Reindex::yes)
                 .result.isDone();
         },
         [&](const QString& folder) {
             return db->documents().value(note(folder, "a.md")).title == QStringLiteral("Rewritten");
         }},
        {"a new note",
         [&](const QString& folder) {
             return db->create(vault.url(folder), QStringLiteral("new.md"), {}, QStringLiteral("n")).isDone();
         },
         [&](const QString& folder) { return db->documents().contains(note(folder, "new.md")); }},
        {"a deletion",
         [&](const QString& folder) {
             return db->deleteNote(note(folder, "deleted-during-rescan.md")).isDone();
         },
         [&](const QString& folder) {
             return !db->documents().contains(note(folder, "deleted-during-rescan.md"));
         }},
        {"an outside edit read again",
         [&](const QString& folder) {
             write(folder + QStringLiteral("/a.md"), "# Edited");
             // The outside edit is made and read again within one step, so the index is newer than
             // the walk that saw the original text.
             return db->reindex({note(folder, "a.md")}).isEmpty();
         },
         [&](const QString& folder) {
             return db->documents().value(note(folder, "a.md")).title == QStringLiteral("Edited");
         }},
        {"an outside rename read again",
         [&](const QString& folder) {
             // Both names are passed: reading a.md again drops its record, since the file is gone,
             // and reading b.md adds the new one.
             return QFile::rename(vault.path(folder + QStringLiteral("/a.md")), vault.path(folder + QStringLiteral("/b.md")))
                    && db->reindex({note(folder, "a.md"), note(folder, "b.md")}).isEmpty();
         },
         [&](const QString& folder) {
             return !db->documents().contains(note(folder, "a.md")) && db->documents().contains(note(folder, "b.md"));
         }},
    };
    int number = 0;
    for (const auto& testCase : cases) {
        // Named references, not a structured binding: the lambdas below capture them.
        const char* const name = testCase.name;
        const auto& change = testCase.change;
        const auto& holds = testCase.holds;
        const QString folder = QStringLiteral("case%1").arg(++number);
        write(folder + QStringLiteral("/a.md"), original);
        write(folder + QStringLiteral("/deleted-during-rescan.md"), "d");
        // Built here and not with makeDB(), because each case has its own folder as root. The
        // fixture's spy is therefore not set, and sent() must not be used in this test.
        db = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(folder)}, documents);
        db->setRescanDelay(std::chrono::milliseconds(0));
        QSignalSpy written(db.get(), &MarkdownDB::documentChanged);
        std::optional<bool> done;
        std::optional<bool> heldAtResult;
        // Runs inside the signal, before control returns to the event loop. The first rescan gets
        // the change; later ones find a value in done and leave at once, so the change is made a
        // single time.
        QObject::connect(db.get(), &MarkdownDB::rescanStarted, db.get(), [&] {
            if (done)
                return;
            db->waitForRescanForTesting(); // the walk is over, its result queued
            done = change(folder);
        });
        // Takes the first result that arrives after the change, which is the older one from the
        // walk already finished. Later results leave the value alone.
        QObject::connect(db.get(), &MarkdownDB::rescanFinished, db.get(), [&] {
            if (done && !heldAtResult)
                heldAtResult = holds(folder);
        });
        // A new file in the watched root is what sets the rescan going; nothing here asks for one
        // directly.
        write(folder + QStringLiteral("/trigger.md"), "t");
        ASSERT_TRUE(QTest::qWaitFor([&] { return heldAtResult.has_value(); }, 10000)) << name;
        EXPECT_TRUE(*done) << name;
        EXPECT_TRUE(*heldAtResult) << name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return db->documents().contains(note(folder, "trigger.md")); }, 10000))
            << name << ": the rescan after the change";
        // Lets a rescan still running end and its result arrive, so the next check sees the final
        // state.
        db->waitForRescanForTesting();
        MirelTest::settle();
        EXPECT_TRUE(holds(folder)) << name;
        // The one signal belongs to the change itself. A rescan that sent its own would raise the
        // count to two or more.
        EXPECT_EQ(written.count(), 1) << name;
    }
    // Left by the deletion case; the other cases put nothing in the trash.
    QFile::remove(Trash::homeTrashPath() + QStringLiteral("/files/deleted-during-rescan.md"));
}

// The note is open in the editor with words not yet saved: the change goes
// through its shared document, and the note store writes both.
class MarkdownDBOpenNoteTest : public StoreTestFixture {
protected:
    MarkdownDBOpenNoteTest()
        : StoreTestFixture(QStringLiteral("markdowndb.open"))
    {
    }
};

TEST_F(MarkdownDBOpenNoteTest, AnOpenNoteChangesThroughItsDocumentAndTheStoreSavesIt)
{
    const QString path = vault.path(QStringLiteral("n.md"));
    NotesTest::writeFile(path, "---\nk: v\n---\n\nBody");
    // The vault has to be in the preferences before the store is made from them.
    prefs->setFileTrees({NotesTest::fileTree(vault.root(), QStringLiteral("Vault"))});
    makeStore();
    const QUrl note = fileUrl(path);
    store->tabs().openTab(note);
    const std::shared_ptr<SharedDocument> document = documents.document(note);
    ASSERT_TRUE(document);
    // These words are in the shared document and not yet in the file, so a field update working
    // from the file's text would lose them.
    store->updateContent(QStringLiteral("---\nk: v\n---\n\nBody\nunsaved words"));

    // Given the registry the store uses, the database can find that the note is open.
    MarkdownDB db({vault.url(QString())}, documents);
    const MarkdownWriteResult result = db.updateField(note, QStringLiteral("k"), text("w"));
    ASSERT_TRUE(result.isDone()) << result.reason.toStdString();
    const QString expected = QStringLiteral("---\nk: w\n---\n\nBody\nunsaved words");
    EXPECT_EQ(document->text(), expected);
    EXPECT_EQ(store->editingContent(), expected);
    // The record follows the document and not the file, so the index holds the unsaved words too.
    EXPECT_EQ(db.documents().value(note).body, QStringLiteral("Body\nunsaved words"));
    // The store does the saving here. An empty result means no write is reported back, and the
    // file then holds the changed key and the typed words together.
    EXPECT_TRUE(store->flushPendingWrites().isEmpty());
    EXPECT_EQ(NotesTest::readFile(path), expected.toUtf8());
}

} // namespace
