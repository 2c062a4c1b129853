// The command-line side of the benchmarks that measure us against programs:
// the same work, started as a process like the peer, so both pay a start.
//   BenchDriver search QUERY FOLDER   prints the matching notes' paths
//   BenchDriver diff OLD NEW          prints the line diff's changes as "+" and "-"
//                                     lines (GNU diff too prints only changes)
#include "MirelNotesCore/History/LineDiff.h"
#include "MirelNotesCore/Notes/NoteSearch.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>

namespace {

QString readText(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Mapped: a buffer read whole would be touched once and dropped after decoding.
    const qint64 size = file.size();
    if (const uchar* bytes = size > 0 ? file.map(0, size) : nullptr)
        return QString::fromUtf8(reinterpret_cast<const char*>(bytes), size);
    return QString::fromUtf8(file.readAll());
}

int search(const char* query, const char* folder)
{
    for (const FileNode& node : NoteSearch::performSearch(QString::fromLocal8Bit(query), QString::fromLocal8Bit(folder)))
        std::printf("%s\n", node.url.toLocalFile().toLocal8Bit().constData());
    return 0;
}

int diff(const char* oldPath, const char* newPath)
{
    QByteArray out;
    for (const DiffLine& line : LineDiff::compute(readText(oldPath), readText(newPath))) {
        if (line.kind == DiffLine::Kind::unchanged)
            continue;
        out += line.kind == DiffLine::Kind::added ? '+' : '-';
        out += line.text.toUtf8();
        out += '\n';
    }
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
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
