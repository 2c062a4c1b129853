#include "MirelNotesCore/Notes/FileSettling.h"

#include "Support/TempVault.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

// An emptied file under a text is the likeliest writer stalled after its
// truncate: a short wait decides nothing on it; a long one takes it once it
// stayed empty for half the wait.
TEST_F(FileSettlingTest, AnEmptiedFileIsStableOnlyAfterStayingEmpty)
{
    put(QByteArray());
    EXPECT_FALSE(readOnce({}, 0).stable);
    const FileSettling::SettledRead waited = readOnce({}, 4);
    EXPECT_TRUE(waited.stable);
    ASSERT_TRUE(waited.read.note.has_value());
    EXPECT_TRUE(waited.read.note->text.isEmpty());
}

} // namespace
