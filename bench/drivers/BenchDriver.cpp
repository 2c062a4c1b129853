// The command-line side of the benchmarks that measure us against programs:
// the same work, started as a process like the peer, so both pay a start.
//   BenchDriver search QUERY FOLDER   prints the matching notes' paths
//   BenchDriver diff OLD NEW          prints the line diff's changes as "+" and "-"
//                                     lines (GNU diff too prints only changes);
//                                     the files are read as UTF-8, as GNU diff
//                                     reads bytes
#include "MirelNotesCore/History/LineDiff.h"
#include "MirelNotesCore/Notes/NoteSearch.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// A file's bytes, mapped where the file allows it (read whole otherwise): the
// diff reads them in place, as UTF-8, without a copy or a decoding.
class InputFile {
public:
    explicit InputFile(const char* path) : file(QString::fromLocal8Bit(path)) {}

    bool open()
    {
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const qint64 size = file.size();
        if (const uchar* mapped = size > 0 ? file.map(0, size) : nullptr) {
            bytes = QByteArrayView(reinterpret_cast<const char*>(mapped), size);
            return true;
        }
        readWhole = file.readAll();
        bytes = readWhole;
        return file.error() == QFileDevice::NoError;
    }
    QByteArrayView text() const { return bytes; }

private:
    QFile file;
    QByteArray readWhole;
    QByteArrayView bytes;
};

// Walks a text's lines forward, printing the ones asked for.
class LinePrinter {
public:
    explicit LinePrinter(QByteArrayView lines) : text(lines) {}

    void print(char mark, int from, int to)
    {
        for (; line < from; ++line)
            offset = endOfLine() + 1;
        for (; line < to; ++line) {
            const qsizetype end = endOfLine();
            std::fputc(mark, stdout);
            std::fwrite(text.data() + offset, 1, std::size_t(end - offset), stdout);
            std::fputc('\n', stdout);
            offset = end + 1;
        }
    }

private:
    qsizetype endOfLine() const
    {
        const qsizetype end = text.indexOf('\n', offset);
        return end < 0 ? text.size() : end;
    }

    const QByteArrayView text;
    int line = 0;
    qsizetype offset = 0;
};

int search(const char* query, const char* folder)
{
    for (const FileNode& node : NoteSearch::performSearch(QString::fromLocal8Bit(query), QString::fromLocal8Bit(folder)))
        std::printf("%s\n", node.url.toLocalFile().toLocal8Bit().constData());
    return 0;
}

int diff(const char* oldPath, const char* newPath)
{
    InputFile oldFile(oldPath);
    InputFile newFile(newPath);
    for (auto [file, path] : {std::pair(&oldFile, oldPath), std::pair(&newFile, newPath)}) {
        if (!file->open()) {
            std::fprintf(stderr, "cannot read %s\n", path);
            return 2;
        }
    }
    LinePrinter oldLines(oldFile.text());
    LinePrinter newLines(newFile.text());
    for (const LineDiffChange& change : LineDiff::changes(oldFile.text(), newFile.text())) {
        oldLines.print('-', change.oldFrom, change.oldTo);
        newLines.print('+', change.newFrom, change.newTo);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "search") == 0)
        return search(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "diff") == 0)
        return diff(argv[2], argv[3]);
    std::fprintf(stderr, "usage: %s search QUERY FOLDER | diff OLD NEW\n", argv[0]);
    return 2;
}
