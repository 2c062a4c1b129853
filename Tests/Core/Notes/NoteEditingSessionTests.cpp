#include "MirelNotesCore/Notes/NoteEditingSession.h"

#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/History/RevisionStore.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "NotesTestSupport.h"
#include "SaveTestSupport.h"
#include "SteadyWriter.h"
#include "MirelNotesCore/Platform/AppPaths.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

using NotesTest::readFile;

const QString base = QStringLiteral("one\ntwo\nthree\n");
const QString oursFirst = QStringLiteral("ONE\ntwo\nthree\n");
const QString theirsLast = QStringLiteral("one\ntwo\nTHREE\n");
const QString theirsFirst = QStringLiteral("uno\ntwo\nthree\n");
const QString bothMerged = QStringLiteral("ONE\ntwo\nTHREE\n");

qsizetype logCount(const QString& prefix)
{
    return NotesTest::logLines(prefix).size();
}

// A session over a temporary vault whose selected tab, conflict mode and
// revision-history switch the test sets. Its saves go to a real history store
// (with a recording back end) and a real snapshot store.
class NoteEditingSessionTest : public ::testing::Test {
protected:
    TempVault vault;
    TempVault snapshotFolder;
    QString path = vault.path(QStringLiteral("Plan.md"));
    std::optional<QUrl> selected;
    ConflictResolutionMode mode = ConflictResolutionMode::alwaysAsk;
    bool revisionHistory = true;
    std::shared_ptr<NotesTest::CountingBackend> backend = std::make_shared<NotesTest::CountingBackend>();
    NoteHistoryStore history{UserDefaults::standard(MirelTest::settings())};
    RevisionStore revisions{snapshotFolder.root()};
    DocumentRegistry documents;
    std::unique_ptr<NoteEditingSession> session;

    void SetUp() override
    {
        history.setBackend(backend);
        history.setMinimumInterval(0);
        use(0ms);
    }

    // With no delay a save is posted at the next turn of the event loop; with
    // a long one it is written only by a flush.
    void use(std::chrono::milliseconds saveDelay)
    {
        NoteEditingSession::Environment environment{
            [this] { return selected; },
            [this] { return mode; },
            [this] {
                return SaveRecipients{revisionHistory ? &revisions : nullptr, &history, vault.root(), {}};
            },
            {},
        };
        session = std::make_unique<NoteEditingSession>(environment, documents, saveDelay);
    }

    void open(const QByteArray& bytes, const QString& file = QStringLiteral("Plan.md"))
    {
        SaveTest::writeAsOtherProgram(vault.path(file), bytes);
        openExisting(file);
    }
    void openExisting(const QString& file = QStringLiteral("Plan.md"))
    {
        selected = vault.url(file);
        session->load(*selected);
    }

    void settle() { ASSERT_TRUE(QTest::qWaitFor([this] { return !session->hasUnsavedChanges(); })); }
    QByteArray disk() const { return readFile(path); }
    // Another program writes the note and sets its modification date back to
    // what it was, to the nanosecond.
    void writeKeepingDate(const QByteArray& bytes, QIODevice::OpenMode openMode) const
    {
        const QByteArray name = QFile::encodeName(path);
        struct stat before {};
        ASSERT_EQ(::stat(name.constData(), &before), 0);
        QFile file(path);
        ASSERT_TRUE(file.open(openMode));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        const struct timespec dates[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), dates, 0), 0);
    }
    // Another program writes the open note, and the check runs as on a watch event.
    void changeOnDisk(const QByteArray& bytes)
    {
        SaveTest::writeAsOtherProgram(path, bytes);
        checkFile();
    }
    // The check reads the file off this thread: its outcome is awaited.
    void checkFile()
    {
        session->reloadCurrentFileIfChanged();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !session->isCheckingFile(); }, 10'000));
    }
    std::vector<QString> recorded()
    {
        history.waitForQueuedRecords();
        return SaveTest::recordedContents(*backend);
    }
    SharedDocument& document() { return *session->activeDocument(); }
};

// ---- Load

TEST_F(NoteEditingSessionTest, LoadsTheFileIntoItsSharedDocument)
{
    const QUrl otherUrl = vault.url(QStringLiteral("Other.md"));
    auto stale = std::make_shared<SharedDocument>(otherUrl, QStringLiteral("stale buffer"));
    documents.registerDocument(stale);

    open("Hello world\n");
    EXPECT_EQ(NotesTest::logLines(QStringLiteral("Loaded: ")), QStringList{QStringLiteral("Loaded: Plan.md (12B)")});
    EXPECT_EQ(session->editingContent(), QStringLiteral("Hello world\n"));
    EXPECT_EQ(session->diskContent(), QStringLiteral("Hello world\n"));
    const std::shared_ptr<SharedDocument> first = session->activeDocument();
    EXPECT_EQ(documents.document(vault.url(QStringLiteral("Plan.md"))), first);
    EXPECT_TRUE(first->isManaged());

    open("fresh", QStringLiteral("Other.md"));
    EXPECT_EQ(session->activeDocument(), stale);
    EXPECT_EQ(stale->text(), QStringLiteral("fresh")); // the disk text replaces the buffer's
    EXPECT_TRUE(stale->isManaged());
    EXPECT_FALSE(first->isManaged());
}

TEST_F(NoteEditingSessionTest, APluginAddressLoadsEmptyAndIsNeverWritten)
{
    const QUrl plugin(QStringLiteral("mirelplugin://builtin.recent?name=Recent%20Notes"));
    selected = plugin;
    session->load(plugin);
    EXPECT_EQ(session->editingContent(), QString());
    EXPECT_TRUE(session->diskStamp().isEmpty());
    EXPECT_EQ(documents.document(plugin), session->activeDocument());
    EXPECT_EQ(NotesTest::logLines(QStringLiteral("Loaded: ")), QStringList()) << "no file was read: no nameless line";
    EXPECT_TRUE(session->updateContent(QStringLiteral("typed")));
    settle();
    EXPECT_EQ(session->flushSave(), FlushResult::clean);
    EXPECT_EQ(logCount(QStringLiteral("Saved: ")) + logCount(QStringLiteral("FlushSave: ")), 0);
}

TEST_F(NoteEditingSessionTest, AMissingFileLoadsEmptyAndIsCreatedByTheFirstSave)
{
    openExisting(QStringLiteral("Plan.md"));
    EXPECT_FALSE(session->isReadOnly());
    EXPECT_EQ(session->editingContent(), QString());
    EXPECT_TRUE(session->updateContent(QStringLiteral("first words")));
    settle();
    EXPECT_EQ(disk(), "first words");
}

// A file that exists but is not UTF-8 text (or is binary) is shown read-only, and nothing the
// user or a sticky note does reaches it, until it becomes readable.
TEST_F(NoteEditingSessionTest, AnUnreadableFileOpensReadOnlyAndKeepsItsBytes)
{
    struct Case {
        const char* label;
        std::function<void()> make;
        QString reason;
    };
    const QByteArray latin1("caf\xe9 au lait\n");
    const QList<Case> cases{
        {"Latin-1", [&] { SaveTest::writeAsOtherProgram(path, latin1); }, QStringLiteral("it is not UTF-8 text")},
        // Valid UTF-8 all the same: it showed as an empty editor.
        {"binary", [&] { SaveTest::writeAsOtherProgram(path, QByteArray(4096, '\0')); },
         QStringLiteral("it holds binary data, not text")},
        {"folder", [&] { vault.folder(QStringLiteral("Plan.md")); }, QStringLiteral("it is not a regular file")},
    };
    for (const Case& test : cases) {
        QFile::remove(path);
        test.make();
        const QByteArray before = disk();
        openExisting();
        EXPECT_TRUE(session->isReadOnly()) << test.label;
        EXPECT_EQ(session->fileErrorNotice(),
                  QStringLiteral("Cannot open Plan.md — %1. It stays read-only.").arg(test.reason))
            << test.label;
        EXPECT_FALSE(session->updateContent(QStringLiteral("typed"))) << test.label;
        document().setText(QStringLiteral("from a sticky note"));
        EXPECT_EQ(session->editingContent(), QString()) << test.label;
        settle();
        EXPECT_EQ(session->flushSave(), FlushResult::clean) << test.label;
        EXPECT_EQ(disk(), before) << test.label;
        EXPECT_EQ(QFileInfo(path).isDir(), QByteArrayView(test.label) == "folder") << test.label;
    }
    EXPECT_EQ(logCount(QStringLiteral("Load failed: Plan.md — ")), 3);

    QDir().rmdir(path);
    changeOnDisk("now readable\n");
    EXPECT_FALSE(session->isReadOnly());
    EXPECT_EQ(session->editingContent(), QStringLiteral("now readable\n"));
}

// A restore writes the open note and reads it again; a read-back that fails
// never empties what the user sees, which stays read-only and unsaved.
TEST_F(NoteEditingSessionTest, AReloadThatCannotReadTheOpenNoteKeepsItsTextReadOnly)
{
    SaveTest::writeAsOtherProgram(path, "shown text\n");
    openExisting();
    const QByteArray latin1("caf\xe9\n");
    SaveTest::writeAsOtherProgram(path, latin1);
    openExisting();
    EXPECT_TRUE(session->isReadOnly());
    EXPECT_EQ(session->editingContent(), QStringLiteral("shown text\n"));
    EXPECT_EQ(document().text(), QStringLiteral("shown text\n"));
    EXPECT_FALSE(session->updateContent(QStringLiteral("typed")));
    settle();
    EXPECT_EQ(disk(), latin1);
}

TEST_F(NoteEditingSessionTest, ClearingTheOpenNoteForgetsItAndHandsTheDocumentBack)
{
    open("base");
    const std::shared_ptr<SharedDocument> held = session->activeDocument();
    session->close();
    EXPECT_FALSE(session->activeDocument());
    EXPECT_FALSE(held->isManaged());
    EXPECT_EQ(session->editingContent(), QString());
    EXPECT_EQ(session->diskContent(), QString());
    EXPECT_TRUE(session->diskStamp().isEmpty());
    held->setText(QStringLiteral("a sticky note's own edit"));
    SaveTest::writeAsOtherProgram(path, "changed");
    QTest::qWait(3 * int(NoteEditingSession::fileWatchDelay.count()));
    EXPECT_EQ(session->editingContent(), QString());
    EXPECT_FALSE(session->hasUnsavedChanges());
    EXPECT_EQ(disk(), "changed");
}

// ---- Debounce and flush

TEST_F(NoteEditingSessionTest, EditsWithinTheDelayGiveOneWriteOfTheLastText)
{
    open("base");
    session->updateContent(QStringLiteral("first"));
    session->updateContent(QStringLiteral("second"));
    EXPECT_EQ(document().text(), QStringLiteral("second"));
    settle();
    EXPECT_EQ(disk(), "second");
    EXPECT_EQ(NotesTest::logLines(QStringLiteral("Saved: ")), QStringList{QStringLiteral("Saved: Plan.md")});
    EXPECT_EQ(recorded(), std::vector<QString>{QStringLiteral("second")});
    EXPECT_EQ(session->diskContent(), QStringLiteral("second"));
}

TEST_F(NoteEditingSessionTest, WithNoTabSelectedThePendingSaveIsCancelled)
{
    use(1h);
    open("base");
    session->updateContent(QStringLiteral("typed"));
    EXPECT_TRUE(session->hasUnsavedChanges());
    selected.reset();
    session->updateContent(QStringLiteral("typed more"));
    EXPECT_FALSE(session->hasUnsavedChanges());
    EXPECT_EQ(session->flushSave(), FlushResult::clean);
    EXPECT_EQ(disk(), "base");
}

TEST_F(NoteEditingSessionTest, FlushWritesOnlyAPendingSave)
{
    use(1h);
    open("base");
    session->setEditingContent(QStringLiteral("set from outside"));
    EXPECT_EQ(session->flushSave(), FlushResult::clean);
    EXPECT_EQ(logCount(QStringLiteral("FlushSave: ")), 0);
    EXPECT_EQ(disk(), "base");

    session->updateContent(QStringLiteral("typed"));
    EXPECT_EQ(session->flushSave(), FlushResult::clean);
    EXPECT_EQ(disk(), "typed");
    EXPECT_FALSE(session->hasUnsavedChanges());
    EXPECT_EQ(NotesTest::logLines(QStringLiteral("FlushSave: ")), QStringList{QStringLiteral("FlushSave: Plan.md")});
    EXPECT_TRUE(recorded().empty()); // the immediate save feeds no history
}

// Typing back to what the file holds leaves nothing to write, however the
// text got there.
TEST_F(NoteEditingSessionTest, ReturningToTheDiskTextCancelsThePendingSave)
{
    use(1h);
    open("base");
    session->updateContent(QStringLiteral("typed"));
    session->updateContent(QStringLiteral("base"));
    EXPECT_FALSE(session->hasUnsavedChanges());
    document().setText(QStringLiteral("sticky"));
    EXPECT_TRUE(session->hasUnsavedChanges());
    document().setText(QStringLiteral("base"));
    EXPECT_FALSE(session->hasUnsavedChanges());
}

// ---- What each save hands on

TEST_F(NoteEditingSessionTest, EachSaveIsRecordedAndSnapshottedOnlyWithRevisionHistoryOn)
{
    for (const bool on : {true, false}) {
        revisionHistory = on;
        const QString file = on ? QStringLiteral("On.md") : QStringLiteral("Off.md");
        open("base", file);
        session->updateContent(file);
        settle();
        revisions.waitForQueuedCaptures();
        EXPECT_EQ(revisions.snapshots(vault.path(file), vault.root()).size(), on ? 1 : 0) << file.toStdString();
    }
    EXPECT_EQ(recorded(), (std::vector<QString>{QStringLiteral("On.md"), QStringLiteral("Off.md")}));
}

TEST_F(NoteEditingSessionTest, SavesAskForARecordWithoutBypassingTheInterval)
{
    history.setMinimumInterval(3600);
    open("base");
    for (const char* text : {"first", "second"}) {
        session->updateContent(QString::fromUtf8(text));
        settle();
    }
    EXPECT_EQ(recorded(), std::vector<QString>{QStringLiteral("first")});
}

TEST_F(NoteEditingSessionTest, TheWatchFollowsTheFileAcrossSaves)
{
    open("base");
    for (const char* text : {"first", "second"}) {
        session->updateContent(QString::fromUtf8(text));
        settle();
    }
    SaveTest::writeAsOtherProgram(path, "from another program");
    EXPECT_TRUE(QTest::qWaitFor([this] { return session->editingContent() == "from another program"; }));
}

// ---- The external-change check

// Another program writing the editor's text, or the known text again (a sync
// client touching the file), moves only the stamp: no log, no notice, and the
// local edits stay pending.
TEST_F(NoteEditingSessionTest, AnOutsideWriteOfAKnownTextOnlyMovesTheStamp)
{
    struct Case {
        const char* written;
        bool stillDirty;
    };
    use(1h);
    for (const Case& test : {Case{"typed", false}, Case{"base", true}}) {
        open("base");
        session->updateContent(QStringLiteral("typed"));
        changeOnDisk(test.written);
        EXPECT_EQ(session->diskContent(), QString::fromUtf8(test.written)) << test.written;
        EXPECT_EQ(session->diskStamp(), FileSettling::watchStamp(path)) << test.written;
        EXPECT_EQ(session->hasUnsavedChanges(), test.stillDirty) << test.written;
        EXPECT_EQ(session->editingContent(), QStringLiteral("typed")) << test.written;
    }
    EXPECT_EQ(logCount(QStringLiteral("External change: ")), 0);
    EXPECT_FALSE(session->externalReloadNotice());
    EXPECT_EQ(session->flushSave(), FlushResult::clean);
    EXPECT_EQ(disk(), "typed");
}

// The check skips a file whose stamp it knows; a write that leaves the
// modification date as it was (a second write within one tick of a coarse
// kernel clock, a copy keeping its source's date) is still seen, on a file
// that rested and right after the session's own save.
TEST_F(NoteEditingSessionTest, AWriteKeepingTheFilesDateIsStillSeen)
{
    open("base\n");
    QTest::qWait(int(std::chrono::milliseconds(FileSettling::freshWindow).count()) + 200);
    checkFile();
    ASSERT_FALSE(session->diskStamp().isEmpty()) << "a file at rest gives a stamp that skips checks";
    writeKeepingDate("BASE\n", QIODevice::WriteOnly | QIODevice::Truncate);
    checkFile();
    EXPECT_EQ(session->editingContent(), QStringLiteral("BASE\n"));

    ASSERT_TRUE(session->updateContent(QStringLiteral("typed\nBASE\n")));
    settle();
    writeKeepingDate("appended\n", QIODevice::WriteOnly | QIODevice::Append);
    checkFile();
    EXPECT_EQ(session->editingContent(), QStringLiteral("typed\nBASE\nappended\n"));
    EXPECT_EQ(session->flushSave(), FlushResult::clean);
    EXPECT_EQ(disk(), "typed\nBASE\nappended\n");
}

// Another program that read the note before a later save of ours writes
// back exactly what it read: the newer text stays and is saved over it, with
// or without keys typed since. A text of the file's that we only read (the
// one the note was opened with) is that program's own, and is taken.
TEST_F(NoteEditingSessionTest, AnEarlierTextWrittenBackOverOurSavesIsWrittenOver)
{
    open("a\n");
    ASSERT_TRUE(session->updateContent(QStringLiteral("a\nb\n")));
    settle();
    ASSERT_TRUE(session->updateContent(QStringLiteral("a\nb\nc\n")));
    settle();
    changeOnDisk("a\nb\n");
    EXPECT_EQ(session->editingContent(), QStringLiteral("a\nb\nc\n"));
    settle();
    EXPECT_EQ(disk(), "a\nb\nc\n");
    EXPECT_EQ(logCount(QStringLiteral("Another program wrote back an earlier text of ours: Plan.md")), 1);

    // Met by the check or by the save of the keys, whichever reads it first.
    ASSERT_TRUE(session->updateContent(QStringLiteral("a\nb\nc\nd")));
    changeOnDisk("a\nb\n");
    EXPECT_EQ(session->editingContent(), QStringLiteral("a\nb\nc\nd"));
    EXPECT_EQ(session->flushSave(), FlushResult::clean);
    EXPECT_EQ(disk(), "a\nb\nc\nd");

    changeOnDisk("a\n");
    EXPECT_EQ(session->editingContent(), QStringLiteral("a\n"));
    EXPECT_EQ(disk(), "a\n");
}

TEST_F(NoteEditingSessionTest, WithoutLocalEditsTheEditorTakesTheNewTextSilently)
{
    for (const ConflictResolutionMode each : conflictResolutionModeCases()) {
        mode = each;
        open(base.toUtf8());
        changeOnDisk(theirsLast.toUtf8());
        EXPECT_EQ(session->editingContent(), theirsLast);
        EXPECT_EQ(document().text(), theirsLast);
        EXPECT_FALSE(session->hasUnsavedChanges());
        EXPECT_FALSE(session->externalReloadNotice());
    }
    EXPECT_EQ(logCount(QStringLiteral("External change: Plan.md hasLocalEdits=false")), 3);
    EXPECT_EQ(logCount(QStringLiteral("Silent reload: Plan.md")), 3);
    settle();
    EXPECT_EQ(logCount(QStringLiteral("Saved: ")), 0);
}

TEST_F(NoteEditingSessionTest, LocalEditsMergeCleanlyWithOtherLines)
{
    struct Case {
        ConflictResolutionMode mode;
        std::optional<QString> notice;
    };
    const QList<Case> cases{
        {ConflictResolutionMode::silent, std::nullopt},
        {ConflictResolutionMode::notify, QStringLiteral("Merged external changes")},
        {ConflictResolutionMode::alwaysAsk, QStringLiteral("Merged external changes")},
    };
    use(1h);
    for (const Case& test : cases) {
        mode = test.mode;
        open(base.toUtf8());
        session->updateContent(oursFirst);
        session->setExternalReloadNotice(std::nullopt);
        changeOnDisk(theirsLast.toUtf8());
        EXPECT_EQ(session->editingContent(), bothMerged);
        EXPECT_EQ(document().text(), bothMerged);
        EXPECT_EQ(session->externalReloadNotice(), test.notice);
        EXPECT_EQ(session->flushSave(), FlushResult::clean);
        EXPECT_EQ(disk(), bothMerged.toUtf8());
    }
    EXPECT_EQ(logCount(QStringLiteral("External change: Plan.md hasLocalEdits=true")), 3);
    EXPECT_EQ(logCount(QStringLiteral("Auto-merge clean: Plan.md")), 3);
}

// Another program's copy made before the line the user saved (a sync
// client's, say) comes back over the note: it derives from the text the note
// was opened with, which the document took in, not from the one saved since,
// so the saved line is no deletion of its author's. Whether the check after a
// watch event meets it or the save of keys typed since does, both sides are
// kept.
struct EarlierVersion {
    const char* label;
    bool checkedOnAWatchEvent;
    const char* typedAfter; // keys typed and not yet written when the copy comes back

    friend void PrintTo(const EarlierVersion& version, std::ostream* out) { *out << version.label; }
};

class NoteEditingSessionEarlierTextTest : public NoteEditingSessionTest,
                                          public ::testing::WithParamInterface<EarlierVersion> {};

TEST_P(NoteEditingSessionEarlierTextTest, AnOutsideVersionOfAnEarlierTextKeepsTheLineSavedSince)
{
    const QString saved = base + QStringLiteral("mine\n");
    use(1h);
    open(base.toUtf8());
    session->updateContent(saved);
    ASSERT_EQ(session->flushSave(), FlushResult::clean);
    ASSERT_EQ(disk(), saved.toUtf8());
    const QString typedAfter = QLatin1String(GetParam().typedAfter);
    if (GetParam().checkedOnAWatchEvent) {
        changeOnDisk(theirsFirst.toUtf8());
    } else {
        session->updateContent(saved + typedAfter);
        SaveTest::writeAsOtherProgram(path, theirsFirst.toUtf8());
    }
    EXPECT_EQ(session->flushSave(), FlushResult::clean);
    const QString expected = theirsFirst + QStringLiteral("mine\n") + typedAfter;
    EXPECT_FALSE(session->mergeConflict().has_value());
    EXPECT_EQ(session->editingContent(), expected);
    EXPECT_EQ(disk(), expected.toUtf8());
}

INSTANTIATE_TEST_SUITE_P(Versions, NoteEditingSessionEarlierTextTest,
                         ::testing::Values(EarlierVersion{"CheckedOnAWatchEvent", true, ""},
                                           EarlierVersion{"MetByTheSave", false, "more\n"}),
                         [](const auto& test) { return std::string(test.param.label); });

// The editor gets back every text but its own keys: a reload, a merge, a
// conflict settled where another view typed, and that view's keys; each
// outside change reaches the editor and the shared document once.
TEST_F(NoteEditingSessionTest, TheEditorGetsBackOnlyTextsThatAreNotItsOwn)
{
    use(1h);
    open(base.toUtf8());
    QSignalSpy toEditor(session.get(), &NoteEditingSession::editingContentReplaced);
    QSignalSpy documentSets(&document(), &SharedDocument::textChanged);
    const auto expectOnce = [&](const QString& text, const char* step) {
        ASSERT_EQ(toEditor.size(), 1) << step;
        EXPECT_EQ(toEditor.takeFirst().first().toString(), text) << step;
        EXPECT_LE(documentSets.size(), 1) << step;
        documentSets.clear();
    };

    session->updateContent(oursFirst);
    EXPECT_EQ(toEditor.size(), 0) << "the editor's own keys came back to it";
    documentSets.clear();
    changeOnDisk(theirsLast.toUtf8());
    expectOnce(bothMerged, "merge");
    EXPECT_EQ(session->flushSave(), FlushResult::clean);
    changeOnDisk(base.toUtf8());
    expectOnce(base, "reload");
    document().setText(oursFirst); // another view's keys
    expectOnce(oursFirst, "another view typed");
    changeOnDisk(theirsFirst.toUtf8());
    expectOnce(theirsFirst, "conflict settled where the other view typed");
    EXPECT_EQ(document().text(), theirsFirst);
}

TEST_F(NoteEditingSessionTest, AConflictIsHandledByTheUsersMode)
{
    use(1h);
    for (const ConflictResolutionMode each : {ConflictResolutionMode::silent, ConflictResolutionMode::notify}) {
        mode = each;
        open(base.toUtf8());
        session->updateContent(oursFirst);
        session->setExternalReloadNotice(std::nullopt);
        changeOnDisk(theirsFirst.toUtf8());
        EXPECT_FALSE(session->mergeConflict());
        const std::optional<QString> kept = QStringLiteral("Conflict — kept your version");
        EXPECT_EQ(session->externalReloadNotice(), each == ConflictResolutionMode::notify ? kept : std::nullopt);
        EXPECT_EQ(session->flushSave(), FlushResult::clean); // the local text wins
        EXPECT_EQ(disk(), oursFirst.toUtf8());
    }

    mode = ConflictResolutionMode::alwaysAsk;
    open(base.toUtf8());
    session->updateContent(oursFirst);
    changeOnDisk(theirsFirst.toUtf8());
    EXPECT_EQ(session->mergeConflict(), (MergeConflict{base, oursFirst, theirsFirst}));
    EXPECT_FALSE(session->hasUnsavedChanges());
    EXPECT_FALSE(session->updateContent(QStringLiteral("ignored")));
    EXPECT_EQ(session->editingContent(), oursFirst);
    EXPECT_EQ(document().text(), oursFirst);
    EXPECT_EQ(session->flushSave(), FlushResult::conflictPending);
    EXPECT_EQ(disk(), theirsFirst.toUtf8());

    for (const char* line : {"silent", "notify", "alwaysAsk"})
        EXPECT_EQ(logCount(QStringLiteral("Merge conflict: Plan.md mode=") + line), 1) << line;
}

// The side left out is kept in a conflict copy beside the note: it may hold
// keys typed in another view, or another program's lines.
TEST_F(NoteEditingSessionTest, ResolvingTakesEitherSideAndKeepsTheOtherInACopy)
{
    use(1h);
    for (const bool keepOurs : {true, false}) {
        for (const QString& copy : QDir(vault.root()).entryList({QStringLiteral("Plan (conflict *")}, QDir::Files))
            QFile::remove(vault.path(copy));
        open(base.toUtf8());
        session->updateContent(oursFirst);
        changeOnDisk(theirsFirst.toUtf8());
        ASSERT_TRUE(session->mergeConflict());
        session->resolveConflict(keepOurs);
        EXPECT_FALSE(session->mergeConflict());
        const QString winner = keepOurs ? oursFirst : theirsFirst;
        EXPECT_EQ(session->editingContent(), winner);
        EXPECT_EQ(document().text(), winner);
        EXPECT_EQ(session->hasUnsavedChanges(), keepOurs);
        EXPECT_EQ(session->flushSave(), FlushResult::clean);
        EXPECT_EQ(disk(), winner.toUtf8());
        const QStringList copies = QDir(vault.root()).entryList({QStringLiteral("Plan (conflict *")}, QDir::Files);
        ASSERT_EQ(copies.size(), 1) << "keepOurs=" << keepOurs;
        EXPECT_EQ(readFile(vault.path(copies.first())), (keepOurs ? theirsFirst : oursFirst).toUtf8());
    }
    EXPECT_EQ(logCount(QStringLiteral("Conflict resolved keepOurs=true")), 1);
    EXPECT_EQ(logCount(QStringLiteral("Conflict resolved keepOurs=false")), 1);
    SaveTest::writeAsOtherProgram(path, "watched again");
    EXPECT_TRUE(QTest::qWaitFor([this] { return session->editingContent() == "watched again"; }));
}

// An answer whose copy of the side left out cannot be written anywhere (the
// note's folder and the data folder both refuse writes) changes nothing: the
// conflict stays with both sides, nothing is saved, and the notice names the
// copy and the reason. Once a folder takes writes, the same answer goes through.
TEST_F(NoteEditingSessionTest, AnAnswerWhoseCopyCannotBeWrittenKeepsTheConflictAndSaysWhy)
{
    const QString dataFolder = AppPaths::applicationDataFolder();
    ASSERT_TRUE(QDir().mkpath(dataFolder));
    const auto copiesIn = [](const QString& folder) {
        return QDir(folder).entryList({QStringLiteral("Plan (conflict *")}, QDir::Files);
    };
    for (const bool keepOurs : {true, false}) {
        use(1h); // a session that has copied no text yet
        for (const QString& copy : copiesIn(vault.root()))
            QFile::remove(vault.path(copy));
        open(base.toUtf8());
        session->updateContent(oursFirst);
        changeOnDisk(theirsFirst.toUtf8());
        const std::optional<MergeConflict> conflict = session->mergeConflict();
        ASSERT_TRUE(conflict);
        {
            SaveTest::ReadOnlyFolder vaultRefuses(vault.root());
            SaveTest::ReadOnlyFolder dataRefuses(dataFolder);
            if (!vaultRefuses.applied() || !dataRefuses.applied())
                GTEST_SKIP() << "this system cannot make a folder read-only";
            session->resolveConflict(keepOurs);
            EXPECT_EQ(session->mergeConflict(), conflict) << "keepOurs=" << keepOurs;
            EXPECT_EQ(session->editingContent(), oursFirst);
            EXPECT_EQ(document().text(), oursFirst);
            EXPECT_EQ(session->flushSave(), FlushResult::conflictPending);
            const QString notice = session->externalReloadNotice().value_or(QString());
            const QString copyNamed = QStringLiteral("Could not save Plan (conflict ");
            EXPECT_TRUE(notice.startsWith(copyNamed)) << notice.toStdString();
            EXPECT_FALSE(notice.section(QStringLiteral(".md — "), 1).trimmed().isEmpty())
                << "no reason: " << notice.toStdString();
        }
        EXPECT_EQ(disk(), theirsFirst.toUtf8());
        EXPECT_TRUE(copiesIn(vault.root()).isEmpty());
        EXPECT_TRUE(copiesIn(dataFolder).isEmpty());

        session->resolveConflict(keepOurs);
        EXPECT_FALSE(session->mergeConflict());
        const QStringList copies = copiesIn(vault.root());
        ASSERT_EQ(copies.size(), 1) << "keepOurs=" << keepOurs;
        EXPECT_EQ(readFile(vault.path(copies.first())), (keepOurs ? theirsFirst : oursFirst).toUtf8());
    }
}

// While the user decides, later outside versions replace only the offered
// "theirs", a sticky note's edit only the local side, and nothing is written.
TEST_F(NoteEditingSessionTest, LaterChangesDuringAConflictKeepBothSidesReachable)
{
    use(1h);
    for (const QString& second : {QStringLiteral("uno\ntwo\nTHREE\n"), QStringLiteral("one\nTWO\nthree\n")}) {
        open(base.toUtf8());
        session->updateContent(oursFirst);
        changeOnDisk(theirsFirst.toUtf8());
        changeOnDisk(second.toUtf8());
        EXPECT_EQ(session->mergeConflict(), (MergeConflict{base, oursFirst, second}));
        EXPECT_EQ(session->flushSave(), FlushResult::conflictPending);
        EXPECT_EQ(disk(), second.toUtf8());

        document().setText(QStringLiteral("sticky"));
        EXPECT_EQ(session->mergeConflict(), (MergeConflict{base, QStringLiteral("sticky"), second}));
        EXPECT_FALSE(session->hasUnsavedChanges());
        session->resolveConflict(true);
        EXPECT_EQ(session->flushSave(), FlushResult::clean);
        EXPECT_EQ(disk(), "sticky");
    }
}

TEST_F(NoteEditingSessionTest, AFailedReadDuringTheCheckChangesNothing)
{
    use(1h);
    open(base.toUtf8());
    session->updateContent(oursFirst);
    const QByteArray knownStamp = session->diskStamp();
    changeOnDisk("caf\xe9\n");
    EXPECT_EQ(session->diskStamp(), knownStamp);
    EXPECT_EQ(session->diskContent(), base);
    EXPECT_EQ(session->editingContent(), oursFirst);
    EXPECT_EQ(session->flushSave(), FlushResult::failed); // and the Latin-1 file is not written
    EXPECT_EQ(disk(), "caf\xe9\n");
}

// ---- Failures

TEST_F(NoteEditingSessionTest, AReadOnlyFolderKeepsTheNoteDirtyUntilItCanBeSaved)
{
    open("old");
    SaveTest::ReadOnlyFolder readOnly(vault.root());
    if (!readOnly.applied())
        GTEST_SKIP() << "this system cannot make a folder read-only";
    session->updateContent(QStringLiteral("lost?"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return session->fileErrorNotice().has_value(); }));
    EXPECT_TRUE(session->fileErrorNotice()->startsWith(QStringLiteral("Could not save Plan.md — ")));
    EXPECT_EQ(logCount(QStringLiteral("Save failed: Plan.md — ")), 1);
    EXPECT_TRUE(session->hasUnsavedChanges());
    EXPECT_EQ(session->diskContent(), QStringLiteral("old"));
    EXPECT_EQ(session->flushSave(), FlushResult::failed);
    EXPECT_EQ(disk(), "old");

    readOnly.release();
    EXPECT_EQ(session->flushSave(), FlushResult::clean);
    EXPECT_EQ(disk(), "lost?");
    EXPECT_FALSE(session->fileErrorNotice());
    session->updateContent(QStringLiteral("saved once permissions returned"));
    settle();
    EXPECT_EQ(recorded(), std::vector<QString>{QStringLiteral("saved once permissions returned")});
}

TEST_F(NoteEditingSessionTest, AFileReplacedWhileOpenIsNeverWrittenOver)
{
    struct Case {
        const char* label;
        std::function<void()> replace;
    };
    const QList<Case> cases{
        {"Latin-1", [&] { SaveTest::writeAsOtherProgram(path, "caf\xe9\n"); }},
        {"folder", [&] { QFile::remove(path), vault.folder(QStringLiteral("Plan.md")); }},
    };
    for (const Case& test : cases) {
        use(0ms); // no retry left over from the case before
        QFile::remove(path);
        open("base");
        test.replace();
        const QByteArray before = disk();
        session->updateContent(QStringLiteral("typed"));
        ASSERT_TRUE(QTest::qWaitFor([this] { return session->fileErrorNotice().has_value(); })) << test.label;
        EXPECT_EQ(disk(), before) << test.label;
        EXPECT_EQ(session->editingContent(), QStringLiteral("typed")) << test.label;
        EXPECT_EQ(session->flushSave(), FlushResult::failed) << test.label;
    }
}

// A link put in the note's place that leads out of the vault is refused as a
// sticky note refuses it: nothing is written through it, the user is told
// why, the typed words are kept beside the link at once, and a note opened
// through such a link reads nothing from outside.
TEST_F(NoteEditingSessionTest, ALinkLeadingOutOfTheVaultIsNeitherWrittenNorReadThrough)
{
    TempVault outside;
    const QString target = outside.path(QStringLiteral("target.md"));
    NotesTest::writeFile(target, "outside words\n");
    open("base\n");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(target, path));
    session->updateContent(QStringLiteral("typed\n"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return session->fileErrorNotice().has_value(); }));
    EXPECT_TRUE(session->fileErrorNotice()->contains(QStringLiteral("outside the vault")))
        << session->fileErrorNotice()->toStdString();
    EXPECT_EQ(session->flushSave(), FlushResult::failed);
    EXPECT_EQ(readFile(target), "outside words\n");
    EXPECT_EQ(session->editingContent(), QStringLiteral("typed\n"));
    const QStringList copies = QDir(vault.root()).entryList({QStringLiteral("Plan (conflict *")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << "the typed words are kept nowhere on disk";
    EXPECT_EQ(readFile(vault.path(copies.first())), "typed\n");

    session->close();
    openExisting();
    EXPECT_TRUE(session->isReadOnly());
    EXPECT_NE(session->editingContent(), QStringLiteral("outside words\n"));
    EXPECT_TRUE(session->fileErrorNotice()->contains(QStringLiteral("outside the vault")));
    EXPECT_EQ(readFile(target), "outside words\n");
}

TEST_F(NoteEditingSessionTest, ANoteDeletedWhileOpenIsWrittenAgain)
{
    open("base");
    QFile::remove(path);
    checkFile();
    EXPECT_EQ(session->editingContent(), QStringLiteral("base"));
    session->updateContent(QStringLiteral("still here"));
    settle();
    EXPECT_EQ(disk(), "still here");
}

// ---- Byte order marks and line breaks

TEST_F(NoteEditingSessionTest, FilesKeepTheirSpellingByteForByte)
{
    struct Case {
        QByteArray file;
        QString text;
        QByteArray afterEdit;
    };
    const QList<Case> cases{
        {"plain\n", QStringLiteral("plain\n"), "plain\nend\n"},
        {"\xEF\xBB\xBF" "bom\n", QStringLiteral("bom\n"), "\xEF\xBB\xBF" "bom\nend\n"},
        {"a\r\nb\r\n", QStringLiteral("a\nb\n"), "a\r\nb\r\nend\r\n"},
        {"\xEF\xBB\xBF" "a\r\n", QStringLiteral("a\n"), "\xEF\xBB\xBF" "a\r\nend\r\n"},
        {"mixed\r\nline\n", QStringLiteral("mixed\r\nline\n"), "mixed\r\nline\nend\n"},
        {"lone\rcr\r\n", QStringLiteral("lone\rcr\r\n"), "lone\rcr\r\nend\n"},
    };
    use(1h);
    for (const Case& test : cases) {
        open(test.file);
        EXPECT_EQ(session->editingContent(), test.text) << test.file.constData();
        EXPECT_EQ(session->flushSave(), FlushResult::clean);
        EXPECT_EQ(disk(), test.file);
        session->updateContent(test.text + QStringLiteral("end\n"));
        EXPECT_EQ(session->flushSave(), FlushResult::clean);
        EXPECT_EQ(disk(), test.afterEdit) << test.file.constData();
    }
}

// ---- Races

TEST_F(NoteEditingSessionTest, AnOutsideWriteInsideTheDelayIsMergedNotOverwritten)
{
    open(base.toUtf8());
    session->updateContent(oursFirst);
    SaveTest::writeAsOtherProgram(path, theirsLast.toUtf8()); // before the save runs
    settle();
    EXPECT_EQ(disk(), bothMerged.toUtf8());
    EXPECT_EQ(session->editingContent(), bothMerged);
    EXPECT_EQ(session->externalReloadNotice(), QStringLiteral("Merged external changes"));

    session->updateContent(QStringLiteral("mine\ntwo\nTHREE\n"));
    SaveTest::writeAsOtherProgram(path, "theirs\ntwo\nTHREE\n");
    ASSERT_TRUE(QTest::qWaitFor([this] { return session->mergeConflict().has_value(); }));
    EXPECT_EQ(disk(), "theirs\ntwo\nTHREE\n");
}

// The check after a change reads the file off this thread: the call returns
// before the text is known, and keys typed until its outcome lands are merged
// with the other program's text rather than replaced by it.
TEST_F(NoteEditingSessionTest, TheCheckReadsOffThisThreadAndKeepsKeysTypedMeanwhile)
{
    use(1h);
    open(base.toUtf8());
    SaveTest::writeAsOtherProgram(path, theirsLast.toUtf8());
    session->reloadCurrentFileIfChanged();
    EXPECT_EQ(session->diskContent(), base) << "the file was read on this thread";
    EXPECT_TRUE(session->isCheckingFile());
    EXPECT_TRUE(session->updateContent(oursFirst));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !session->isCheckingFile(); }, 10'000));
    EXPECT_EQ(session->diskContent(), theirsLast);
    EXPECT_EQ(session->editingContent(), bothMerged);
    EXPECT_FALSE(session->mergeConflict());
    EXPECT_EQ(session->flushSave(), FlushResult::clean);
    EXPECT_EQ(disk(), bothMerged.toUtf8());
}

TEST_F(NoteEditingSessionTest, SwitchingNotesDuringASaveKeepsEachFilesOwnText)
{
    open("a");
    session->updateContent(QStringLiteral("a, newest"));
    open("b", QStringLiteral("B.md")); // posts the save of A
    ASSERT_TRUE(QTest::qWaitFor([this] { return disk() == "a, newest"; }));
    QCoreApplication::processEvents(); // A's outcome, back after B was opened
    EXPECT_EQ(session->diskContent(), QStringLiteral("b"));
    EXPECT_EQ(session->editingContent(), QStringLiteral("b"));
    session->updateContent(QStringLiteral("b, newest"));
    settle();
    EXPECT_EQ(disk(), "a, newest");
    EXPECT_EQ(readFile(vault.path(QStringLiteral("B.md"))), "b, newest");
    EXPECT_EQ(session->diskContent(), QStringLiteral("b, newest"));
    EXPECT_EQ(session->editingContent(), QStringLiteral("b, newest"));

    // A save in flight when the note is deleted does not bring it back.
    session->updateContent(QStringLiteral("b, last words"));
    QCoreApplication::processEvents(); // the save is posted
    EXPECT_EQ(session->flushSave(), FlushResult::clean);
    session->close();
    QFile::remove(vault.path(QStringLiteral("B.md")));
    settle();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("B.md"))));
}

// A note left without a flush still reports a save that stood back for
// another program's text: the note's unsaved words are not dropped unseen.
// Another program changed the note while its save waited, and the user opens
// another note: the waiting save is written first, as a flush, so it meets
// the other program's text before the note changes hands. The file keeps the
// other program's text and the user's words are kept beside it.
TEST_F(NoteEditingSessionTest, ASaveHeldBackAsTheNoteIsLeftKeepsBothSides)
{
    open("a");
    session->updateContent(QStringLiteral("a, newest"));
    SaveTest::writeAsOtherProgram(path, "theirs");
    open("b", QStringLiteral("B.md"));
    EXPECT_EQ(disk(), "theirs");
    const QStringList copies = QDir(vault.root()).entryList({QStringLiteral("Plan (conflict *")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << "the words typed last are kept nowhere";
    EXPECT_EQ(readFile(vault.path(copies.first())), "a, newest");
    EXPECT_EQ(session->editingContent(), QStringLiteral("b"));
}

TEST_F(NoteEditingSessionTest, AlternatingEditsThroughTheStoreAndTheDocumentLoseNothing)
{
    open("");
    QString text;
    for (int i = 0; i < 60; ++i) {
        text += QString::number(i);
        if (i % 2 == 0)
            session->updateContent(text);
        else
            document().setText(text);
        if (i % 7 == 0)
            QCoreApplication::processEvents();
        ASSERT_EQ(session->editingContent(), text) << i;
        ASSERT_EQ(document().text(), text) << i;
    }
    settle();
    EXPECT_EQ(disk(), text.toUtf8());
}

TEST_F(NoteEditingSessionTest, AStickyEditWhileAPluginTabIsSelectedLandsInTheNote)
{
    open("base");
    selected = QUrl(QStringLiteral("mirelplugin://builtin.recent?name=Recent%20Notes"));
    document().setText(QStringLiteral("from a sticky note"));
    settle();
    EXPECT_EQ(disk(), "from a sticky note");
    EXPECT_EQ(QDir(vault.root()).entryList(QDir::Files), QStringList{QStringLiteral("Plan.md")});
    SaveTest::writeAsOtherProgram(path, "changed again");
    EXPECT_TRUE(QTest::qWaitFor([this] { return session->editingContent() == "changed again"; }));
}

// The watch reports the store's own save before the save's outcome is back on
// the GUI thread, while the user has typed on: that text is the store's own.
TEST_F(NoteEditingSessionTest, TheStoresOwnSaveSeenBeforeItsOutcomeIsNoChange)
{
    open("");
    session->updateContent(QStringLiteral("word 0\n"));
    QCoreApplication::processEvents(); // posts the save; its outcome comes at a later turn
    QDeadlineTimer deadline(5000);
    while (disk() != "word 0\n" && !deadline.hasExpired()) // no events meanwhile
        QThread::msleep(1);
    ASSERT_EQ(session->diskContent(), QString());
    session->updateContent(QStringLiteral("word 0\nword 1\n"));
    checkFile(); // the next save may land meanwhile
    EXPECT_FALSE(session->mergeConflict());
    EXPECT_EQ(session->editingContent(), QStringLiteral("word 0\nword 1\n"));
    EXPECT_EQ(logCount(QStringLiteral("External change: ")), 0);
    settle();
    EXPECT_EQ(disk(), "word 0\nword 1\n");
}

// Real saves, the real watch and typing that keeps going: the store's own
// writes come back through the watch while newer text waits, and must never
// look like another program's.
TEST_F(NoteEditingSessionTest, ContinuousTypingAcrossRealSavesRaisesNoConflict)
{
    use(15ms);
    open("");
    QSignalSpy notices(session.get(), &NoteEditingSession::externalReloadNoticeChanged);
    QSignalSpy conflicts(session.get(), &NoteEditingSession::mergeConflictChanged);
    QString text;
    int keystrokes = 0;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        text += QStringLiteral("word %1\n").arg(keystrokes);
        session->updateContent(text);
        typist.setInterval(++keystrokes % 4 == 0 ? 30 : 3); // short pauses let saves through
        if (keystrokes == 120)
            typist.stop();
    });
    typist.start(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keystrokes == 120 && !session->hasUnsavedChanges(); }, 20'000));
    QTest::qWait(3 * int(NoteEditingSession::fileWatchDelay.count())); // the last watch events
    EXPECT_GE(logCount(QStringLiteral("Saved: ")), 10);
    EXPECT_EQ(disk(), text.toUtf8());
    EXPECT_EQ(notices.count(), 0);
    EXPECT_EQ(conflicts.count(), 0);
    EXPECT_EQ(logCount(QStringLiteral("External change: ")), 0);
    EXPECT_EQ(logCount(QStringLiteral("Save held back: ")), 0);
}

// ---- Nothing typed is lost

// Typing that never pauses for the quiet time is still written: the first
// unsaved change is on disk one delay later, however fast the next ones come.
TEST_F(NoteEditingSessionTest, SteadyTypingIsWrittenWithinOneDelay)
{
    use(200ms);
    open("");
    QString text;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        text += QStringLiteral("word ");
        session->updateContent(text);
    });
    typist.start(10);
    const bool written = QTest::qWaitFor([this] { return !disk().isEmpty(); }, 5000);
    const bool stillTyping = typist.isActive();
    typist.stop();
    ASSERT_TRUE(written) << "nothing reached the file while typing";
    EXPECT_TRUE(stillTyping);
    EXPECT_TRUE(text.toUtf8().startsWith(disk()));
    EXPECT_EQ(session->mergeConflict(), std::nullopt);
}

TEST_F(NoteEditingSessionTest, DestroyingTheSessionWritesThePendingSave)
{
    use(1h);
    open("base");
    session->updateContent(QStringLiteral("typed, never flushed"));
    session.reset();
    EXPECT_EQ(disk(), "typed, never flushed");
}

// Destroyed while the user still has to choose: the note keeps the other
// program's text, the user's is kept beside it.
TEST_F(NoteEditingSessionTest, DestroyingTheSessionDuringAConflictKeepsTheLocalText)
{
    open(base.toUtf8());
    session->updateContent(oursFirst);
    changeOnDisk(theirsFirst.toUtf8());
    ASSERT_TRUE(session->mergeConflict());
    session.reset();
    const QStringList copies = QDir(vault.root()).entryList({QStringLiteral("Plan (conflict *).md")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(readFile(vault.path(copies.first())), oursFirst.toUtf8());
    EXPECT_EQ(disk(), theirsFirst.toUtf8());
}

// Once the folder takes files again, the text is written without another edit
// or flush; the failure was told once, and so is the recovery.
TEST_F(NoteEditingSessionTest, AFailedSaveIsRetriedWithBackOffUntilItGoesThrough)
{
    open("old");
    session->setRetryDelays(20ms, 80ms);
    QSignalSpy notices(session.get(), &NoteEditingSession::fileErrorNoticeChanged);
    QSignalSpy recovered(session.get(), &NoteEditingSession::saveRecovered);
    SaveTest::ReadOnlyFolder readOnly(vault.root());
    if (!readOnly.applied())
        GTEST_SKIP() << "this system cannot make a folder read-only";
    session->updateContent(QStringLiteral("kept"));
    ASSERT_TRUE(QTest::qWaitFor([] { return logCount(QStringLiteral("Save failed: Plan.md")) >= 4; }, 10'000));
    EXPECT_EQ(notices.count(), 1);
    EXPECT_EQ(recovered.count(), 0);
    EXPECT_EQ(disk(), "old");

    readOnly.release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return disk() == "kept"; }, 10'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recovered.count() == 1; }));
    EXPECT_EQ(recovered.first().first().toString(), QStringLiteral("Saved Plan.md — the earlier failure is resolved"));
    EXPECT_FALSE(session->fileErrorNotice());
    EXPECT_FALSE(session->hasUnsavedChanges());
    session->updateContent(QStringLiteral("kept, and more"));
    settle();
    EXPECT_EQ(recovered.count(), 1);
}

// Each retry waits twice as long as the one before, up to the longest delay.
TEST_F(NoteEditingSessionTest, RetriesWaitLongerEachTimeUpToTheLongestDelay)
{
    open("old");
    session->setRetryDelays(150ms, 450ms);
    SaveTest::ReadOnlyFolder readOnly(vault.root());
    if (!readOnly.applied())
        GTEST_SKIP() << "this system cannot make a folder read-only";
    session->updateContent(QStringLiteral("kept"));
    std::vector<std::chrono::milliseconds> delays;
    for (int failures = 1; failures <= 4; ++failures) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return logCount(QStringLiteral("Save failed: Plan.md")) >= failures; }, 10'000));
        delays.push_back(session->retryDelay().value_or(0ms));
    }
    EXPECT_EQ(delays, (std::vector<std::chrono::milliseconds>{150ms, 300ms, 450ms, 450ms}));
    readOnly.release();
    EXPECT_EQ(session->flushSave(), FlushResult::clean);
    EXPECT_EQ(session->retryDelay(), std::nullopt);
}

// Another program truncates the file, then fills it: the check waits for the
// file to settle and merges the full text; the empty state is never offered.
TEST_F(NoteEditingSessionTest, AFileStillBeingWrittenIsDecidedOnlyOnceSettled)
{
    session->setSettleDelay(1000ms);
    open(base.toUtf8());
    session->updateContent(oursFirst);
    QSignalSpy conflicts(session.get(), &NoteEditingSession::mergeConflictChanged);
    NotesTest::writeFile(path, QByteArray());
    session->reloadCurrentFileIfChanged();
    EXPECT_TRUE(session->isCheckingFile());
    NotesTest::writeFile(path, theirsLast.toUtf8());
    ASSERT_TRUE(QTest::qWaitFor([this] { return session->editingContent() == bothMerged; }, 10'000));
    EXPECT_EQ(conflicts.count(), 0);
    settle();
    EXPECT_EQ(disk(), bothMerged.toUtf8());
}

// A file emptied for good is no silent reload: after waiting longer than for
// any other change, the user is asked.
TEST_F(NoteEditingSessionTest, AnEmptiedFileIsNeverTakenSilently)
{
    session->setSettleDelay(10ms);
    open(base.toUtf8());
    changeOnDisk(QByteArray());
    ASSERT_TRUE(QTest::qWaitFor([this] { return session->mergeConflict().has_value(); }, 10'000));
    EXPECT_EQ(session->mergeConflict()->theirs, QString());
    EXPECT_EQ(session->editingContent(), base);
}

// A text that cannot reach its file is on disk elsewhere at once, and the
// notice names that file: beside the note where a folder took the note's
// place, in the data folder where the note's folder refuses writes. Later
// words follow into the same copy while the saves keep failing.
TEST_F(NoteEditingSessionTest, AFailedSaveKeepsTheTextInANamedCopyAtOnce)
{
    struct Case {
        const char* label;
        std::function<std::function<void()>(const QString& note)> breakIt; // returns the mend
        bool inDataFolder;
    };
    const QList<Case> cases{
        {"a folder in the note's place",
         [](const QString& note) -> std::function<void()> {
             EXPECT_TRUE(QFile::remove(note));
             EXPECT_TRUE(QDir().mkpath(note));
             return [] {};
         },
         false},
        {"a folder that refuses writes",
         [this](const QString&) -> std::function<void()> {
             auto readOnly = std::make_shared<SaveTest::ReadOnlyFolder>(vault.root());
             if (!readOnly->applied())
                 return {};
             return [readOnly] { readOnly->release(); };
         },
         true},
    };
    for (const Case& test : cases) {
        use(0ms);
        open("old\n");
        const std::function<void()> mend = test.breakIt(path);
        if (!mend) {
            ADD_FAILURE() << test.label << ": this system cannot make a folder read-only";
            continue;
        }
        session->updateContent(QStringLiteral("old\nfirst words\n"));
        ASSERT_TRUE(QTest::qWaitFor([this] { return session->unsavedTextKeptIn().has_value(); })) << test.label;
        const QString kept = *session->unsavedTextKeptIn();
        EXPECT_EQ(QFileInfo(kept).path(), test.inDataFolder ? AppPaths::applicationDataFolder() : vault.root())
            << test.label << ": " << kept.toStdString();
        EXPECT_EQ(readFile(kept), "old\nfirst words\n") << test.label;
        ASSERT_TRUE(session->fileErrorNotice().has_value());
        EXPECT_TRUE(session->fileErrorNotice()->contains(kept)) << session->fileErrorNotice()->toStdString();

        session->updateContent(QStringLiteral("old\nfirst words\nmore words\n"));
        EXPECT_EQ(session->flushSave(), FlushResult::failed);
        EXPECT_EQ(session->unsavedTextKeptIn(), kept) << test.label;
        EXPECT_EQ(readFile(kept), "old\nfirst words\nmore words\n") << test.label;
        mend();
        session.reset();
        QDir(vault.root()).removeRecursively();
        QDir().mkpath(vault.root());
    }
}

// Another program rewrites the note's first line in place twenty times a
// second; lines typed at its end reach the file while it goes on, merged
// with its line, and no conflict is raised though nothing overlaps.
TEST_F(NoteEditingSessionTest, UnderAWriterThatNeverStopsTypedLinesAreMergedAndWritten)
{
    use(NoteEditingSession::defaultSaveDelay);
    open("tick 0000\nmilk\n");
    const qsizetype conflictsBefore = logCount(QStringLiteral("Merge conflict: "));
    SteadyWriter writer(path);
    writer.start();
    QString typed = QStringLiteral("milk\n");
    for (int line = 0; line < 3; ++line) {
        const QString word = QStringLiteral("typed%1\n").arg(line);
        const QString text = session->editingContent();
        session->updateContent(text + word);
        typed += word;
        ASSERT_TRUE(QTest::qWaitFor([&] { return readFile(path).endsWith(typed.toUtf8()); }, 10'000))
            << word.trimmed().toStdString() << " is not on disk: " << readFile(path).toStdString();
        EXPECT_TRUE(writer.isRunning());
        EXPECT_FALSE(session->mergeConflict().has_value());
        EXPECT_TRUE(session->editingContent().endsWith(typed)) << session->editingContent().toStdString();
    }
    writer.stop();
    EXPECT_EQ(logCount(QStringLiteral("Merge conflict: ")), conflictsBefore);
}

} // namespace
