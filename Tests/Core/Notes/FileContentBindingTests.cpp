#include "MirelNotesCore/Notes/FileContentBinding.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/ExternalChangeCheck.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Notes/SharedDocumentNotice.h"
#include "NotesTestSupport.h"
#include "SaveTestSupport.h"
#include "SteadyWriter.h"
#include "MirelNotesCore/Platform/AppPaths.h"
#include "Support/TempVault.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <ostream>
#include <functional>
#include <thread>

using namespace std::chrono_literals;

namespace {

using LoadState = FileContentBinding::LoadState;
using SaveState = FileContentBinding::SaveState;
using NotesTest::readFile;

const QString base = QStringLiteral("one\ntwo\nthree\n");
const QString oursFirst = QStringLiteral("ONE\ntwo\nthree\n");
const QString theirsLast = QStringLiteral("one\ntwo\nTHREE\n");
const QString theirsFirst = QStringLiteral("uno\ntwo\nthree\n");
const QString bothMerged = QStringLiteral("ONE\ntwo\nTHREE\n");

// A day ahead, so that a read never waits for the file to settle.
QDateTime future()
{
    static int second = 0;
    return QDateTime::currentDateTimeUtc().addSecs(86'400 + ++second);
}

// Another program's atomic save: a new file moved over the note.
void replaceByRename(const QString& path, const QByteArray& bytes)
{
    const QString staged = path + QStringLiteral(".other-program");
    NotesTest::writeFile(staged, bytes, future());
    ASSERT_EQ(std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(path).constData()), 0);
}

qsizetype logCount(const QString& prefix)
{
    return NotesTest::logLines(prefix).size();
}

class FileContentBindingTest : public ::testing::Test {
protected:
    TempVault vault;
    QString path = vault.path(QStringLiteral("Sticky.md"));
    QUrl url = fileUrl(path);
    DocumentRegistry documents;

    // With no delay a save is posted at the next turn of the event loop; with
    // a long one it is written only by a flush or a release.
    std::unique_ptr<FileContentBinding> bind(std::chrono::milliseconds delay = 0ms, NoteSaveQueue* queue = nullptr,
                                             const QStringList& roots = {})
    {
        auto debounce = std::make_unique<QTimer>();
        debounce->setInterval(delay);
        return std::make_unique<FileContentBinding>(url, documents,
                                                    FileContentBinding::Options{std::move(debounce), queue, roots});
    }
    std::unique_ptr<FileContentBinding> open(const QByteArray& bytes, std::chrono::milliseconds delay = 0ms)
    {
        SaveTest::writeAsOtherProgram(path, bytes);
        return bind(delay);
    }
    static void edit(FileContentBinding& binding, const QString& text)
    {
        binding.setText(text);
        binding.scheduleSave();
    }
    static bool settled(const FileContentBinding& binding)
    {
        return QTest::qWaitFor([&binding] { return binding.saveState() == SaveState::saved && !binding.isReading(); });
    }
    QByteArray disk() const { return readFile(path); }
};

// ---- Saving and the two states

TEST_F(FileContentBindingTest, ABurstOfEditsIsWrittenOnceWithTheLastText)
{
    auto binding = open("start\n");
    ASSERT_EQ(binding->text(), QStringLiteral("start\n"));
    ASSERT_EQ(binding->loadState(), LoadState::ok);
    EXPECT_TRUE(binding->isWatching());
    const qsizetype savesBefore = logCount(QStringLiteral("Saved: Sticky.md"));

    for (const char* text : {"s", "st", "sta", "star", "start again\n"})
        edit(*binding, QString::fromUtf8(text));
    EXPECT_TRUE(binding->debounce().isActive());
    EXPECT_EQ(binding->saveState(), SaveState::pending);
    EXPECT_EQ(binding->sharedDocument()->text(), QStringLiteral("start again\n")); // in the document at once

    ASSERT_TRUE(QTest::qWaitFor([this] { return disk() == "start again\n"; }));
    ASSERT_TRUE(settled(*binding));
    EXPECT_EQ(logCount(QStringLiteral("Saved: Sticky.md")) - savesBefore, 1);
}

// Keys come faster than the save delay for far longer than it: with the
// default delay the file is still written while the typing goes on, so a
// crash never costs more than one delay of typing.
TEST_F(FileContentBindingTest, SteadyTypingIsWrittenWhileItGoesOn)
{
    SaveTest::writeAsOtherProgram(path, "start\n");
    FileContentBinding binding(url, documents, FileContentBinding::Options{});
    ASSERT_EQ(binding.debounce().intervalAsDuration(), FileContentBinding::defaultSaveDelay);
    constexpr auto keyInterval = FileContentBinding::defaultSaveDelay / 10;
    constexpr int mostKeys = 400; // forty delays of typing
    QString typed = binding.text();
    QStringList texts;
    QTimer typing;
    typing.setInterval(keyInterval);
    QObject::connect(&typing, &QTimer::timeout, [&] {
        typed += u'x';
        texts.append(typed);
        edit(binding, typed);
        if (texts.size() == mostKeys)
            typing.stop();
    });
    typing.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return disk() != "start\n" || !typing.isActive(); }, 600'000));
    EXPECT_TRUE(typing.isActive()) << "nothing was written while " << texts.size() << " keys were typed";
    EXPECT_TRUE(texts.contains(QString::fromUtf8(disk()))) << disk().toStdString();
    typing.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return disk() == typed.toUtf8(); }));
    EXPECT_TRUE(settled(binding));
}

TEST_F(FileContentBindingTest, AMissingFileOpensEmptyAndTheFirstSaveMakesIt)
{
    auto binding = bind();
    EXPECT_EQ(binding->text(), QString());
    EXPECT_EQ(binding->loadState(), LoadState::missing);

    edit(*binding, QStringLiteral("new note"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return disk() == "new note"; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return binding->loadState() == LoadState::ok; }));
}

TEST_F(FileContentBindingTest, ANewBindingOnAManagedDocumentNeitherReadsNorWatchesNorSaves)
{
    SaveTest::writeAsOtherProgram(path, "what the disk holds");
    auto document = std::make_shared<SharedDocument>(url, QStringLiteral("the shade's text"));
    documents.registerDocument(document);
    document->setManaged(true);
    QSignalSpy documentTexts(document.get(), &SharedDocument::textChanged);

    auto binding = bind();
    EXPECT_EQ(binding->sharedDocument(), document);
    EXPECT_EQ(binding->text(), QStringLiteral("the shade's text"));
    EXPECT_FALSE(binding->isWatching());

    edit(*binding, QStringLiteral("typed in the sticky note"));
    EXPECT_EQ(documentTexts.size(), 1); // shown in the shade at once
    EXPECT_EQ(document->text(), QStringLiteral("typed in the sticky note"));
    EXPECT_FALSE(binding->debounce().isActive());
    EXPECT_EQ(binding->flushPendingSave(), std::nullopt);
    QTest::qWait(20);
    EXPECT_EQ(disk(), "what the disk holds");
    EXPECT_EQ(binding->saveState(), SaveState::saved);
}

TEST_F(FileContentBindingTest, TheManagedFlagArmsAndDisarmsTheWatchAndTheDebounce)
{
    auto binding = open("start", 1h);
    edit(*binding, QStringLiteral("waiting edit"));
    ASSERT_TRUE(binding->debounce().isActive());
    const std::shared_ptr<SharedDocument> document = binding->sharedDocument();

    document->setManaged(true);
    EXPECT_FALSE(binding->isWatching());
    EXPECT_FALSE(binding->debounce().isActive());
    EXPECT_EQ(disk(), "waiting edit"); // written on the hand-over, not dropped
    SaveTest::writeAsOtherProgram(path, "outside, while the shade holds it");
    edit(*binding, QStringLiteral("into the document only"));
    EXPECT_FALSE(binding->debounce().isActive());

    document->setManaged(false);
    EXPECT_TRUE(binding->isWatching());
    EXPECT_TRUE(binding->debounce().isActive()); // the text differs from the file
    document->setManaged(true);
    document->setManaged(false);
    ASSERT_EQ(binding->flushPendingSave(), std::nullopt);
    EXPECT_EQ(disk(), "into the document only");
}

// ---- Outside changes

struct OutsideWrite {
    const char* label;
    std::function<void(const QString& path, const QByteArray& bytes)> write;

    friend void PrintTo(const OutsideWrite& outsideWrite, std::ostream* out) { *out << outsideWrite.label; }
};

class FileContentBindingOutsideTest : public FileContentBindingTest,
                                      public ::testing::WithParamInterface<OutsideWrite> {};

TEST_P(FileContentBindingOutsideTest, AnOutsideTextIsTakenAndAnEqualOneChangesNothing)
{
    auto binding = open("start\n");
    QSignalSpy texts(binding.get(), &FileContentBinding::textChanged);

    GetParam().write(path, "from another program\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return binding->text() == QStringLiteral("from another program\n"); }));
    EXPECT_EQ(binding->sharedDocument()->text(), binding->text());
    EXPECT_TRUE(settled(*binding));

    const quint64 readsBefore = binding->readsApplied();
    GetParam().write(path, "from another program\n"); // the same text again
    ASSERT_TRUE(QTest::qWaitFor([&] { return binding->readsApplied() > readsBefore; }));
    EXPECT_EQ(texts.size(), 1);
    GetParam().write(path, "and a second change\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return binding->text() == QStringLiteral("and a second change\n"); }));
    EXPECT_EQ(texts.size(), 2);
    EXPECT_EQ(binding->notice(), QString());
    EXPECT_EQ(disk(), "and a second change\n"); // nothing written back
}

INSTANTIATE_TEST_SUITE_P(Writes, FileContentBindingOutsideTest,
                         ::testing::Values(OutsideWrite{"InPlace", SaveTest::writeAsOtherProgram},
                                           OutsideWrite{"ByRename", replaceByRename}),
                         [](const auto& test) { return std::string(test.param.label); });

// Another program that empties the file and fills it a little later (a
// writer stalled after truncating) is waited for, as the note store waits
// for its open note: the sticky note takes the filled text, never the empty
// one, and tells of no conflict.
TEST_F(FileContentBindingTest, AWriterStalledAfterEmptyingTheFileIsWaitedFor)
{
    auto binding = open("start\n");
    ASSERT_TRUE(settled(*binding));
    QSignalSpy texts(binding.get(), &FileContentBinding::textChanged);
    NotesTest::writeFile(path, QByteArray());
    QTimer::singleShot(400ms, binding.get(), [this] { NotesTest::writeFile(path, "start\nfilled\n"); });

    ASSERT_TRUE(QTest::qWaitFor([&] { return binding->text() == QStringLiteral("start\nfilled\n"); }));
    EXPECT_EQ(texts.size(), 1) << "the emptied file was shown";
    EXPECT_EQ(binding->notice(), QString());
    EXPECT_TRUE(QDir(vault.path(QStringLiteral("."))).entryList({QStringLiteral("Sticky (conflict *")}).isEmpty());
}

TEST_F(FileContentBindingTest, ItsOwnSaveNeverComesBackAsAnOutsideChange)
{
    auto binding = open("start\n");
    QSignalSpy texts(binding.get(), &FileContentBinding::textChanged);
    const qsizetype reloadsBefore = logCount(QStringLiteral("Sticky note reloaded: Sticky.md"));

    const quint64 readsBefore = binding->readsApplied();
    edit(*binding, QStringLiteral("typed\n"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return disk() == "typed\n"; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return binding->readsApplied() > readsBefore && settled(*binding); }));

    EXPECT_EQ(texts.size(), 1); // the edit only
    EXPECT_EQ(logCount(QStringLiteral("Sticky note reloaded: Sticky.md")) - reloadsBefore, 0);
    EXPECT_EQ(binding->notice(), QString());
    EXPECT_FALSE(binding->debounce().isActive()); // nothing written back
    EXPECT_EQ(disk(), "typed\n");
}

// ---- Merges and conflicts

TEST_F(FileContentBindingTest, ALocalEditMergesCleanlyWithAnOutsideOneAndTheMergeIsSaved)
{
    auto binding = open(base.toUtf8(), 1h);
    edit(*binding, oursFirst);
    SaveTest::writeAsOtherProgram(path, theirsLast.toUtf8());

    ASSERT_TRUE(QTest::qWaitFor([&] { return binding->text() == bothMerged; }));
    EXPECT_EQ(binding->sharedDocument()->text(), bothMerged);
    EXPECT_EQ(binding->notice(), QStringLiteral("Merged external changes"));
    EXPECT_EQ(binding->saveState(), SaveState::pending);
    EXPECT_EQ(binding->flushPendingSave(), std::nullopt);
    EXPECT_EQ(disk(), bothMerged.toUtf8());
}

// Another program that read the note before a later save of ours writes
// back exactly what it read: the newer text stays and is saved over it, with
// or without keys typed since. A text of the file's that we only read (the
// one the note was opened with) is that program's own, and is taken.
TEST_F(FileContentBindingTest, AnEarlierTextWrittenBackOverOurSavesIsWrittenOver)
{
    auto binding = open("a\n", 1h);
    for (const char* text : {"a\nb\n", "a\nb\nc\n"}) {
        edit(*binding, QString::fromUtf8(text));
        ASSERT_EQ(binding->flushPendingSave(), std::nullopt);
        ASSERT_EQ(disk(), text);
    }
    const auto told = [] { return logCount(QStringLiteral("Another program wrote back an earlier text of ours")); };
    for (const char* typed : {"a\nb\nc\n", "a\nb\nc\nd"}) {
        SCOPED_TRACE(typed);
        edit(*binding, QString::fromUtf8(typed));
        const qsizetype toldBefore = told();
        replaceByRename(path, "a\nb\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return told() > toldBefore && !binding->isReading(); }, 10'000));
        EXPECT_EQ(binding->text(), QString::fromUtf8(typed));
        EXPECT_EQ(binding->saveState(), SaveState::pending);
        EXPECT_EQ(binding->flushPendingSave(), std::nullopt);
        EXPECT_EQ(disk(), typed);
    }

    replaceByRename(path, "a\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return binding->text() == QStringLiteral("a\n"); }, 10'000));
    EXPECT_EQ(disk(), "a\n");
}

TEST_F(FileContentBindingTest, AConflictReplacesTheLocalTextInOneStepAndWritesNothing)
{
    auto binding = open(base.toUtf8(), 1h);
    QSignalSpy documentTexts(binding->sharedDocument().get(), &SharedDocument::textChanged);
    const qsizetype warningsBefore = logCount(QStringLiteral("Sticky note conflict: "));
    edit(*binding, oursFirst);
    SaveTest::writeAsOtherProgram(path, theirsFirst.toUtf8());

    ASSERT_TRUE(QTest::qWaitFor([&] { return binding->text() == theirsFirst; }));
    ASSERT_EQ(documentTexts.size(), 2);
    EXPECT_EQ(documentTexts.at(0).at(0).toString(), oursFirst);
    EXPECT_EQ(documentTexts.at(1).at(0).toString(), theirsFirst); // one replacement: one Undo back
    EXPECT_FALSE(binding->debounce().isActive());
    EXPECT_EQ(binding->saveState(), SaveState::saved);
    EXPECT_FALSE(binding->notice().isEmpty());
    EXPECT_TRUE(binding->isNoticeHeld());
    EXPECT_EQ(logCount(QStringLiteral("Sticky note conflict: ")) - warningsBefore, 1);
    EXPECT_EQ(binding->flushPendingSave(), std::nullopt);
    EXPECT_EQ(disk(), theirsFirst.toUtf8());
}

// The sticky note holds the file alone: what it makes of another program's
// writes is told to every view of the document (the preview window's notice
// line among them), as the note store tells its own, the latest replacing
// the earlier.
TEST_F(FileContentBindingTest, ItsMergesAndConflictsAreToldThroughTheDocument)
{
    auto binding = open(base.toUtf8(), 1h);
    SharedDocumentNotice told;
    told.follow(binding->sharedDocument());
    edit(*binding, oursFirst);
    SaveTest::writeAsOtherProgram(path, theirsFirst.toUtf8());
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.kind() == SharedDocumentNotice::Kind::conflictKept; }));
    EXPECT_TRUE(told.text().contains(QStringLiteral("Your text is kept in Sticky (conflict "))) << told.text().toStdString();
    EXPECT_EQ(binding->text(), theirsFirst);

    const QString typedOn = theirsFirst + QStringLiteral("more\n");
    edit(*binding, typedOn);
    SaveTest::writeAsOtherProgram(path, "uno\ntwo\nTHREE\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.kind() == SharedDocumentNotice::Kind::merged; }));
    EXPECT_EQ(binding->text(), QStringLiteral("uno\ntwo\nTHREE\nmore\n"));
    EXPECT_EQ(binding->notice(), ExternalChangeCheck::mergedNotice);
}

// Both sides are on disk at once: the other program's in the file, the local
// one in a conflict copy beside it, told once; the notice stays until Undo
// brings the local text back.
TEST_F(FileContentBindingTest, AConflictKeepsTheLocalTextBesideTheFileUntilUndoAnswersIt)
{
    auto binding = open(base.toUtf8(), 1h);
    QSignalSpy kept(binding.get(), &FileContentBinding::unsavedTextKept);
    edit(*binding, oursFirst);
    SaveTest::writeAsOtherProgram(path, theirsFirst.toUtf8());
    ASSERT_TRUE(QTest::qWaitFor([&] { return binding->text() == theirsFirst; }));

    const QStringList copies = QDir(vault.root()).entryList({QStringLiteral("Sticky (conflict *")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << "the local side is not kept on disk";
    EXPECT_EQ(readFile(vault.path(copies.first())), oursFirst.toUtf8());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.at(0).at(0).toString(), vault.path(copies.first()));

    edit(*binding, theirsFirst + QStringLiteral("more\n"));
    EXPECT_TRUE(binding->isNoticeHeld()) << "a later key is no answer to the conflict";
    EXPECT_FALSE(binding->notice().isEmpty());
    binding->sharedDocument()->setText(oursFirst); // the editor's Undo, through the document
    EXPECT_TRUE(binding->notice().isEmpty());
    EXPECT_FALSE(binding->isNoticeHeld());
}

// No turn of the event loop between the outside write and the flush: the
// watch has not told of it, and only the check before the write finds it.
TEST_F(FileContentBindingTest, AChangeTheWatchHasNotToldOfIsMergedBeforeTheWrite)
{
    struct Case {
        const char* label;
        QString disk;
        QString expected;
        bool reported;
    };
    for (const Case& test : {Case{"merges", theirsLast, bothMerged, false},
                             Case{"conflicts", theirsFirst, theirsFirst, true}}) {
        auto binding = open(base.toUtf8(), 1h);
        edit(*binding, oursFirst);
        replaceByRename(path, test.disk.toUtf8());

        const std::optional<QString> unsaved = binding->flushPendingSave();
        EXPECT_EQ(unsaved.has_value(), test.reported) << test.label;
        EXPECT_EQ(disk(), test.expected.toUtf8()) << test.label;
        EXPECT_EQ(binding->text(), test.expected) << test.label;
        binding.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
}

// Another program's copy made before the line the user saved (a sync
// client's, say) comes back over the note: it derives from the text the note
// was opened with, which the document took in, not from the one saved since,
// so the saved line is no deletion of its author's. Whether the watch tells
// of it or the check before the next write finds it, both sides are kept.
struct EarlierVersion {
    const char* label;
    bool toldByTheWatch;
    const char* typedAfter; // keys typed and not yet written when the copy comes back

    friend void PrintTo(const EarlierVersion& version, std::ostream* out) { *out << version.label; }
};

class FileContentBindingEarlierTextTest : public FileContentBindingTest,
                                          public ::testing::WithParamInterface<EarlierVersion> {};

TEST_P(FileContentBindingEarlierTextTest, AnOutsideVersionOfAnEarlierTextKeepsTheLineSavedSince)
{
    const QString saved = base + QStringLiteral("mine\n");
    auto binding = open(base.toUtf8(), 1h);
    edit(*binding, saved);
    ASSERT_EQ(binding->flushPendingSave(), std::nullopt);
    ASSERT_EQ(disk(), saved.toUtf8());
    const QString typedAfter = QLatin1String(GetParam().typedAfter);
    if (GetParam().toldByTheWatch) {
        SaveTest::writeAsOtherProgram(path, theirsFirst.toUtf8());
        ASSERT_TRUE(QTest::qWaitFor([&] { return binding->text() != saved; }));
    } else {
        edit(*binding, saved + typedAfter);
        replaceByRename(path, theirsFirst.toUtf8());
    }
    const std::optional<QString> unsaved = binding->flushPendingSave();
    const QString expected = theirsFirst + QStringLiteral("mine\n") + typedAfter;
    EXPECT_EQ(unsaved, std::nullopt) << unsaved.value_or(QString()).toStdString();
    EXPECT_EQ(binding->text(), expected);
    EXPECT_EQ(disk(), expected.toUtf8());
}

INSTANTIATE_TEST_SUITE_P(Versions, FileContentBindingEarlierTextTest,
                         ::testing::Values(EarlierVersion{"ToldByTheWatch", true, ""},
                                           EarlierVersion{"FoundBeforeTheWrite", false, "more\n"}),
                         [](const auto& test) { return std::string(test.param.label); });

// ---- File formats and files that are no notes

TEST_F(FileContentBindingTest, AByteOrderMarkAndCrLfLineBreaksSurviveAnEdit)
{
    auto binding = open("\xEF\xBB\xBFone\r\ntwo\r\n");
    EXPECT_EQ(binding->text(), QStringLiteral("one\ntwo\n"));
    edit(*binding, QStringLiteral("one\ntwo\nthree\n"));
    ASSERT_EQ(binding->flushPendingSave(), std::nullopt);
    EXPECT_EQ(disk(), "\xEF\xBB\xBFone\r\ntwo\r\nthree\r\n");
}

struct UnreadableFile {
    const char* label;
    std::function<void(const QString& path)> make;

    friend void PrintTo(const UnreadableFile& file, std::ostream* out) { *out << file.label; }
};

class FileContentBindingUnreadableTest : public FileContentBindingTest,
                                         public ::testing::WithParamInterface<UnreadableFile> {
protected:
    // What lies at the path, byte for byte, or the kind of thing it is.
    QByteArray snapshot() const
    {
        const QFileInfo info(path);
        return info.isDir() ? QByteArray("a folder") : info.isFile() ? disk() : QByteArray("something else");
    }
};

TEST_P(FileContentBindingUnreadableTest, StaysUntouchedThroughEditsOfTwoBindings)
{
    GetParam().make(path);
    const QByteArray before = snapshot();
    const qsizetype errorsBefore = logCount(QStringLiteral("Sticky note load failed: ") + path);

    auto first = bind();
    EXPECT_EQ(first->loadState(), LoadState::unreadable);
    EXPECT_FALSE(first->loadFailure().isEmpty());
    EXPECT_EQ(first->text(), QString());
    EXPECT_EQ(logCount(QStringLiteral("Sticky note load failed: ") + path) - errorsBefore, 1);
    edit(*first, QStringLiteral("typed over it"));
    EXPECT_EQ(first->text(), QString()); // put back
    EXPECT_FALSE(first->debounce().isActive());

    auto second = bind();
    EXPECT_EQ(second->sharedDocument(), first->sharedDocument());
    EXPECT_EQ(second->loadState(), LoadState::unreadable);
    edit(*second, QStringLiteral("typed over it too"));
    EXPECT_EQ(first->flushPendingSave(), std::nullopt);
    EXPECT_EQ(second->flushPendingSave(), std::nullopt);
    first.reset();
    second.reset();
    QTest::qWait(20);
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FileContentBindingUnreadableTest,
    ::testing::Values(
        UnreadableFile{"Latin1", [](const QString& path) { NotesTest::writeFile(path, "caf\xE9\n"); }},
        UnreadableFile{"CutSequence", [](const QString& path) { NotesTest::writeFile(path, "note \xE2\x82"); }},
        UnreadableFile{"Folder", [](const QString& path) { QDir().mkpath(path); }},
        UnreadableFile{"Pipe",
                       [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }}),
    [](const auto& test) { return std::string(test.param.label); });

TEST_F(FileContentBindingTest, AFileThatBecomesUnreadableKeepsTheTextAndALaterGoodReadFreesIt)
{
    auto binding = open("fine\n");
    SaveTest::writeAsOtherProgram(path, "caf\xE9\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return binding->loadState() == LoadState::unreadable; }));
    EXPECT_EQ(binding->text(), QStringLiteral("fine\n"));
    EXPECT_EQ(binding->sharedDocument()->readFailure(), binding->loadFailure());
    edit(*binding, QStringLiteral("not written"));
    EXPECT_EQ(disk(), "caf\xE9\n");

    SaveTest::writeAsOtherProgram(path, "repaired\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return binding->text() == QStringLiteral("repaired\n"); }));
    EXPECT_EQ(binding->loadState(), LoadState::ok);
    EXPECT_EQ(binding->sharedDocument()->readFailure(), std::nullopt);
}

TEST_F(FileContentBindingTest, ANonLocalAddressIsRefusedAndNothingIsWritten)
{
    const qsizetype errorsBefore = logCount(QStringLiteral("Sticky note refused: "));
    FileContentBinding binding(QUrl(QStringLiteral("https://example.com/Sticky.md")), documents);
    EXPECT_EQ(binding.loadState(), LoadState::unreadable);
    EXPECT_FALSE(binding.isWatching());
    edit(binding, QStringLiteral("typed"));
    EXPECT_FALSE(binding.debounce().isActive());
    EXPECT_EQ(logCount(QStringLiteral("Sticky note refused: ")) - errorsBefore, 1);
}

// ---- Two bindings on one file

TEST_F(FileContentBindingTest, TwoBindingsOnOneFileShowAndSaveOneText)
{
    auto first = open("start\n");
    auto second = bind();
    ASSERT_EQ(first->sharedDocument(), second->sharedDocument());
    QSignalSpy secondTexts(second.get(), &FileContentBinding::textChanged);

    edit(*first, QStringLiteral("first typed\n"));
    EXPECT_EQ(second->text(), QStringLiteral("first typed\n")); // at once, before any save
    EXPECT_EQ(secondTexts.size(), 1);
    edit(*second, QStringLiteral("first typed\nsecond typed\n"));
    edit(*first, QStringLiteral("first typed\nsecond typed\nfirst again\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return disk() == "first typed\nsecond typed\nfirst again\n"; }));
    ASSERT_TRUE(settled(*first) && settled(*second));
    const QString expected = QStringLiteral("first typed\nsecond typed\nfirst again\n");
    EXPECT_EQ(first->text(), expected);
    EXPECT_EQ(second->text(), expected);

    // A marker, read after the saves' own watch events: neither binding took
    // the other's save for an outside change (which would merge or conflict).
    SaveTest::writeAsOtherProgram(path, "marker\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->text() == "marker\n" && settled(*first) && settled(*second); }));
    EXPECT_EQ(second->text(), QStringLiteral("marker\n"));
    EXPECT_EQ(first->notice(), QString());
    EXPECT_EQ(second->notice(), QString());
    EXPECT_EQ(disk(), "marker\n");
}

// Two sticky notes on two names of one file (a link in the vault to another
// note) are one note: they share its one document, so the keys typed in each
// are in the other at once and reach the file, and neither takes the other's
// save for another program's change; the link stays a link.
TEST_F(FileContentBindingTest, TwoStickyNotesOnALinkAndItsTargetLoseNoKeys)
{
    auto target = open(base.toUtf8(), 1h);
    const QString linkPath = vault.path(QStringLiteral("Link.md"));
    ASSERT_TRUE(QFile::link(QStringLiteral("Sticky.md"), linkPath));
    auto debounce = std::make_unique<QTimer>();
    debounce->setInterval(1h);
    FileContentBinding link(fileUrl(linkPath), documents, FileContentBinding::Options{std::move(debounce), nullptr, {}});
    ASSERT_EQ(link.sharedDocument(), target->sharedDocument());
    ASSERT_EQ(link.text(), base);

    edit(*target, oursFirst);
    EXPECT_EQ(link.text(), oursFirst);
    ASSERT_EQ(target->flushPendingSave(), std::nullopt);
    edit(link, bothMerged);
    EXPECT_EQ(target->text(), bothMerged);
    EXPECT_EQ(link.flushPendingSave(), std::nullopt);
    EXPECT_EQ(disk(), bothMerged.toUtf8());
    EXPECT_TRUE(QFileInfo(linkPath).isSymLink());

    edit(*target, bothMerged + QStringLiteral("four\n"));
    EXPECT_EQ(target->flushPendingSave(), std::nullopt);
    EXPECT_EQ(disk(), (bothMerged + QStringLiteral("four\n")).toUtf8());
    ASSERT_TRUE(QTest::qWaitFor([&] { return target->readsApplied() > 0; })); // the file's own watch saw the saves
    for (const FileContentBinding* binding : {target.get(), &link}) {
        EXPECT_EQ(binding->text(), bothMerged + QStringLiteral("four\n"));
        EXPECT_EQ(binding->notice(), QString());
    }
}

// The second binding reads the first one's save while the text has moved on:
// it must know that save for the application's own, not merge or conflict.
TEST_F(FileContentBindingTest, OneBindingsSaveIsNoOutsideChangeForTheOther)
{
    auto first = open("start\n", 1h);
    auto second = bind(1h);
    edit(*first, QStringLiteral("start typed\n"));
    ASSERT_EQ(first->flushPendingSave(), std::nullopt);
    edit(*first, QStringLiteral("start typed more\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->readsApplied() > 0 && second->readsApplied() > 0; }));

    for (const FileContentBinding* binding : {first.get(), second.get()}) {
        EXPECT_EQ(binding->text(), QStringLiteral("start typed more\n"));
        EXPECT_EQ(binding->notice(), QString());
    }
    EXPECT_EQ(first->flushPendingSave(), std::nullopt);
    EXPECT_EQ(disk(), "start typed more\n");
}

TEST_F(FileContentBindingTest, AnotherHoldersTextIsSavedLikeAnEdit)
{
    auto first = open("start\n", 1h);
    auto second = bind(1h);
    first->sharedDocument()->setText(QStringLiteral("written by a table view\n"));
    EXPECT_EQ(first->text(), QStringLiteral("written by a table view\n"));
    EXPECT_EQ(second->text(), QStringLiteral("written by a table view\n"));
    EXPECT_TRUE(first->debounce().isActive());

    first.reset(); // its release writes it
    EXPECT_EQ(disk(), "written by a table view\n");
    EXPECT_EQ(second->flushPendingSave(), std::nullopt);
    EXPECT_EQ(disk(), "written by a table view\n");
}

// ---- Failures and releases

TEST_F(FileContentBindingTest, AFailedSaveIsToldAndRetriedOnceTheFolderIsWritable)
{
    vault.folder(QStringLiteral("locked"));
    path = vault.path(QStringLiteral("locked/Sticky.md"));
    url = fileUrl(path);
    auto binding = open("start\n", 1h);
    SaveTest::ReadOnlyFolder readOnly(vault.path(QStringLiteral("locked")));
    if (!readOnly.applied())
        GTEST_SKIP() << "this system cannot make a folder read-only";
    const qsizetype errorsBefore = logCount(QStringLiteral("Sticky note save failed: ") + path);

    edit(*binding, QStringLiteral("kept\n"));
    const std::optional<QString> unsaved = binding->flushPendingSave();
    ASSERT_TRUE(unsaved.has_value());
    EXPECT_TRUE(unsaved->contains(QStringLiteral("Sticky.md")));
    EXPECT_EQ(binding->saveState(), SaveState::failed);
    EXPECT_FALSE(binding->saveFailure().isEmpty());
    EXPECT_EQ(logCount(QStringLiteral("Sticky note save failed: ") + path) - errorsBefore, 1);
    EXPECT_EQ(disk(), "start\n");
    EXPECT_EQ(binding->text(), QStringLiteral("kept\n"));

    readOnly.release();
    EXPECT_EQ(binding->flushPendingSave(), std::nullopt);
    EXPECT_EQ(disk(), "kept\n");
    EXPECT_EQ(binding->saveState(), SaveState::saved);
    EXPECT_EQ(binding->saveFailure(), QString());
}

// The last save fails: the words go to a conflict copy beside the file, or
// into the vault when the file's folder is gone, and the binding says where.
TEST_F(FileContentBindingTest, AFailedLastSaveKeepsTheTextInAConflictCopyAndSaysWhere)
{
    struct Case {
        const char* label;
        const char* note;
        std::function<void(const QString& path)> breakIt;
        const char* keptIn; // relative to the vault
    };
    const std::vector<Case> cases{
        {"the file became a folder", "Sticky.md", [](const QString& note) {
             ASSERT_TRUE(QFile::remove(note));
             ASSERT_TRUE(QDir().mkpath(note));
         }, ""},
        {"the folder is gone", "gone/Sticky.md", [](const QString& note) {
             ASSERT_TRUE(QDir(QFileInfo(note).path()).removeRecursively());
         }, ""},
        {"a folder in the file's place, deeper", "sub/Plan.md", [](const QString& note) {
             ASSERT_TRUE(QFile::remove(note));
             ASSERT_TRUE(QDir().mkpath(note + QStringLiteral("/inner")));
         }, "sub/"},
    };
    for (const Case& c : cases) {
        path = vault.path(QString::fromUtf8(c.note));
        url = fileUrl(path);
        QDir().mkpath(QFileInfo(path).path());
        SaveTest::writeAsOtherProgram(path, "start\n");
        auto binding = bind(1h, nullptr, {vault.root()});
        edit(*binding, QStringLiteral("words that must not be lost\n"));
        c.breakIt(path);
        QSignalSpy kept(binding.get(), &FileContentBinding::unsavedTextKept);
        binding.reset();
        ASSERT_EQ(kept.count(), 1) << c.label;
        const QString copy = kept.first().at(0).toString();
        EXPECT_FALSE(kept.first().at(1).toString().isEmpty()) << c.label;
        const QString stem = QFileInfo(path).completeBaseName() + QStringLiteral(" (conflict ");
        EXPECT_EQ(QFileInfo(copy).path(), QDir::cleanPath(vault.path(QString::fromUtf8(c.keptIn))))
            << c.label << ": " << copy.toStdString();
        EXPECT_TRUE(QFileInfo(copy).fileName().startsWith(stem)) << c.label << ": " << copy.toStdString();
        EXPECT_EQ(readFile(copy), "words that must not be lost\n") << c.label;
        EXPECT_EQ(logCount(QStringLiteral("Sticky note text kept in ") + copy), 1) << c.label;
    }
}

// A sticky note opened on a link that leads out of the vault and the file
// trees reads nothing through it and writes nothing there: it is read-only
// with the reason, as the shade is, and what is typed is put back.
TEST_F(FileContentBindingTest, ALinkLeadingOutOfTheRootsIsNeitherReadNorWrittenThrough)
{
    TempVault outside;
    NotesTest::writeFile(outside.path(QStringLiteral("target.md")), "theirs\n");
    ASSERT_TRUE(QFile::link(outside.path(QStringLiteral("target.md")), path));
    auto binding = bind(1h, nullptr, {vault.root()});
    EXPECT_EQ(binding->text(), QString());
    EXPECT_EQ(binding->loadState(), LoadState::unreadable);
    EXPECT_TRUE(binding->loadFailure().contains(QStringLiteral("outside the vault")))
        << binding->loadFailure().toStdString();
    edit(*binding, QStringLiteral("mine\n"));
    EXPECT_EQ(binding->text(), QString());
    EXPECT_EQ(binding->flushPendingSave(), std::nullopt);
    binding.reset();
    EXPECT_EQ(readFile(outside.path(QStringLiteral("target.md"))), "theirs\n");
    EXPECT_EQ(QDir(outside.root()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target.md")});

    // Inside the roots, a link is written through as before.
    QFile::remove(path);
    NotesTest::writeFile(vault.path(QStringLiteral("real.md")), "start\n");
    ASSERT_TRUE(QFile::link(vault.path(QStringLiteral("real.md")), path));
    auto inside = bind(1h, nullptr, {vault.root()});
    edit(*inside, QStringLiteral("through\n"));
    EXPECT_EQ(inside->flushPendingSave(), std::nullopt);
    EXPECT_EQ(readFile(vault.path(QStringLiteral("real.md"))), "through\n");
}

// Something that is no note takes the file's place while an edit waits: the
// edit goes to a conflict copy at once (a crash later loses nothing), the note
// turns read-only, nothing outside the roots is read, and the close copies
// the same words no second time.
TEST_F(FileContentBindingTest, AFileReplacedByWhatIsNoNoteKeepsTheWaitingEditAtOnce)
{
    TempVault outside;
    const QString outsideNote = outside.path(QStringLiteral("secret.md"));
    NotesTest::writeFile(outsideNote, "outside words\n");
    struct Case {
        const char* label;
        std::function<void(const QString& note)> replace;
        const char* reasonHas;
    };
    const std::vector<Case> cases{
        {"a folder", [](const QString& note) { ASSERT_TRUE(QDir().mkpath(note)); }, "not a regular file"},
        {"a pipe", [](const QString& note) { ASSERT_EQ(::mkfifo(QFile::encodeName(note).constData(), 0600), 0); },
         "not a regular file"},
        {"a link out of the vault", [&](const QString& note) { ASSERT_TRUE(QFile::link(outsideNote, note)); },
         "outside the vault"},
        {"a link to a device", [](const QString& note) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), note)); },
         "outside the vault"},
        {"a binary file", [](const QString& note) { NotesTest::writeFile(note, QByteArray("\x7f" "ELF\x02\x01\xff\xfe\x00\x00", 10)); },
         "not UTF-8"},
    };
    int round = 0;
    for (const Case& c : cases) {
        path = vault.path(QStringLiteral("Sticky %1.md").arg(++round));
        url = fileUrl(path);
        SaveTest::writeAsOtherProgram(path, "start\n");
        auto binding = bind(1h, nullptr, {vault.root()});
        QSignalSpy kept(binding.get(), &FileContentBinding::unsavedTextKept);
        edit(*binding, QStringLiteral("typed before the swap\n"));
        ASSERT_TRUE(QFile::remove(path)) << c.label;
        c.replace(path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return binding->loadState() == LoadState::unreadable; })) << c.label;
        EXPECT_TRUE(binding->loadFailure().contains(QString::fromUtf8(c.reasonHas)))
            << c.label << ": " << binding->loadFailure().toStdString();
        ASSERT_EQ(kept.count(), 1) << c.label;
        const QString copy = kept.first().at(0).toString();
        EXPECT_EQ(QFileInfo(copy).path(), vault.root()) << c.label;
        EXPECT_EQ(readFile(copy), "typed before the swap\n") << c.label;
        EXPECT_EQ(binding->text(), QStringLiteral("typed before the swap\n")) << c.label;
        EXPECT_EQ(binding->sharedDocument()->text(), QStringLiteral("typed before the swap\n")) << c.label;

        binding.reset();
        EXPECT_EQ(kept.count(), 1) << c.label;
        EXPECT_EQ(readFile(outsideNote), "outside words\n") << c.label;
        QFileInfo(path).isDir() ? void(QDir(path).removeRecursively()) : void(QFile::remove(path));
    }
    const QStringList copies = QDir(vault.root()).entryList({QStringLiteral("*conflict*")}, QDir::Files);
    EXPECT_EQ(copies.size(), qsizetype(cases.size())) << copies.join(u',').toStdString();
}

TEST_F(FileContentBindingTest, AReleaseWritesTheWaitingEdit)
{
    auto binding = open("start\n", 1h);
    edit(*binding, QStringLiteral("typed just before the close\n"));
    binding.reset();
    EXPECT_EQ(disk(), "typed just before the close\n");
}

TEST_F(FileContentBindingTest, AReadFinishingAfterTheReleaseHasNoEffect)
{
    auto binding = open("start\n");
    const std::shared_ptr<SharedDocument> document = binding->sharedDocument();
    NotesTest::writeFile(path, "just written\n"); // dated now: the read waits for it to settle
    ASSERT_TRUE(QTest::qWaitFor([&] { return binding->isReading(); }));
    binding.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(document->text(), QStringLiteral("start\n"));
}

TEST_F(FileContentBindingTest, AReleaseDuringAWriteOnASharedQueueWaitsForIt)
{
    NoteSaveQueue queue;
    SaveTest::writeAsOtherProgram(path, "start\n");
    auto other = std::make_unique<FileContentBinding>(fileUrl(vault.path(QStringLiteral("Other.md"))), documents,
                                                      FileContentBinding::Options{nullptr, &queue, {}});
    {
        auto shared = bind(0ms, &queue);
        edit(*shared, QStringLiteral("posted\n"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shared->saveState() == SaveState::pending && !shared->debounce().isActive(); }));
        edit(*other, QStringLiteral("other note\n"));
    }
    EXPECT_EQ(disk(), "posted\n");
    EXPECT_EQ(other->flushPendingSave(), std::nullopt);
    EXPECT_EQ(readFile(vault.path(QStringLiteral("Other.md"))), "other note\n");
}

// A save that fails is tried again on a timer, as the shade's saves are: the
// words reach the file once the folder takes them, with no further key or
// flush. Meanwhile they are kept at once in a copy in the data folder (the
// note's own folder refuses them), and the binding names it.
TEST_F(FileContentBindingTest, AFailedSaveIsKeptInACopyAndRetriedOnATimer)
{
    vault.folder(QStringLiteral("locked"));
    path = vault.path(QStringLiteral("locked/Sticky.md"));
    url = fileUrl(path);
    SaveTest::writeAsOtherProgram(path, "start\n");
    auto binding = bind(0ms, nullptr, {vault.root()});
    SaveTest::ReadOnlyFolder readOnly(vault.path(QStringLiteral("locked")));
    if (!readOnly.applied())
        GTEST_SKIP() << "this system cannot make a folder read-only";
    QSignalSpy kept(binding.get(), &FileContentBinding::unsavedTextKept);

    edit(*binding, QStringLiteral("start\nkept\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return binding->saveState() == SaveState::failed; }));
    ASSERT_EQ(kept.size(), 1) << "the words live only in memory";
    const QString copy = kept.first().at(0).toString();
    EXPECT_EQ(QFileInfo(copy).path(), AppPaths::applicationDataFolder()) << copy.toStdString();
    EXPECT_EQ(readFile(copy), "start\nkept\n");
    EXPECT_EQ(disk(), "start\n");

    readOnly.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return disk() == "start\nkept\n"; }, 10'000))
        << "the failed save was not tried again without a key";
    // The file holds the text a moment before the save's result comes back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return binding->saveState() == SaveState::saved; }));
}

// A flush that meets another program's write caught half way (the file
// emptied, its new text not yet written) waits for the file to settle before
// it decides, as the shade's flush does: the two changes merge, instead of
// the empty file replacing the words as a conflict.
TEST_F(FileContentBindingTest, AFlushWaitsForAFileBeingWrittenToSettle)
{
    auto binding = open(base.toUtf8(), 1h);
    edit(*binding, oursFirst);
    NotesTest::writeFile(path, QByteArray());
    std::thread writer([this] {
        std::this_thread::sleep_for(400ms);
        NotesTest::writeFile(path, theirsLast.toUtf8());
    });
    const std::optional<QString> unsaved = binding->flushPendingSave();
    writer.join();
    EXPECT_EQ(unsaved, std::nullopt) << unsaved.value_or(QString()).toStdString();
    EXPECT_EQ(disk(), bothMerged.toUtf8());
    EXPECT_EQ(binding->text(), bothMerged);
}

// A sticky note alone on a note that another program rewrites in place
// twenty times a second: each line typed reaches the file while the other
// program goes on, merged with its line.
TEST_F(FileContentBindingTest, UnderAWriterThatNeverStopsTypedLinesAreMergedAndWritten)
{
    SaveTest::writeAsOtherProgram(path, "tick 0000\nmilk\n");
    auto binding = bind(FileContentBinding::defaultSaveDelay);
    SteadyWriter writer(path);
    writer.start();
    QString typed = QStringLiteral("milk\n");
    for (int line = 0; line < 3; ++line) {
        const QString word = QStringLiteral("typed%1\n").arg(line);
        edit(*binding, binding->text() + word);
        typed += word;
        ASSERT_TRUE(QTest::qWaitFor([&] { return disk().endsWith(typed.toUtf8()); }, 10'000))
            << word.trimmed().toStdString() << " is not on disk: " << disk().toStdString();
        EXPECT_TRUE(writer.isRunning());
        EXPECT_TRUE(binding->text().endsWith(typed)) << binding->text().toStdString();
    }
    writer.stop();
}

} // namespace
