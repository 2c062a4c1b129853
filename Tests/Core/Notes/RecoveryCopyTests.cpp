#include "MirelNotesCore/Notes/RecoveryCopy.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FileContentBinding.h"
#include "MirelNotesCore/Notes/NoteEditingSession.h"
#include "NotesTestSupport.h"
#include "SaveTestSupport.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"

#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace std::chrono_literals;

namespace {

using NotesTest::readFile;

const QByteArray planOriginal = "one\ntwo\nthree\n";
const QString planTyped = QStringLiteral("ONE\ntwo\nthree\n");
const QString planTypedMore = QStringLiteral("ONE\ntwo\nthree\nfour\n");
const QByteArray planTheirs = "uno\ntwo\nthree\n";

// What keeps the planTyped text from the note's file, and how it ends.
enum class RecoveryHold {
    saveWaiting,   // the save waits for its delay (an hour here)
    saveFails,     // the note's folder refuses writes
    conflictShown, // another program's change meets the planTyped one; the user has not answered
};

const char* holdName(RecoveryHold hold)
{
    switch (hold) {
    case RecoveryHold::saveWaiting:
        return "save waiting";
    case RecoveryHold::saveFails:
        return "save failing";
    case RecoveryHold::conflictShown:
        return "conflict shown";
    }
    return "";
}

// One holder of the note's text as a test drives it: the note store's
// session or a sticky note's binding, with saves that wait an hour unless
// flushed.
struct RecoveryHolder {
    std::function<void(const QString&)> type;
    std::function<bool()> flush; // true when the file holds the text afterwards
    std::function<void()> answerConflict;
};

class RecoveryCopyTest : public ::testing::Test {
protected:
    TempVault vault;
    QString path = vault.path(QStringLiteral("Plan.md"));
    QUrl url = QUrl::fromLocalFile(path);
    DocumentRegistry documents;
    std::unique_ptr<NoteEditingSession> session;
    std::unique_ptr<FileContentBinding> binding;

    void SetUp() override { SaveTest::writeAsOtherProgram(path, planOriginal); }

    RecoveryHolder openSession()
    {
        NoteEditingSession::Environment environment{
            [this] { return std::optional(url); },
            [] { return ConflictResolutionMode::alwaysAsk; },
            [this] { return SaveRecipients{nullptr, nullptr, vault.root(), {}}; },
            {},
        };
        session = std::make_unique<NoteEditingSession>(environment, documents, 1h);
        session->setRetryDelays(1h, 1h);
        session->load(url);
        return RecoveryHolder{
            [this](const QString& text) { session->updateContent(text); },
            [this] { return session->flushSave() == FlushResult::clean; },
            [this] { session->resolveConflict(true); },
        };
    }

    RecoveryHolder openBinding()
    {
        auto debounce = std::make_unique<QTimer>();
        debounce->setInterval(1h);
        binding = std::make_unique<FileContentBinding>(url, documents,
                                                       FileContentBinding::Options{std::move(debounce), nullptr, {vault.root()}});
        return RecoveryHolder{
            [this](const QString& text) {
                binding->setText(text);
                binding->scheduleSave();
            },
            [this] { return !binding->flushPendingSave(); },
            {},
        };
    }

    static QStringList copies() { return RecoveryCopy::leftOver(); }

    // The one recovery copy holds `text`, once the holder has had its moment.
    static bool copyHolds(const QString& text)
    {
        return QTest::qWaitFor([&text] { return copies().size() == 1 && readFile(copies().first()) == text.toUtf8(); });
    }

    static bool noCopyLeft()
    {
        return QTest::qWaitFor([] { return copies().isEmpty(); });
    }

    void changeOnDisk()
    {
        SaveTest::writeAsOtherProgram(path, planTheirs);
        session->reloadCurrentFileIfChanged();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !session->isCheckingFile(); }, 10'000));
    }
};

// In each state the planTyped text reaches a copy in the data folder while the
// note's file does not hold it, the copy follows later keys, and it goes once
// the note holds the text.
TEST_F(RecoveryCopyTest, TheSessionsUnsavedTextIsOnDiskInEveryStateUntilTheNoteHoldsIt)
{
    for (const RecoveryHold hold : {RecoveryHold::saveWaiting, RecoveryHold::saveFails, RecoveryHold::conflictShown}) {
        SCOPED_TRACE(holdName(hold));
        SaveTest::writeAsOtherProgram(path, planOriginal);
        RecoveryHolder holder = openSession();
        std::optional<SaveTest::ReadOnlyFolder> readOnly;
        if (hold == RecoveryHold::saveFails) {
            readOnly.emplace(vault.root());
            if (!readOnly->applied())
                GTEST_SKIP() << "this system cannot make a folder read-only";
        }
        holder.type(planTyped);
        if (hold == RecoveryHold::saveFails) {
            EXPECT_FALSE(holder.flush());
        }
        if (hold == RecoveryHold::conflictShown) {
            changeOnDisk();
            ASSERT_TRUE(session->mergeConflict());
        }
        ASSERT_TRUE(copyHolds(planTyped)) << "copies: " << copies().join(u' ').toStdString();
        EXPECT_TRUE(copies().first().startsWith(RecoveryCopy::defaultFolder() + QStringLiteral("/Plan (unsaved)")));
        if (hold != RecoveryHold::conflictShown) {
            holder.type(planTypedMore);
            EXPECT_TRUE(copyHolds(planTypedMore));
        }

        readOnly.reset();
        if (hold == RecoveryHold::conflictShown)
            holder.answerConflict();
        ASSERT_TRUE(holder.flush());
        EXPECT_TRUE(noCopyLeft()) << "copies: " << copies().join(u' ').toStdString();
        session.reset();
    }
}

TEST_F(RecoveryCopyTest, TheStickyNotesUnsavedTextIsOnDiskInEveryStateUntilTheNoteHoldsIt)
{
    for (const RecoveryHold hold : {RecoveryHold::saveWaiting, RecoveryHold::saveFails}) {
        SCOPED_TRACE(holdName(hold));
        SaveTest::writeAsOtherProgram(path, planOriginal);
        RecoveryHolder holder = openBinding();
        std::optional<SaveTest::ReadOnlyFolder> readOnly;
        if (hold == RecoveryHold::saveFails) {
            readOnly.emplace(vault.root());
            if (!readOnly->applied())
                GTEST_SKIP() << "this system cannot make a folder read-only";
        }
        holder.type(planTyped);
        if (hold == RecoveryHold::saveFails) {
            EXPECT_FALSE(holder.flush());
        }
        ASSERT_TRUE(copyHolds(planTyped)) << "copies: " << copies().join(u' ').toStdString();
        holder.type(planTypedMore);
        EXPECT_TRUE(copyHolds(planTypedMore));

        readOnly.reset();
        ASSERT_TRUE(holder.flush());
        EXPECT_EQ(readFile(path), planTypedMore.toUtf8());
        EXPECT_TRUE(noCopyLeft()) << "copies: " << copies().join(u' ').toStdString();
        binding.reset();
    }
}

// A save that reaches the file in time makes no copy: the copy is for text
// the file does not get.
TEST_F(RecoveryCopyTest, TextSavedInTimeMakesNoCopy)
{
    RecoveryHolder holder = openSession();
    for (const QString& text : {planTyped, planTypedMore}) {
        holder.type(text);
        ASSERT_TRUE(holder.flush());
    }
    QTest::qWait(int(RecoveryCopy::defaultDelay.count()) * 2);
    EXPECT_TRUE(copies().isEmpty()) << "copies: " << copies().join(u' ').toStdString();
}

// A run that ends with the text still unsaved (killed, or its note could not
// be written) leaves the copy; the next run never writes over it or takes it
// away, and tells the user where it is.
TEST_F(RecoveryCopyTest, ACopyLeftByAnEarlierRunSurvivesTheNextAndIsToldAtStart)
{
    EXPECT_FALSE(RecoveryCopy::leftOverNotice());
    {
        RecoveryHolder holder = openSession();
        SaveTest::ReadOnlyFolder readOnly(vault.root());
        if (!readOnly.applied())
            GTEST_SKIP() << "this system cannot make a folder read-only";
        holder.type(planTyped);
        ASSERT_TRUE(copyHolds(planTyped));
        session.reset();
    }
    const QString left = copies().first();

    RecoveryHolder next = openSession();
    next.type(planTypedMore);
    ASSERT_TRUE(QTest::qWaitFor([] { return copies().size() == 2; }));
    EXPECT_EQ(readFile(left), planTyped.toUtf8());
    ASSERT_TRUE(next.flush());
    ASSERT_TRUE(QTest::qWaitFor([] { return copies().size() == 1; }));
    EXPECT_EQ(copies(), QStringList{left});
    EXPECT_EQ(readFile(left), planTyped.toUtf8());

    const std::optional<QString> notice = RecoveryCopy::leftOverNotice();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->contains(left)) << notice->toStdString();
}

} // namespace
