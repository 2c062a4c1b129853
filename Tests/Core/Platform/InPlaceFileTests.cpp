#include "MirelNotesCore/Platform/InPlaceFile.h"

#include "FileTestSupport.h"
#include "Support/AppendingProcess.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QByteArray readThrough(int fd)
{
    QByteArray bytes;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t read = ::pread(fd, buffer, sizeof buffer, at);
        if (read <= 0)
            return bytes;
        bytes.append(buffer, read);
        at += read;
    }
}

// The note's first line, long or short in turn, so that saves both grow and
// shrink the file.
QByteArray headLine(int serial)
{
    return serial % 2 == 0 ? "head " + QByteArray::number(serial) + " " + QByteArray(200, 'x') + '\n'
                           : "h" + QByteArray::number(serial) + '\n';
}

// A logger appends through a handle it keeps open while we write the note
// over in place, again and again, each time changing only its first line over
// the text read just before, as a holder saves a line typed over what it
// knew. Whatever the logger appends after that read, even between our check
// and our write, reaches the note after our text: at the end the note holds
// our last first line and every line the logger wrote, once and in order.
TEST(InPlaceFile, KeepsEveryLineAnotherProgramAppendsWhileWeWrite)
{
    struct Pace {
        const char* label;
        double pauseSeconds;
        int lines;
    };
    // Enough lines to outlast the saves wanted on a machine several times
    // slower than usual; the loop stops the logger once they are made.
    const Pace paces[] = {{"0.2 ms apart", 0.0002, 20000}, {"1 ms apart", 0.001, 5000}};
    constexpr int savesWanted = 200;
    for (const Pace& pace : paces) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Log.md"));
        FileTestSupport::write(path, headLine(-1));
        AppendingProcess logger(path, pace.pauseSeconds, pace.lines);
        int grown = 0;
        int shrunk = 0;
        QByteArray lastHead;
        for (int serial = 0; grown + shrunk < savesWanted && logger.isAppending(); ++serial) {
            const QByteArray read = FileTestSupport::read(path);
            const QByteArray text = headLine(serial) + read.mid(read.indexOf('\n') + 1);
            const InPlaceFile::Result result =
                InPlaceFile::overwrite(path, text, [&read](int fd) { return readThrough(fd) == read; });
            ASSERT_NE(result.status, InPlaceFile::Status::failed) << result.reason.toStdString();
            if (result.status != InPlaceFile::Status::written)
                continue;
            (text.size() > read.size() ? grown : shrunk) += 1;
            lastHead = headLine(serial);
        }
        const int appended = logger.stop();
        QByteArray expected = lastHead;
        for (int serial = 0; serial < appended; ++serial)
            expected += AppendingProcess::line(serial);
        const QByteArray final = FileTestSupport::read(path);
        EXPECT_GE(grown, 10) << pace.label;
        EXPECT_GE(shrunk, 10) << pace.label;
        EXPECT_EQ(final.size(), expected.size()) << pace.label;
        EXPECT_TRUE(final == expected) << pace.label << ": " << grown << " saves grew and " << shrunk
                                       << " shrank the note under " << appended << " appended lines";
    }
}

} // namespace
