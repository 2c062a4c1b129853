/*
 * Runs MarkdownNoteWriter against real files in a temporary folder and compares the bytes left on
 * disk. The usual path is to write a note, build a request from a record of it, perhaps change the
 * file behind the writer's back, then write and check status, reason and file. That order matters,
 * because a request carries the record as it was when the request was built. The last test
 * differs: it hands heldByFile a document and a ready-made read result, and judges the answer
 * without another read of the disk by the test.
 */
#include "MirelNotesCore/Database/MarkdownNoteWriter.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Notes/SharedDocument.h"

#include "../Notes/NotesTestFiles.h"
#include "Support/TempVault.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Status = MarkdownWriteResult::Status;
using Placement = NoteSaveJob::Placement;

class MarkdownNoteWriterTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared: path needs vault, and url needs
    // path, so they must stay in this order.
    TempVault vault;
    QString path = vault.path(QStringLiteral("n.md"));
    QUrl url = QUrl::fromLocalFile(path);
    DocumentRegistry openDocuments;

    // The index's record of the note as it is on disk now.
    MarkdownDocument indexed() const
    {
        // A helper that returns a value cannot use ASSERT, so a failed read is recorded with
        // EXPECT and an empty text stands in, which avoids dereferencing an empty optional.
        const NoteFileReadResult read = NoteFileCodec::read(path);
        EXPECT_TRUE(read.note.has_value());
        return MarkdownDocument::fromText(url, read.note ? read.note->text : QString(), QDateTime::currentDateTime());
    }

    MarkdownNoteWriter::Rewrite withKey(const char* key, const FrontMatterValue& value) const
    {
        // The note must be readable at this point, since indexed() reads it now. The request gets
        // the record's whole front matter with one key set; body stays unset, which asks for no
        // change to the body.
        MarkdownNoteWriter::Rewrite request{indexed(), std::nullopt, std::nullopt};
        FrontMatter frontMatter = request.indexed.frontMatter;
        frontMatter.insert(QString::fromUtf8(key), value);
        request.frontMatter = frontMatter;
        return request;
    }

    // Hidden files are listed too, so a leftover staged file shows up even if its name starts with
    // a dot.
    QStringList folderEntries() const { return QDir(vault.root()).entryList(QDir::Files | QDir::Hidden); }
};

// Another program writes the note between the writer's check and its write,
// by rename or in place. Whichever way the new file goes in, the other
// program's version stays, the write is refused with the reason, and no
// staged file is left.
TEST_F(MarkdownNoteWriterTest, AnOutsideWriteInTheGapIsNeverWrittenOver)
{
    // Truncates and rewrites the existing file, so the path still leads to the same file. The
    // QFile closes when the lambda ends, so the bytes are written out before commit runs.
    const auto inPlace = [this](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    // Puts a different file under the note's name. std::rename replaces an existing target on
    // POSIX systems, whereas QFile::rename refuses to.
    const auto atomically = [this](const QByteArray& bytes) {
        NotesTest::writeFile(vault.path(QStringLiteral("other.tmp")), bytes);
        ASSERT_EQ(std::rename(QFile::encodeName(vault.path(QStringLiteral("other.tmp"))).constData(),
                              QFile::encodeName(path).constData()),
                  0);
    };
    struct Case {
        const char* label;
        std::function<void(const QByteArray&)> write;
        QByteArray theirs;
    };
    // The last row changes "open" to "OPEN", four letters for four, so the file size alone cannot
    // reveal the outside write.
    const std::vector<Case> cases{
        {"replaced by rename", atomically, "---\nstatus: theirs\n---\n\nTheir words\n"},
        {"written in place", inPlace, "---\nstatus: theirs\n---\n\nTheir words\n"},
        {"written in place, same size", inPlace, "---\nstatus: OPEN\n---\n\nBody\n"},
    };
    for (const Placement placement : {Placement::exchange, Placement::recheckThenReplace}) {
        for (const Case& test : cases) {
            const std::string label =
                std::string(test.label) + (placement == Placement::exchange ? ", exchange" : ", re-check");
            NotesTest::writeFile(path, "---\nstatus: open\n---\n\nBody\n");
            // Splitting the write into prepare and commit opens the gap on purpose: the outside
            // write below lands after the writer has looked at the file and before it puts its own
            // in place. The note is written afresh for each round, because the round before left
            // the other program's text there.
            auto prepared =
                MarkdownNoteWriter::prepare(openDocuments, withKey("status", FrontMatterValue::fromString("done")));
            ASSERT_TRUE(std::holds_alternative<MarkdownNoteWriter::Prepared>(prepared)) << label;
            test.write(test.theirs);
            const MarkdownNoteWriter::Rewritten result =
                MarkdownNoteWriter::commit(std::get<MarkdownNoteWriter::Prepared>(prepared), placement);
            EXPECT_EQ(result.result.status, Status::refused) << label;
            EXPECT_TRUE(result.result.reason.contains(QStringLiteral("another program"))) << label;
            EXPECT_EQ(NotesTest::readFile(path), test.theirs) << label;
            EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("n.md")}) << label;
        }
    }
}

// An edit made after indexing, before the write, is the text the key goes into.
TEST_F(MarkdownNoteWriterTest, AnOutsideEditBeforeTheWriteIsKept)
{
    NotesTest::writeFile(path, "---\nstatus: open\n---\n\nBody\n");
    // Built from the first version, so the record still says "Body" when the file already says
    // "Their body" with a CR LF ending. The expected result has the new status and that line byte
    // for byte, which shows that the record's body is not written back.
    const MarkdownNoteWriter::Rewrite request = withKey("status", FrontMatterValue::fromString("done"));
    NotesTest::writeFile(path, "---\nstatus: open\n---\n\nTheir body\r\n");
    const MarkdownNoteWriter::Rewritten result = MarkdownNoteWriter::rewrite(openDocuments, request);
    // The key was not changed there: the write goes on from the newest text.
    EXPECT_TRUE(result.result.isDone()) << result.result.reason.toStdString();
    EXPECT_EQ(NotesTest::readFile(path), "---\nstatus: done\n---\n\nTheir body\r\n");
}

TEST_F(MarkdownNoteWriterTest, AWriteToANoteThatBecameAFolderOrVanishedIsRefused)
{
    NotesTest::writeFile(path, "---\nstatus: open\n---\n\nBody\n");
    // The request has to be built while the note can still be read. It is then used twice: with
    // nothing at the path, where no file may be created, and with a folder there, which must stay
    // a folder.
    const MarkdownNoteWriter::Rewrite request = withKey("status", FrontMatterValue::fromString("done"));
    QFile::remove(path);
    EXPECT_EQ(MarkdownNoteWriter::rewrite(openDocuments, request).result.status, Status::refused);
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(MarkdownNoteWriter::rewrite(openDocuments, request).result.status, Status::refused);
    EXPECT_TRUE(QFileInfo(path).isDir());
}

struct ByteCase {
    const char* name;
    const char* before;
    const char* statusDone; // the file after setting "status" to "done"
};

// Each file is updated on one key and, separately, on its body ("Body" becomes
// "New body"); every byte the change does not need stays as it was.
TEST_F(MarkdownNoteWriterTest, AWriteChangesOnlyTheBytesItMust)
{
    // Setting status replaces its value and whatever belonged to it: trailing blanks, a comment on
    // the same line, or nested lines, as in "nested block". Other lines keep their comments, order
    // and spelling, so ~ and yes are not normalised. Of a repeated key the last one is changed. A
    // new key goes just above the closing fence, be it --- or ..., and a note without a block gets
    // one followed by an empty line. CR LF endings stay.
    const std::vector<ByteCase> cases{
        {"literal block scalar", "---\ndescription: |\n  line one\n  line: two\nstatus: open\n---\n\nBody\n",
         "---\ndescription: |\n  line one\n  line: two\nstatus: done\n---\n\nBody\n"},
        {"folded block scalar, strip", "---\nstatus: open\nsummary: >-\n  folded\n  text\n---\n\nBody\n",
         "---\nstatus: done\nsummary: >-\n  folded\n  text\n---\n\nBody\n"},
        {"kept block scalar with an indentation indicator",
         "---\nnotes: |2+\n    deeper\n\nstatus: open\n---\nBody\n",
         "---\nnotes: |2+\n    deeper\n\nstatus: done\n---\nBody\n"},
        {"comments", "---\n# about this note\nstatus: open   \n  # indented comment\ntitle: Plan\n---\n\nBody\n",
         "---\n# about this note\nstatus: done\n  # indented comment\ntitle: Plan\n---\n\nBody\n"},
        {"trailing comments", "---\ntitle: Plan # mine\nstatus: open # was draft\n---\n\nBody\n",
         "---\ntitle: Plan # mine\nstatus: done\n---\n\nBody\n"},
        {"repeated key: the last is the one read", "---\nstatus: draft\ntitle: A\nstatus: open\n---\n\nBody\n",
         "---\nstatus: draft\ntitle: A\nstatus: done\n---\n\nBody\n"},
        {"complex key", "---\n? [a, b]\n: pair\nstatus: open\n---\n\nBody\n",
         "---\n? [a, b]\n: pair\nstatus: done\n---\n\nBody\n"},
        {"key order", "---\nzeta: 1\nstatus: open\nalpha: [x, y]\n---\n\nBody\n",
         "---\nzeta: 1\nstatus: done\nalpha: [x, y]\n---\n\nBody\n"},
        {"~ and yes", "---\nnothing: ~\nflag: yes\nstatus: open\n---\n\nBody\n",
         "---\nnothing: ~\nflag: yes\nstatus: done\n---\n\nBody\n"},
        {"a new key goes last", "---\nb: 1\na: 2\n...\n\nBody\n", "---\nb: 1\na: 2\nstatus: done\n...\n\nBody\n"},
        {"nested block", "---\nstatus:\n  state: open\n\ntags:\n  - x\n---\n\nBody\n",
         "---\nstatus: done\n\ntags:\n  - x\n---\n\nBody\n"},
        {"CR LF", "---\r\ntitle: A\r\nstatus: open\r\n---\r\n\r\nBody\r\n",
         "---\r\ntitle: A\r\nstatus: done\r\n---\r\n\r\nBody\r\n"},
        {"no final line feed", "---\nstatus: open\n---\n\nBody", "---\nstatus: done\n---\n\nBody"},
        {"no block yet", "Body\n", "---\nstatus: done\n---\n\nBody\n"},
    };
    for (const ByteCase& c : cases) {
        NotesTest::writeFile(path, c.before);
        MarkdownNoteWriter::Rewritten result =
            MarkdownNoteWriter::rewrite(openDocuments, withKey("status", FrontMatterValue::fromString("done")));
        EXPECT_TRUE(result.result.isDone()) << c.name << ": " << result.result.reason.toStdString();
        EXPECT_EQ(NotesTest::readFile(path), QByteArray(c.statusDone)) << c.name << ": key";
        ASSERT_TRUE(result.record.has_value()) << c.name;
        EXPECT_EQ(result.record->frontMatter.value(QStringLiteral("status")), FrontMatterValue::fromString("done"))
            << c.name;

        // Starts again from the original bytes, so the body change is measured without the key
        // change made above.
        NotesTest::writeFile(path, c.before);
        MarkdownNoteWriter::Rewrite body{indexed(), std::nullopt, std::nullopt};
        // The record's body lacks the blank lines around it, yet the expected file is the original
        // with one word replaced. The writer therefore has to keep the surrounding line feeds, and
        // the block, from the file itself.
        body.body = QString(body.indexed.body).replace(QStringLiteral("Body"), QStringLiteral("New body"));
        result = MarkdownNoteWriter::rewrite(openDocuments, body);
        EXPECT_TRUE(result.result.isDone()) << c.name << ": " << result.result.reason.toStdString();
        EXPECT_EQ(NotesTest::readFile(path), QByteArray(c.before).replace("Body", "New body")) << c.name << ": body";
    }
}

// Where the spliced text would read back as something else, nothing is written.
TEST_F(MarkdownNoteWriterTest, AnEditThatWouldNotReadBackIsRefused)
{
    struct Case {
        const char* name;
        const char* before;
        const char* key;
        std::optional<FrontMatterValue> value;
    };
    // In the first row, removing the only key would leave the body's own "---, x: 1, ---" at the
    // top, where it would be read as front matter. In the second, status becomes a nested block,
    // and the indented owner line below it would turn into a second child beside state. In the
    // third, the year 12000 has no form that can be written as a date.
    const std::vector<Case> cases{
        {"the body would become the block", "---\nstatus: open\n---\n---\nx: 1\n---\nBody\n", "status", std::nullopt},
        {"a line below would join the new nested block", "---\nstatus: open\n  owner: ann\n---\nBody\n", "status",
         FrontMatterValue::fromDict([] {
             FrontMatter inner;
             inner.insert(QStringLiteral("state"), FrontMatterValue::fromString(QStringLiteral("done")));
             return inner;
         }())},
        {"no written form", "---\nstatus: open\n---\nBody\n", "status",
         FrontMatterValue::fromDate(QDateTime(QDate(12000, 1, 1), QTime(0, 0), Qt::UTC))},
    };
    for (const Case& c : cases) {
        NotesTest::writeFile(path, c.before);
        MarkdownNoteWriter::Rewrite request{indexed(), std::nullopt, std::nullopt};
        FrontMatter frontMatter = request.indexed.frontMatter;
        // No value means that the key is to be removed.
        if (c.value)
            frontMatter.insert(QString::fromUtf8(c.key), *c.value);
        else
            frontMatter.remove(QString::fromUtf8(c.key));
        request.frontMatter = frontMatter;
        const MarkdownNoteWriter::Rewritten result = MarkdownNoteWriter::rewrite(openDocuments, request);
        EXPECT_NE(result.result.status, Status::done) << c.name;
        EXPECT_FALSE(result.result.reason.isEmpty()) << c.name;
        EXPECT_EQ(NotesTest::readFile(path), QByteArray(c.before)) << c.name;
    }
}

// A page's write of a note whose file became a link leading out of the vault
// (after the index read it): the outside file is neither read into the note
// nor written, and the link stays as it was.
TEST_F(MarkdownNoteWriterTest, AFileWriteThroughALinkLeadingOutReadsAndWritesNothing)
{
    NotesTest::writeFile(path, "---\nstatus: open\n---\n\nBody\n");
    const MarkdownNoteWriter::Rewrite request = withKey("status", FrontMatterValue::fromString(QStringLiteral("done")));
    TempVault outside;
    // Holds the same status as the note did, so a comparison of the key's old value alone would
    // find nothing changed and could not stop the write.
    const QByteArray secret = "---\nstatus: open\n---\n\nOUTSIDE-SECRET\n";
    NotesTest::writeFile(outside.path(QStringLiteral("o.md")), secret);
    ASSERT_TRUE(QFile::remove(path));
    vault.link(QStringLiteral("n.md"), outside.path(QStringLiteral("o.md")));

    // The second argument lists the folders the file may lie in; the link's target lies in another
    // temporary folder, outside the one given.
    const MarkdownNoteWriter::Rewritten result = MarkdownNoteWriter::rewriteFile(request, {vault.root()});
    EXPECT_EQ(result.result.status, Status::refused) << result.result.reason.toStdString();
    EXPECT_FALSE(result.record) << "no record of the outside text";
    EXPECT_EQ(NotesTest::readFile(outside.path(QStringLiteral("o.md"))), secret);
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), outside.path(QStringLiteral("o.md")));
}

// A page's change put into an open note's document waits for the file: it is
// answered done once the file holds it (whatever else the file holds), at
// once when no save can bring it (the document lost it, a conflict waits, the
// holders cannot read or write the file), and is left waiting otherwise.
TEST_F(MarkdownNoteWriterTest, APageChangeToAnOpenNoteIsJudgedByWhatTheFileHolds)
{
    // The file is needed just so that withKey can build its record. What the file later "holds"
    // comes from each row's read result.
    NotesTest::writeFile(path, "---\nstatus: open\n---\nbody\n");
    const MarkdownNoteWriter::Rewrite request = withKey("status", FrontMatterValue::fromString("done"));
    const QString changed = QStringLiteral("---\nstatus: done\n---\nbody\ntyped\n");
    const QString unchanged = QStringLiteral("---\nstatus: open\n---\nbody\ntheirs\n");
    const auto onDisk = [](const QString& text) { return NoteFileReadResult{NoteFileText{text, {}}, std::nullopt, {}}; };
    struct Case {
        const char* label;
        QString documentText;
        NoteFileReadResult file;
        std::function<void(SharedDocument&)> state;
        std::optional<Status> expected; // none: still waiting
        const char* reasonHas;
    };
    // The second and fourth rows have the same file, without the change, and differ in the
    // document: while it still has status done a save can bring it, so the answer is none; once it
    // is back to open, the change is refused. An empty file also means waiting, not refusal. A
    // pending conflict or a save failure ends the waiting with failed, even though the document
    // still has the change.
    const std::vector<Case> cases{
        {"the file holds the change", changed, onDisk(changed + QStringLiteral("theirs\n")), {}, Status::done, ""},
        {"a save may yet bring it", changed, onDisk(unchanged), {}, std::nullopt, ""},
        {"a half-written file", changed, onDisk(QString()), {}, std::nullopt, ""},
        {"the document lost the change", unchanged, onDisk(unchanged), {}, Status::refused, "another program"},
        {"a conflict waits", changed, onDisk(unchanged), [](SharedDocument& d) { d.setConflictPending(true); },
         Status::failed, "merge conflict"},
        {"the holders cannot save", changed, onDisk(unchanged),
         [](SharedDocument& d) { d.setSaveFailure(QStringLiteral("the disk is full")); }, Status::failed, "disk is full"},
        {"the file is no note", changed, NoteFileReadResult{std::nullopt, NoteFileFailure::notAFile, {}}, {},
         Status::refused, "cannot be read"},
    };
    for (const Case& c : cases) {
        // A new document for each row keeps a conflict or save failure set by one row from
        // reaching the next.
        SharedDocument document(url, c.documentText);
        if (c.state)
            c.state(document);
        const std::optional<MarkdownWriteResult> judged = MarkdownNoteWriter::heldByFile(document, request, c.file);
        // Has to stop the test on a mismatch, since the lines below dereference both optionals.
        // Rows that expect to wait end at the continue.
        ASSERT_EQ(judged.has_value(), c.expected.has_value()) << c.label;
        if (!judged)
            continue;
        EXPECT_EQ(judged->status, *c.expected) << c.label;
        EXPECT_TRUE(judged->reason.contains(QString::fromUtf8(c.reasonHas))) << c.label << ": " << judged->reason.toStdString();
    }
}

} // namespace
