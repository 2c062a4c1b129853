#include "MirelNotesCore/Notes/FileContentBinding.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteSaveJob.h"
#include "NotesTestSupport.h"
#include "SaveTestSupport.h"
#include "Support/OtherProcessWriter.h"
#include "Support/TempVault.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

namespace {

using SaveState = FileContentBinding::SaveState;

// A sticky note saving a note another program writes in a process of its
// own, the user typing a line at its top between the writer's steps.
class FileContentBindingWriterTest : public ::testing::Test {
protected:
    TempVault vault;
    QString path = vault.path(QStringLiteral("Log.md"));
    DocumentRegistry documents;

    std::unique_ptr<FileContentBinding> open(const QByteArray& bytes)
    {
        SaveTest::writeAsOtherProgram(path, bytes);
        auto debounce = std::make_unique<QTimer>();
        debounce->setInterval(0ms);
        return std::make_unique<FileContentBinding>(QUrl::fromLocalFile(path), documents,
                                                    FileContentBinding::Options{std::move(debounce), nullptr, {}});
    }
    static void type(FileContentBinding& binding, int serial)
    {
        binding.setText(QStringLiteral("typed %1\n").arg(serial) + binding.text());
        binding.scheduleSave();
    }
    static bool settled(const FileContentBinding& binding)
    {
        return QTest::qWaitFor([&binding] { return binding.saveState() == SaveState::saved && !binding.isReading(); });
    }
    // The file's lines, sorted, against the lines every side wrote.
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

// A logger appends a line a second through a handle it never closes: every
// line of its and every typed one reach the note, and the user is told that
// another program keeps the note open.
TEST_F(FileContentBindingWriterTest, ALoggerKeptOpenLosesNoLineAndIsTold)
{
    auto binding = open("body\n");
    QSignalSpy notices(binding.get(), &FileContentBinding::noticeChanged);
    OtherProcessWriter logger(path);
    logger.open("a");
    QByteArrayList expected{"body"};
    for (int serial = 0; serial < 4; ++serial) {
        logger.write("logged " + QByteArray::number(serial) + '\n');
        type(*binding, serial);
        ASSERT_TRUE(settled(*binding)) << serial;
        expected << "logged " + QByteArray::number(serial) << "typed " + QByteArray::number(serial);
    }
    logger.write("logged last\n");
    logger.close();
    expected << "logged last";
    ASSERT_TRUE(QTest::qWaitFor([&] { return binding->text().contains(QStringLiteral("logged last")); }));
    ASSERT_TRUE(settled(*binding));
    expectLines(expected);
    const auto told = std::count_if(notices.begin(), notices.end(), [](const QList<QVariant>& notice) {
        return notice.at(0).toString().startsWith(QStringLiteral("Log.md is open for writing in python3 (pid "));
    });
    EXPECT_EQ(told, 1) << "told once while the logger keeps the note open";
}

// A writer in pieces: it empties the note, writes half of its new text,
// pauses (while the user types and the note saves) and writes the rest. Its
// half is never taken for its text, nor its missing half merged as a
// deletion, and its second half lands in the note, not in a file replaced.
TEST_F(FileContentBindingWriterTest, AWriterInPiecesLosesNothingToItsPause)
{
    const QByteArray theirs = "their 1\ntheir 2\ntheir 3\ntheir 4\ntheir 5\ntheir 6\n";
    for (const auto pause : {60ms, 150ms, 300ms}) {
        auto binding = open(theirs);
        OtherProcessWriter writer(path);
        const QByteArray next = theirs + "their " + QByteArray::number(pause.count()) + '\n';
        writer.open("w");
        writer.write(next.left(next.size() / 2));
        type(*binding, 0);
        QTest::qWait(int(pause.count()));
        writer.write(next.mid(next.size() / 2));
        writer.close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return binding->text().contains(QStringLiteral("their %1").arg(pause.count())); }))
            << pause.count() << ": " << binding->text().toStdString();
        ASSERT_TRUE(settled(*binding));
        QByteArrayList expected = next.split('\n');
        expected.removeAll(QByteArray());
        expectLines(expected << "typed 0");
        binding.reset();
    }
}

// The read of another program's write is decided on the pool, on the texts
// of the moment it started; a line typed before its decision comes back
// makes that decision stale, and the read is decided again on the text of
// now: the typed line and the other program's both stay, with no conflict.
TEST_F(FileContentBindingWriterTest, KeysTypedWhileTheReadIsDecidedStayWithTheOtherProgramsLine)
{
    auto binding = open("body\n");
    QSignalSpy conflicts(binding->sharedDocument().get(), &SharedDocument::conflictKept);
    {
        OtherProcessWriter writer(path);
        writer.open("a");
        writer.write("appended\n");
        writer.close();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return binding->isReading(); }));
    binding->setText(QStringLiteral("typed 0\n") + binding->text());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !binding->isReading(); }));
    EXPECT_EQ(binding->text(), QStringLiteral("typed 0\nbody\nappended\n"));
    EXPECT_EQ(conflicts.count(), 0);
    binding->scheduleSave();
    ASSERT_TRUE(settled(*binding));
    expectLines({"typed 0", "body", "appended"});
}

} // namespace
