// Feeds any text to the board reader and writes what it read: reading never
// fails, the written text reads back as the same board (titles, check marks,
// bodies, front matter and settings), and it is a fixed point of reading and
// writing.
#include "MirelNotesCore/Database/BoardFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "%s\n%s\n", what, text.toUtf8().constData());
    std::abort();
}

qsizetype cardCount(const BoardFile& board)
{
    qsizetype count = 0;
    for (const BoardFile::Column& column : board.columns)
        count += column.cards.size();
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<BoardFile> board = BoardFile::parse(text);
    if (!board)
        return 0;
    const QString first = board->serialize();
    const std::optional<BoardFile> again = BoardFile::parse(first);
    if (!again)
        fail("a written board reads as no board", first);
    if (again->columns.size() != board->columns.size() || cardCount(*again) != cardCount(*board))
        fail("a written board reads back with other columns or cards", first);
    if (!again->sameContent(*board))
        fail("a written board reads back as another board", first);
    const QString second = again->serialize();
    if (second != first)
        fail("a written board is no fixed point", first + QStringLiteral("\n=====\n") + second);
    return 0;
}
