#include "MirelNotesCore/Notes/NoteSaveJob.h"

#include "MirelNotesCore/Notes/FileSettling.h"
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/History/RevisionStore.h"
#include "MirelNotesCore/Platform/StagedFile.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "NotesTestSupport.h"
#include "SaveTestSupport.h"
#include "SteadyWriter.h"
#include "Support/OtherProcessWriter.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using NotesTest::readFile;
using Status = NoteSaveOutcome::Status;

class NoteSaveJobTest : public ::testing::Test {
protected:
    TempVault vault;
    QString path = vault.path(QStringLiteral("Plan.md"));

    NoteSaveRequest request(const QString& text, const QStringList& known = {}) const
    {
        NoteSaveRequest made;
        made.path = path;
        made.text = text;
        made.knownTexts = known;
        return made;
    }

    void put(const QByteArray& bytes) const { SaveTest::writeAsOtherProgram(path, bytes); }
};

// The job writes only over what the store has seen: nothing, the store's base,
// its own earlier save or the very text it brings.
TEST_F(NoteSaveJobTest, WritesOnlyOverAKnownText)
{
    struct Case {
        const char* label;
        std::optional<QByteArray> onDisk;
        QStringList known;
        Status expected;
    };
    const QList<Case> cases{
        {"missing file", std::nullopt, {}, Status::written},
        {"the base", "base", {"base"}, Status::written},
        {"an earlier save", "earlier", {"base", "earlier"}, Status::written},
        {"the same text", "new", {"base"}, Status::written},
        {"CR LF spelling of the base", "a\r\nb\r\n", {"a\nb\n"}, Status::written},
        {"another program's text", "theirs", {"base"}, Status::changedOnDisk},
    };
    for (const Case& test : cases) {
        QFile::remove(path);
        if (test.onDisk)
            put(*test.onDisk);
        const NoteSaveOutcome outcome = NoteSaveJob::run(request(QStringLiteral("new"), test.known));
        EXPECT_EQ(outcome.status, test.expected) << test.label;
        const QByteArray expectedBytes = test.expected == Status::written ? "new" : test.onDisk.value_or("");
        EXPECT_EQ(readFile(path), expectedBytes) << test.label;
    }
}

TEST_F(NoteSaveJobTest, RefusesAFileItCannotReadAndKeepsItsBytes)
{
    const QByteArray latin1("caf\xe9\n");
    put(latin1);
    NoteSaveOutcome outcome = NoteSaveJob::run(request(QStringLiteral("new"), {QStringLiteral("caf")}));
    EXPECT_EQ(outcome.status, Status::refused);
    EXPECT_EQ(outcome.reason, QStringLiteral("it is not UTF-8 text"));
    EXPECT_EQ(readFile(path), latin1);

    QFile::remove(path);
    vault.folder(QStringLiteral("Plan.md"));
    outcome = NoteSaveJob::run(request(QStringLiteral("new")));
    EXPECT_EQ(outcome.status, Status::refused);
    EXPECT_EQ(outcome.reason, QStringLiteral("it is not a regular file"));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(NoteSaveJobTest, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    put("old");
    const qsizetype savedLines = NotesTest::logLines(QStringLiteral("Saved: ")).size();
    SaveTest::ReadOnlyFolder readOnly(vault.root());
    if (!readOnly.applied())
        GTEST_SKIP() << "this system cannot make a folder read-only";
    const NoteSaveOutcome outcome = NoteSaveJob::run(request(QStringLiteral("new"), {QStringLiteral("old")}));
    EXPECT_EQ(outcome.status, Status::failed);
    EXPECT_FALSE(outcome.reason.isEmpty());
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(NotesTest::logLines(QStringLiteral("Saved: ")).size(), savedLines);
}

// Another program writes between the check and the write. Whether the new
// file goes in by exchange or by a rename after a re-check, the other
// program's file ends up in place, the save reports the change for the store
// to merge, and no staged file is left.
TEST_F(NoteSaveJobTest, AnOutsideWriteAfterTheCheckIsNeverWrittenOver)
{
    using Placement = NoteSaveJob::Placement;
    const auto inPlace = [this](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    const auto replaced = [this](const QByteArray& bytes) {
        NotesTest::writeFile(vault.path(QStringLiteral("other.tmp")), bytes);
        // rename(2) itself: QFile::rename() will not replace an existing file.
        ASSERT_EQ(std::rename(QFile::encodeName(vault.path(QStringLiteral("other.tmp"))).constData(),
                              QFile::encodeName(path).constData()),
                  0);
    };
    struct Case {
        const char* label;
        std::optional<QByteArray> before;
        std::function<void(const QByteArray&)> write;
        QByteArray theirs;
    };
    const std::vector<Case> cases{
        {"replaced by rename", "base", replaced, "theirs"},
        {"written in place", "base", inPlace, "theirs"},
        {"written in place, same size", "base", inPlace, "BASE"},
        {"created where there was none", std::nullopt, inPlace, "theirs"},
    };
    for (const Placement placement : {Placement::exchange, Placement::recheckThenReplace}) {
        for (const Case& test : cases) {
            const std::string label = std::string(test.label) + (placement == Placement::exchange ? ", exchange" : ", re-check");
            QFile::remove(path);
            if (test.before)
                NotesTest::writeFile(path, *test.before);
            const NoteSaveRequest save = request(QStringLiteral("ours"), {QStringLiteral("base")});
            const auto checked = NoteSaveJob::check(save);
            ASSERT_TRUE(std::holds_alternative<NoteSaveJob::Checked>(checked)) << label;
            test.write(test.theirs);
            const NoteSaveOutcome outcome = NoteSaveJob::commit(save, std::get<NoteSaveJob::Checked>(checked), placement);
            EXPECT_EQ(outcome.status, Status::changedOnDisk) << label;
            EXPECT_EQ(readFile(path), test.theirs) << label;
            EXPECT_EQ(QDir(vault.root()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Plan.md")})
                << label;
        }
    }
}

// The exchange took away a file another program had written after the check,
// and that program wrote again, this time into our file, before the put-back:
// a logger that appended a line to each. The file put back in place keeps
// every line of the other program's, and no staged file is left; a program
// that rewrote our file whole wrote its newest version, which stays.
TEST_F(NoteSaveJobTest, PuttingBackAnOutsideFileKeepsWhatItWroteIntoOurs)
{
    const QByteArray ours = "typed\nbase\n";
    const auto append = [this](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(bytes);
    };
    const auto rewrite = [this](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(bytes);
    };
    struct Case {
        const char* label;
        std::function<void()> intoOurs; // the other program's write into our file
        QByteArray expected;
    };
    const std::vector<Case> cases{
        {"nothing written into ours", [] {}, "base\nlogged 1\n"},
        {"a line appended to ours", [&] { append("logged 2\n"); }, "base\nlogged 1\nlogged 2\n"},
        {"ours rewritten whole", [&] { rewrite("rewritten over all of ours\n"); }, "rewritten over all of ours\n"},
    };
    for (const Case& test : cases) {
        put("base\n");
        StagedFile staged(path);
        ASSERT_FALSE(staged.write(ours).has_value()) << test.label;
        append("logged 1\n");
        ASSERT_EQ(staged.exchangeWithTarget().status, StagedFile::MoveStatus::moved) << test.label;
        test.intoOurs();
        EXPECT_EQ(NoteSaveJob::putBack(staged, ours).status, Status::changedOnDisk) << test.label;
        EXPECT_EQ(readFile(path), test.expected) << test.label;
        EXPECT_EQ(QDir(vault.root()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Plan.md")})
            << test.label;
    }
}

// With nothing written meanwhile, either way writes, and leaves only the note.
TEST_F(NoteSaveJobTest, EitherPlacementWritesOverTheCheckedFile)
{
    using Placement = NoteSaveJob::Placement;
    for (const Placement placement : {Placement::exchange, Placement::recheckThenReplace}) {
        put("base");
        const NoteSaveRequest save = request(QStringLiteral("ours"), {QStringLiteral("base")});
        const auto checked = NoteSaveJob::check(save);
        ASSERT_TRUE(std::holds_alternative<NoteSaveJob::Checked>(checked));
        EXPECT_EQ(NoteSaveJob::commit(save, std::get<NoteSaveJob::Checked>(checked), placement).status, Status::written);
        EXPECT_EQ(readFile(path), "ours");
        EXPECT_EQ(QDir(vault.root()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Plan.md")});
    }
}

TEST_F(NoteSaveJobTest, WritesTheFileInItsOwnFormat)
{
    NoteSaveRequest crlf = request(QStringLiteral("a\nb\n"));
    crlf.format = NoteFileFormat{true, true};
    ASSERT_EQ(NoteSaveJob::run(crlf).status, Status::written);
    EXPECT_EQ(readFile(path), "\xEF\xBB\xBF" "a\r\nb\r\n");
}

// A written link stays a link: the text lands in the file it names.
TEST_F(NoteSaveJobTest, WritesThroughALink)
{
    vault.file(QStringLiteral("target.md"));
    vault.link(QStringLiteral("Plan.md"), vault.path(QStringLiteral("target.md")));
    ASSERT_EQ(NoteSaveJob::run(request(QStringLiteral("new"), {QStringLiteral("text")})).status, Status::written);
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readFile(vault.path(QStringLiteral("target.md"))), "new");
}

// A debounced save hands on the text as the file holds it; the immediate one
// hands on nothing. Each logs its own line.
TEST_F(NoteSaveJobTest, DebouncedSavesFeedTheHistoriesWithTheFileText)
{
    auto backend = std::make_shared<NotesTest::CountingBackend>();
    NoteHistoryStore history(UserDefaults::standard(MirelTest::settings()));
    history.setBackend(backend);
    history.setMinimumInterval(0);
    TempVault snapshots;
    RevisionStore revisions(snapshots.root());

    NoteSaveRequest debounced = request(QStringLiteral("one\ntwo\n"));
    debounced.format.crlfLineBreaks = true;
    debounced.recipients = SaveRecipients{&revisions, &history, vault.root(), {}};
    ASSERT_EQ(NoteSaveJob::run(debounced).status, Status::written);
    NoteSaveRequest immediate = debounced;
    immediate.text = QStringLiteral("three\n");
    immediate.knownTexts = {debounced.text};
    immediate.kind = NoteSaveRequest::Kind::immediate;
    ASSERT_EQ(NoteSaveJob::run(immediate).status, Status::written);

    history.waitForQueuedRecords();
    revisions.waitForQueuedCaptures();
    EXPECT_EQ(SaveTest::recordedContents(*backend), std::vector<QString>{QStringLiteral("one\r\ntwo\r\n")});
    const QList<Snapshot> taken = revisions.snapshots(path, vault.root());
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken.first().trigger, QStringLiteral("save"));
    EXPECT_EQ(revisions.content(taken.first(), path, vault.root()), QStringLiteral("one\r\ntwo\r\n"));
    EXPECT_EQ(NotesTest::logLines(QStringLiteral("Saved: ")), QStringList{QStringLiteral("Saved: Plan.md")});
    EXPECT_EQ(NotesTest::logLines(QStringLiteral("FlushSave: ")), QStringList{QStringLiteral("FlushSave: Plan.md")});
}

} // namespace

namespace {

// With the holder's base, another program's text is merged three ways and the
// merge written when the two changes do not meet; otherwise nothing is
// written and the holder decides, as it decides any outside change.
TEST_F(NoteSaveJobTest, AnOutsideTextIsMergedAgainstTheBaseOrStoodBackFrom)
{
    const QString baseText = QStringLiteral("one\ntwo\nthree\n");
    struct Case {
        const char* label;
        QByteArray onDisk;
        QString ours;
        std::optional<QString> merged; // none: the save stands back
    };
    const QList<Case> cases{
        {"apart", "one\ntwo\nTHREE\n", QStringLiteral("ONE\ntwo\nthree\n"), QStringLiteral("ONE\ntwo\nTHREE\n")},
        {"the same line", "one\nTWO\nthree\n", QStringLiteral("one\n2\nthree\n"), std::nullopt},
        {"emptied", "", QStringLiteral("ONE\ntwo\nthree\n"), std::nullopt},
    };
    for (const Case& test : cases) {
        put(test.onDisk);
        NoteSaveRequest merging = request(test.ours, {baseText});
        merging.base = baseText;
        const NoteSaveOutcome outcome = NoteSaveJob::run(merging);
        if (test.merged) {
            EXPECT_EQ(outcome.status, Status::written) << test.label;
            EXPECT_EQ(outcome.merged, test.merged) << test.label;
            EXPECT_EQ(readFile(path), test.merged->toUtf8()) << test.label;
        } else {
            EXPECT_EQ(outcome.status, Status::changedOnDisk) << test.label;
            EXPECT_EQ(readFile(path), test.onDisk) << test.label;
        }
    }
}

// A file rewritten in place twenty times a second never settles: the save
// still merges the newest text after a short wait and writes it, keeping
// both the other program's line and the request's.
TEST_F(NoteSaveJobTest, AFileThatNeverSettlesIsMergedAndWritten)
{
    const QString baseText = QStringLiteral("tick 0000\nmilk\n");
    put(baseText.toUtf8());
    SteadyWriter writer(path);
    writer.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return writer.writes() > 2; }));
    NoteSaveRequest merging = request(baseText + QStringLiteral("eggs\n"), {baseText});
    merging.base = baseText;
    const NoteSaveOutcome outcome = NoteSaveJob::run(merging);
    writer.stop();
    ASSERT_EQ(outcome.status, Status::written) << outcome.reason.toStdString();
    ASSERT_TRUE(outcome.merged.has_value());
    EXPECT_TRUE(outcome.merged->startsWith(QStringLiteral("tick "))) << outcome.merged->toStdString();
    EXPECT_TRUE(outcome.merged->endsWith(QStringLiteral("\nmilk\neggs\n"))) << outcome.merged->toStdString();
    ASSERT_TRUE(outcome.mergedWith.has_value()) << "the other program's text merged with is not told";
    EXPECT_TRUE(outcome.mergedWith->startsWith(QStringLiteral("tick ")) && outcome.mergedWith->endsWith(QStringLiteral("\nmilk\n")))
        << outcome.mergedWith->toStdString();
    EXPECT_TRUE(readFile(path).endsWith("\nmilk\neggs\n"));
}

// A program holding the note open for writing keeps writing to the file it
// opened: a logger appending a line through its handle between our saves,
// and a program that opens the note, waits while we save, and then appends.
// Each save types a line at the top over the text it last knew, as a holder
// does; every line of both sides ends up in the note, once, and no other.
TEST_F(NoteSaveJobTest, NoWriteOfAProgramHoldingTheNoteOpenIsLost)
{
    struct Shape {
        const char* label;
        const char* writes; // each of the writer's lines: this and a serial
        std::function<void(OtherProcessWriter&, int)> beforeSave;
        std::function<void(OtherProcessWriter&, int)> afterSave;
    };
    const auto line = [](const char* what, int serial) { return QByteArray(what) + QByteArray::number(serial) + '\n'; };
    const Shape shapes[] = {
        {"a logger kept open", "logged ",
         [&](OtherProcessWriter& w, int serial) {
             if (serial == 0)
                 w.open("a");
             w.write(line("logged ", serial));
         },
         [](OtherProcessWriter&, int) {}},
        {"opens, waits and appends", "appended ", [](OtherProcessWriter& w, int) { w.open("a"); },
         [&](OtherProcessWriter& w, int serial) {
             w.write(line("appended ", serial));
             w.close();
         }},
    };
    constexpr int saves = 4;
    for (const Shape& shape : shapes) {
        const QString baseText = QStringLiteral("body 1\nbody 2\n");
        put(baseText.toUtf8());
        QString known = baseText;
        QByteArrayList expected = baseText.toUtf8().split('\n');
        {
            OtherProcessWriter writer(path);
            for (int serial = 0; serial < saves; ++serial) {
                shape.beforeSave(writer, serial);
                NoteSaveRequest save = request(QStringLiteral("typed %1\n").arg(serial) + known, {known});
                save.base = known;
                NoteSaveOutcome outcome = NoteSaveJob::run(save);
                if (outcome.status == Status::changedOnDisk) {
                    // Stood back for want of a quiet moment: the holder reads
                    // the file with its longer wait and saves on what it read.
                    const FileSettling::SettledRead settled =
                        FileSettling::readSettled(path, &NoteFileCodec::read, {known}, known, save.settleDelay);
                    ASSERT_TRUE(settled.stable && settled.read.note) << shape.label;
                    save.knownTexts = {settled.read.note->text};
                    save.base = settled.read.note->text;
                    save.text = QStringLiteral("typed %1\n").arg(serial) + settled.read.note->text;
                    outcome = NoteSaveJob::run(save);
                }
                ASSERT_EQ(outcome.status, Status::written) << shape.label << " " << outcome.reason.toStdString();
                EXPECT_TRUE(outcome.writerHoldingIt.has_value()) << shape.label << " the save did not know of the writer";
                known = outcome.writtenText(save);
                shape.afterSave(writer, serial);
                expected << line("typed ", serial).trimmed();
            }
        }
        const QByteArray final = readFile(path);
        QByteArrayList lines = final.split('\n');
        for (int serial = 0; serial < saves; ++serial)
            expected << line(shape.writes, serial).trimmed();
        std::sort(lines.begin(), lines.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lines, expected) << shape.label << ":\n" << final.toStdString();
    }
}

} // namespace
