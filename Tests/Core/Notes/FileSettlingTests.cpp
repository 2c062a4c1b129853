#include "MirelNotesCore/Notes/FileSettling.h"

#include "Support/OtherProcessWriter.h"
#include "Support/TempVault.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Another program that rewrites the note in place, `perSecond` times a
// second: it empties the file, writes the first half of the new text, stalls
// for `stall` and writes the rest. Each version is "v<n>" and eight lines
// "line <k>", so a whole version is known by its line count.
class PieceWriter {
public:
    PieceWriter(QString path, int perSecond, std::chrono::milliseconds stall)
        : m_path(std::move(path)), m_period(1000ms / perSecond), m_stall(stall)
    {
    }
    ~PieceWriter() { stop(); }

    void start()
    {
        m_thread = std::thread([this] {
            for (int serial = 0; !m_stop; ++serial) {
                writeVersion(serial);
                std::this_thread::sleep_for(m_period);
            }
        });
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    static QByteArray version(int serial)
    {
        QByteArray text = "v" + QByteArray::number(serial) + '\n';
        for (int line = 0; line < 8; ++line)
            text += "line " + QByteArray::number(line) + '\n';
        return text;
    }

private:
    void writeVersion(int serial) const
    {
        const QByteArray text = version(serial);
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            return;
        const qsizetype half = text.size() / 2;
        bool whole = ::write(fd, text.constData(), size_t(half)) == half;
        std::this_thread::sleep_for(m_stall);
        whole = whole && ::write(fd, text.constData() + half, size_t(text.size() - half)) == text.size() - half;
        ::close(fd);
        EXPECT_TRUE(whole);
    }

    const QString m_path;
    const std::chrono::milliseconds m_period;
    const std::chrono::milliseconds m_stall;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

bool isWhole(const NoteFileReadResult& read)
{
    return read.note && read.note->text.count(u'\n') == 9 && read.note->text.endsWith(QStringLiteral("line 7\n"));
}

class FileSettlingTest : public ::testing::Test {
protected:
    TempVault vault;
    QString path = vault.path(QStringLiteral("Storm.md"));

    void put(const QByteArray& bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    FileSettling::SettledRead readOnce(const QStringList& known = {}, int waits = FileSettling::waitLimit) const
    {
        return FileSettling::readSettled(path, &NoteFileCodec::read, known, PieceWriter::version(0), 100ms, waits);
    }
};

// A file nobody writes reads stable at once, whatever it holds.
TEST_F(FileSettlingTest, AFileAtRestReadsStable)
{
    struct Case {
        const char* label;
        std::optional<QByteArray> bytes;
        QStringList known;
    };
    const QList<Case> cases{
        {"a note", PieceWriter::version(3), {}},
        {"a text of the caller's own", PieceWriter::version(4), {QString::fromUtf8(PieceWriter::version(4))}},
        {"an empty file under an empty base", QByteArray(), {}},
        {"no file", std::nullopt, {}},
    };
    for (const Case& test : cases) {
        QFile::remove(path);
        if (test.bytes)
            put(*test.bytes);
        const FileSettling::SettledRead settled = FileSettling::readSettled(path, &NoteFileCodec::read, test.known,
                                                                            QString(), 100ms, FileSettling::waitLimit);
        EXPECT_TRUE(settled.stable) << test.label;
        EXPECT_EQ(settled.read.note.has_value(), test.bytes.has_value()) << test.label;
        if (test.bytes && settled.read.note) {
            EXPECT_EQ(settled.read.note->text.toUtf8(), *test.bytes) << test.label;
        }
        EXPECT_EQ(settled.stamp, FileSettling::fileStamp(path)) << test.label;
    }
}

// A read slower than the whole wait (a big note on a busy machine) still
// settles on a file nobody writes, and one that drops much of its base still
// gets its longer quiet.
TEST_F(FileSettlingTest, ReadsSlowerThanTheWholeWaitStillSettleAFileAtRest)
{
    const auto slowRead = [](const QString& file) {
        std::this_thread::sleep_for(150ms);
        return NoteFileCodec::read(file);
    };
    const QByteArray whole = PieceWriter::version(5);
    for (const QByteArray& bytes : {whole, whole.left(4)}) {
        put(bytes);
        const FileSettling::SettledRead settled =
            FileSettling::readSettled(path, slowRead, {}, PieceWriter::version(0), 10ms, 2);
        EXPECT_TRUE(settled.stable) << bytes.constData();
        ASSERT_TRUE(settled.read.note.has_value());
        EXPECT_EQ(settled.read.note->text.toUtf8(), bytes);
    }
}

// A program rewriting the note in pieces, at several rates: a read caught
// between its truncate and its last piece is never reported stable, and the
// moments between its writes still give stable reads.
TEST_F(FileSettlingTest, APartialTextIsNeverStableAndWholeOnesComeBetweenWrites)
{
    struct Case {
        int perSecond;
        std::chrono::milliseconds stall;
    };
    for (const Case test : {Case{20, 3ms}, Case{20, 6ms}, Case{33, 4ms}, Case{10, 8ms}}) {
        SCOPED_TRACE(test.perSecond);
        put(PieceWriter::version(0));
        PieceWriter writer(path, test.perSecond, test.stall);
        writer.start();
        int stable = 0;
        for (int round = 0; round < 25; ++round) {
            const FileSettling::SettledRead settled = readOnce();
            if (!settled.stable)
                continue;
            ++stable;
            EXPECT_TRUE(isWhole(settled.read)) << "a partial text read as stable: "
                                               << (settled.read.note ? settled.read.note->text.toStdString() : "none");
        }
        writer.stop();
        EXPECT_GT(stable, 20) << "no stable read between the writes";
    }
}

// A read that drops much of the text (down to an emptied file) is the
// likeliest writer stalled after its truncate or between two opens: a save's
// short wait decides nothing on it; the holder's long one takes it once it
// stayed so. A smaller cut is taken at once.
TEST_F(FileSettlingTest, AReadDroppingMuchIsStableOnlyAfterALongerQuiet)
{
    const QByteArray earlier = PieceWriter::version(0);
    struct Row {
        const char* label;
        QByteArray bytes;
        bool stableInASave;
    };
    const Row rows[] = {
        {"emptied", QByteArray(), false},
        {"a third left", earlier.left(earlier.size() / 3), false},
        {"half left", earlier.left(earlier.size() / 2), false},
        {"one line cut", earlier.left(earlier.lastIndexOf("line 7\n")), true},
    };
    for (const Row& row : rows) {
        put(row.bytes);
        EXPECT_EQ(readOnce({}, FileSettling::saveWaitLimit).stable, row.stableInASave) << row.label;
        const FileSettling::SettledRead waited = readOnce();
        EXPECT_TRUE(waited.stable) << row.label;
        ASSERT_TRUE(waited.read.note.has_value()) << row.label;
        EXPECT_EQ(waited.read.note->text.toUtf8(), row.bytes) << row.label;
    }
}

// Another process holding the file open for writing is in the middle of a
// write, however long it pauses: nothing it has written so far counts, until
// it closes the file. A logger that keeps the file open counts once an
// append of whole lines is done: text we knew, with lines added at its end.
TEST_F(FileSettlingTest, AnotherProcessMidWriteIsNeverStableALoggersWholeLinesAre)
{
    const QByteArray earlier = PieceWriter::version(0);
    const QByteArray next = PieceWriter::version(1);
    struct Step {
        const char* label;
        std::function<void(OtherProcessWriter&)> act;
        std::optional<QByteArray> stableText; // none: unstable
    };
    const std::vector<std::vector<Step>> writers = {
        {{"emptied", [](OtherProcessWriter& w) { w.open("w"); }, std::nullopt},
         {"half written", [&](OtherProcessWriter& w) { w.write(next.left(next.size() / 2)); }, std::nullopt},
         {"all written, still open", [&](OtherProcessWriter& w) { w.write(next.mid(next.size() / 2)); }, std::nullopt},
         {"closed", [](OtherProcessWriter& w) { w.close(); }, next}},
        {{"opened to append", [](OtherProcessWriter& w) { w.open("a"); }, earlier},
         {"part of a line", [](OtherProcessWriter& w) { w.write("logged 1"); }, std::nullopt},
         {"the line done", [](OtherProcessWriter& w) { w.write(" done\n"); }, earlier + "logged 1 done\n"},
         {"another line", [](OtherProcessWriter& w) { w.write("logged 2\n"); }, earlier + "logged 1 done\nlogged 2\n"}},
    };
    for (const std::vector<Step>& steps : writers) {
        put(earlier);
        OtherProcessWriter writer(path);
        for (const Step& step : steps) {
            step.act(writer);
            // What may count is given the holder's whole wait; what may not,
            // a save's short one, within which two reads agree.
            const FileSettling::SettledRead settled =
                readOnce({}, step.stableText ? FileSettling::waitLimit : FileSettling::saveWaitLimit);
            EXPECT_EQ(settled.stable, step.stableText.has_value()) << step.label;
            if (step.stableText && settled.read.note) {
                EXPECT_EQ(settled.read.note->text.toUtf8(), *step.stableText) << step.label;
            }
        }
    }
}

} // namespace
