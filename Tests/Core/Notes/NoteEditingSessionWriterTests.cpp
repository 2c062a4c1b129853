#include "MirelNotesCore/Notes/NoteEditingSession.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "NotesTestSupport.h"
#include "SaveTestSupport.h"
#include "Support/OtherProcessWriter.h"
#include "Support/TempVault.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The note store's open note saving a note another program writes in a
// process of its own, the user typing a line at its top between the
// writer's steps.
class NoteEditingSessionWriterTest : public ::testing::Test {
protected:
    TempVault vault;
    QString path = vault.path(QStringLiteral("Log.md"));
    std::optional<QUrl> selected = vault.url(QStringLiteral("Log.md"));
    DocumentRegistry documents;
    std::unique_ptr<NoteEditingSession> session;

    void open(const QByteArray& bytes, std::chrono::milliseconds saveDelay = 0ms)
    {
        SaveTest::writeAsOtherProgram(path, bytes);
        NoteEditingSession::Environment environment{
            [this] { return selected; },
            [] { return ConflictResolutionMode::alwaysAsk; },
            [this] { return SaveRecipients{nullptr, nullptr, vault.root(), {}}; },
            {},
        };
        session = std::make_unique<NoteEditingSession>(environment, documents, saveDelay);
        session->load(*selected);
    }
    void type(int serial)
    {
        ASSERT_TRUE(session->updateContent(QStringLiteral("typed %1\n").arg(serial) + session->editingContent()));
    }
    bool settled() const
    {
        return QTest::qWaitFor([this] { return !session->hasUnsavedChanges() && !session->isCheckingFile(); }, 10'000);
    }
    void expectLines(QByteArrayList expected) const
    {
        const QByteArray final = NotesTest::readFile(path);
        QByteArrayList lines = final.split('\n');
        lines.removeAll(QByteArray());
        std::sort(lines.begin(), lines.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lines, expected) << final.toStdString();
    }
};

// A logger appending through a handle it never closes, and a program that
// opens the note, waits while the user's text is saved, and appends: every
// line of theirs and every typed one reach the note, and the user is told
// once that another program keeps the note open for writing.
TEST_F(NoteEditingSessionWriterTest, NoLineOfAProgramHoldingTheNoteOpenIsLost)
{
    open("body\n");
    QSignalSpy notices(session.get(), &NoteEditingSession::externalReloadNoticeChanged);
    QByteArrayList expected{"body"};
    {
        OtherProcessWriter logger(path);
        logger.open("a");
        for (int serial = 0; serial < 3; ++serial) {
            logger.write("logged " + QByteArray::number(serial) + '\n');
            type(serial);
            ASSERT_TRUE(settled()) << serial;
            expected << "logged " + QByteArray::number(serial) << "typed " + QByteArray::number(serial);
        }
        logger.close();
    }
    for (int serial = 3; serial < 6; ++serial) {
        OtherProcessWriter opener(path);
        opener.open("a");
        type(serial);
        ASSERT_TRUE(settled()) << serial;
        opener.write("appended " + QByteArray::number(serial) + '\n');
        opener.close();
        expected << "appended " + QByteArray::number(serial) << "typed " + QByteArray::number(serial);
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return session->editingContent().contains(QStringLiteral("appended 5")); }));
    ASSERT_TRUE(settled());
    expectLines(expected);
    const auto told = std::count_if(notices.begin(), notices.end(), [](const QList<QVariant>& notice) {
        const auto text = notice.at(0).value<std::optional<QString>>();
        return text && text->startsWith(QStringLiteral("Log.md is open for writing in python3 (pid "));
    });
    EXPECT_GE(told, 1) << "the user is not told that another program keeps the note open";
}

// The check of another program's write is decided on the pool, on the texts
// of the moment it started; a line typed before its decision comes back
// makes that decision stale, and the check is decided again on the text of
// now: the typed line and the other program's both stay, with no conflict.
TEST_F(NoteEditingSessionWriterTest, KeysTypedWhileTheCheckIsDecidedStayWithTheOtherProgramsLine)
{
    open("body\n", 60s);
    {
        OtherProcessWriter writer(path);
        writer.open("a");
        writer.write("appended\n");
        writer.close();
    }
    session->reloadCurrentFileIfChanged();
    ASSERT_TRUE(session->isCheckingFile());
    type(0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !session->isCheckingFile(); }, 10'000));
    EXPECT_EQ(session->editingContent(), QStringLiteral("typed 0\nbody\nappended\n"));
    EXPECT_FALSE(session->mergeConflict().has_value());
    ASSERT_EQ(session->flushSave(), FlushResult::clean);
    expectLines({"typed 0", "body", "appended"});
}

} // namespace
