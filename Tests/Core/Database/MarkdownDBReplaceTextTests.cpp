/*
 * Checks what a whole-text write through MarkdownDB does to the file, the returned result and the
 * index when the text the caller read, the text it wants and the text on disk agree or differ.
 * Files laid in the vault before openDB are in the first index before the signal spies start
 * counting. The tests then compare the status, the merged flag and the text that replaceText
 * returns with the bytes on disk. In the last test the note is open in the editor, so the write
 * meets unsaved typing as well.
 */
#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Notes/SharedDocument.h"
#include "MirelNotesCore/Platform/LogStore.h"

#include "../Notes/NotesTestSupport.h"
#include "../Notes/SaveTestSupport.h"
#include "Support/StoreTestFixture.h"

#include <QSignalSpy>

#include <sys/stat.h>

#include <memory>

namespace {

using Status = MarkdownWriteResult::Status;
using Reindex = MarkdownDB::Reindex;

// A whole-text write over a database and a note store on one vault, the
// store there for the notes a test opens in the editor.
class MarkdownDBReplaceTextTest : public StoreTestFixture {
protected:
    MarkdownDBReplaceTextTest()
        : StoreTestFixture(QStringLiteral("markdowndb.replace"))
    {
        // The log store is shared by the whole process, so entries of an earlier test would
        // otherwise be counted by loggedRefusals.
        LogStore::shared().clear();
    }

    QUrl urlOf(const QString& relative) const { return fileUrl(vault.path(relative)); }

    // Call it after writing the files the first index should know. The spies are attached once the
    // constructor has returned, so they count only what later calls send. The database gets the
    // same document registry as the fixture's note store, which is how a write can meet a note
    // open in the editor.
    void openDB()
    {
        db = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(QString())}, documents);
        sentChanges = std::make_unique<QSignalSpy>(db.get(), &MarkdownDB::documentChanged);
        sentDocuments = std::make_unique<QSignalSpy>(db.get(), &MarkdownDB::documentsChanged);
    }

    // Counts warnings of the database's own category, whatever outcome they stand for: a write
    // that failed counts here just as a refused one does.
    qsizetype loggedRefusals() const
    {
        // Lets entries that arrive through the event loop get in before the count.
        QCoreApplication::processEvents();
        qsizetype count = 0;
        // A file the index leaves out is logged as such, not as a refusal.
        for (const LogEntry& entry : LogStore::shared().entries())
            count += entry.level == LogEntry::Level::warning && entry.category == QLatin1String("markdowndb")
                     && !entry.message.startsWith(QLatin1String("Left out of the Markdown index"));
        return count;
    }

    // Declared ahead of the spies that listen to it, so it is destroyed after them.
    std::unique_ptr<MarkdownDB> db;
    std::unique_ptr<QSignalSpy> sentChanges;
    std::unique_ptr<QSignalSpy> sentDocuments;
};

struct ReplaceCase {
    const char* name;
    const char* onDisk; // what the file holds at the write
    const char* base;   // what the caller read
    const char* wanted; // what the caller writes
    Status status;
    // Whether the text had to be combined with a change the caller had not seen.
    bool merged;
    // Raw bytes, line endings included, unlike the text replaceText returns, which has no CR.
    const char* after; // the file's bytes afterwards
};

TEST_F(MarkdownDBReplaceTextTest, WritesMergesOrRefusesAgainstTheCallersBase)
{
    const std::vector<ReplaceCase> cases{
        {"unchanged base: the new text", "a\nb\nc\n", "a\nb\nc\n", "a\nB\nc\n", Status::done, false, "a\nB\nc\n"},
        {"an outside edit elsewhere is merged", "A\nb\nc\nd\ne\n", "a\nb\nc\nd\ne\n", "a\nb\nc\nd\nE\n",
         Status::done, true, "A\nb\nc\nd\nE\n"},
        {"the same line changed both ways is refused", "a\nX\nc\n", "a\nb\nc\n", "a\nY\nc\n", Status::refused,
         false, "a\nX\nc\n"},
        {"front matter is plain text here", "---\nk: v\n---\n\nbody\n", "---\nk: v\n---\n\nbody\n",
         "---\nk: w\n---\n\nbody\n", Status::done, false, "---\nk: w\n---\n\nbody\n"},
        {"a CR LF file stays CR LF", "one\r\ntwo\r\n", "one\ntwo\n", "one\ntwo\nthree\n", Status::done, false,
         "one\r\ntwo\r\nthree\r\n"},
    };
    for (const ReplaceCase& c : cases) {
        // The row's position in the vector gives the file name, sub/0.md for the first. The loop
        // variable must stay a reference, or the pointer difference would mean nothing.
        const QString name = QStringLiteral("sub/%1.md").arg(&c - cases.data());
        vault.write(name, c.onDisk);
    }
    openDB();
    for (const ReplaceCase& c : cases) {
        const QString name = QStringLiteral("sub/%1.md").arg(&c - cases.data());
        const MarkdownTextWriteResult written = db->replaceText(urlOf(name), QString::fromUtf8(c.base),
                                                                QString::fromUtf8(c.wanted), Reindex::yes);
        EXPECT_EQ(written.result.status, c.status) << c.name << ": " << written.result.reason.toStdString();
        EXPECT_EQ(written.merged, c.merged) << c.name;
        EXPECT_EQ(vault.read(name), QByteArray(c.after)) << c.name;
        const QString held = QString::fromUtf8(c.after).remove(u'\r');
        // A refusal returns text too: the third row gets the file's own a X c, so the caller can
        // see what it clashed with.
        EXPECT_EQ(written.text, std::optional<QString>(held)) << c.name << ": the text now held";
        // Only the parsed bodies are compared, so the empty date given to fromText plays no part.
        EXPECT_EQ(db->documents().value(urlOf(name)).body,
                  MarkdownDocument::fromText(urlOf(name), held, QDateTime()).body)
            << c.name << ": the index holds the note as it is";
    }
    // Five rows ran and just the third is refused, so a merge logs no warning.
    EXPECT_EQ(loggedRefusals(), 1);
}

TEST_F(MarkdownDBReplaceTextTest, EqualTextWritesNothing)
{
    vault.write(QStringLiteral("same.md"), "text\n");
    openDB();
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(vault.path(QStringLiteral("same.md"))).constData(), &before), 0);
    // The base does not match the file, yet the wanted text is already there, so the write counts
    // as done without touching anything.
    const MarkdownTextWriteResult written =
        db->replaceText(urlOf(QStringLiteral("same.md")), QStringLiteral("old\n"), QStringLiteral("text\n"), Reindex::no);
    EXPECT_TRUE(written.result.isDone()) << written.result.reason.toStdString();
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(vault.path(QStringLiteral("same.md"))).constData(), &after), 0);
    // Renaming a new file over the old one would give the name another inode.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(written.text, std::optional<QString>(QStringLiteral("text\n")));
}

TEST_F(MarkdownDBReplaceTextTest, ReindexNoLeavesTheIndexAndSendsNothing)
{
    vault.write(QStringLiteral("board.md"), "## Todo\n");
    openDB();
    // A copy taken before the write, to compare with the record held afterwards.
    const MarkdownDocument indexed = db->documents().value(urlOf(QStringLiteral("board.md")));
    const MarkdownTextWriteResult written = db->replaceText(
        urlOf(QStringLiteral("board.md")), QStringLiteral("## Todo\n"), QStringLiteral("## Todo\n- [ ] a\n"), Reindex::no);
    ASSERT_TRUE(written.result.isDone()) << written.result.reason.toStdString();
    EXPECT_EQ(vault.read(QStringLiteral("board.md")), "## Todo\n- [ ] a\n");
    EXPECT_EQ(db->documents().value(urlOf(QStringLiteral("board.md"))), indexed);
    EXPECT_EQ(sentChanges->count(), 0);
    EXPECT_EQ(sentDocuments->count(), 0);

    // A file the index has not seen yet (a board just made) is written, and
    // with Reindex::yes taken in.
    vault.write(QStringLiteral("new.md"), "");
    // The empty base agrees with the empty file, so the text goes in as it is.
    const MarkdownTextWriteResult fresh =
        db->replaceText(urlOf(QStringLiteral("new.md")), QString(), QStringLiteral("- [ ] b\n"), Reindex::yes);
    ASSERT_TRUE(fresh.result.isDone()) << fresh.result.reason.toStdString();
    EXPECT_EQ(db->documents().value(urlOf(QStringLiteral("new.md"))).checkboxLines.size(), 1);
    // The spy was never cleared: a count of one also shows that the first write added nothing.
    ASSERT_EQ(sentChanges->count(), 1);
    EXPECT_EQ(sentChanges->first().first().value<QSet<QUrl>>(), QSet<QUrl>{urlOf(QStringLiteral("new.md"))});
}

TEST_F(MarkdownDBReplaceTextTest, UnreadableFilesAndLockedFoldersAreLeftAsTheyWere)
{
    // The byte e9 followed by a line feed is not valid UTF-8.
    const QByteArray latin1 = "caf\xe9\n";
    vault.write(QStringLiteral("latin1.md"), latin1);
    vault.write(QStringLiteral("locked/n.md"), "a\n");
    openDB();
    const QHash<QUrl, MarkdownDocument> before = db->documents();

    const MarkdownTextWriteResult undecodable =
        db->replaceText(urlOf(QStringLiteral("latin1.md")), QStringLiteral("caf\n"), QStringLiteral("x\n"), Reindex::yes);
    EXPECT_EQ(undecodable.result.status, Status::refused);
    // No text comes back, since the file's bytes could not be decoded.
    EXPECT_FALSE(undecodable.text.has_value());
    EXPECT_EQ(vault.read(QStringLiteral("latin1.md")), latin1);

    // replaceText works on a file that exists and does not create one.
    const MarkdownTextWriteResult missing =
        db->replaceText(urlOf(QStringLiteral("gone.md")), QString(), QStringLiteral("x\n"), Reindex::yes);
    EXPECT_EQ(missing.result.status, Status::refused);
    EXPECT_FALSE(QFile::exists(vault.path(QStringLiteral("gone.md"))));

    // This name lies inside the root but is no Markdown name, and no file may appear under it.
    const MarkdownTextWriteResult outside =
        db->replaceText(urlOf(QStringLiteral("n.txt")), QString(), QStringLiteral("x\n"), Reindex::yes);
    EXPECT_EQ(outside.result.status, Status::refused);
    EXPECT_FALSE(QFile::exists(vault.path(QStringLiteral("n.txt"))));

    SaveTest::ReadOnlyFolder locked(vault.path(QStringLiteral("locked")));
    // Permission bits do not hold back root, so this part runs only where the lock took effect.
    if (locked.applied()) {
        const MarkdownTextWriteResult failed = db->replaceText(urlOf(QStringLiteral("locked/n.md")),
                                                               QStringLiteral("a\n"), QStringLiteral("b\n"), Reindex::yes);
        // The request itself was acceptable and the file system stopped it, hence failed and not
        // refused.
        EXPECT_EQ(failed.result.status, Status::failed) << failed.result.reason.toStdString();
        EXPECT_FALSE(failed.result.reason.isEmpty());
        locked.release();
        EXPECT_EQ(vault.read(QStringLiteral("locked/n.md")), "a\n");
        // Hidden entries are listed as well, so a temporary file left by the failed write would
        // show up.
        EXPECT_EQ(QDir(vault.path(QStringLiteral("locked"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("n.md")});
        // The three refusals above plus the failed write.
        EXPECT_EQ(loggedRefusals(), 4);
    } else {
        EXPECT_EQ(loggedRefusals(), 3);
    }
    EXPECT_EQ(db->documents(), before);
    EXPECT_EQ(sentChanges->count(), 0);
}

TEST_F(MarkdownDBReplaceTextTest, AnOpenNoteTakesTheTextInItsDocumentWithTheUnsavedTyping)
{
    const QString path = vault.path(QStringLiteral("n.md"));
    NotesTest::writeFile(path, "one\ntwo\nthree\nfour\n");
    prefs->setFileTrees({NotesTest::fileTree(vault.root(), QStringLiteral("Vault"))});
    makeStore();
    const QUrl note = fileUrl(path);
    store->tabs().openTab(note);
    const std::shared_ptr<SharedDocument> document = documents.document(note);
    ASSERT_TRUE(document);
    // From here the open document has five lines while the file still has four.
    store->updateContent(QStringLiteral("one\ntwo\nthree\nfour\ntyped\n"));

    openDB();
    const MarkdownTextWriteResult written = db->replaceText(note, QStringLiteral("one\ntwo\nthree\nfour\n"),
                                                            QStringLiteral("ONE\ntwo\nthree\nfour\n"), Reindex::yes);
    ASSERT_TRUE(written.result.isDone()) << written.result.reason.toStdString();
    const QString expected = QStringLiteral("ONE\ntwo\nthree\nfour\ntyped\n");
    EXPECT_TRUE(written.merged);
    EXPECT_EQ(written.text, std::optional<QString>(expected));
    EXPECT_EQ(document->text(), expected);
    EXPECT_EQ(store->editingContent(), expected);
    // The file is read only after the flush, when the merged text has to be on disk.
    EXPECT_TRUE(store->flushPendingWrites().isEmpty());
    EXPECT_EQ(NotesTest::readFile(path), expected.toUtf8());
}

} // namespace
