// Any three texts reach the line diff and the merge (an edited note against a
// file another program wrote). The input is base, ours and theirs separated by
// 0xFF bytes, which never occur in UTF-8. Every diff must rebuild both of its
// texts with removals before additions in each run; the merge must return.
#include "MirelNotesCore/History/RevisionStore.h"
#include "MirelNotesCore/History/ThreeWayMerge.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void checkDiff(const QString& oldText, const QString& newText)
{
    QStringList oldLines;
    QStringList newLines;
    bool runHasAdded = false;
    for (const DiffLine& line : RevisionStore::myersDiff(oldText, newText)) {
        if (line.kind != DiffLine::Kind::added)
            oldLines.append(line.text);
        if (line.kind != DiffLine::Kind::removed)
            newLines.append(line.text);
        require(!(line.kind == DiffLine::Kind::removed && runHasAdded));
        runHasAdded = line.kind == DiffLine::Kind::added || (runHasAdded && line.kind != DiffLine::Kind::unchanged);
    }
    require(oldLines.join(u'\n') == oldText);
    require(newLines.join(u'\n') == newText);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\xff');
    const QString base = QString::fromUtf8(parts.value(0));
    const QString ours = QString::fromUtf8(parts.value(1));
    const QString theirs = QString::fromUtf8(parts.value(2));

    checkDiff(base, ours);
    checkDiff(base, theirs);
    checkDiff(ours, theirs);

    const MergeResult result = ThreeWayMerge::merge(base, ours, theirs);
    if (ours == theirs || base == ours || base == theirs)
        require(result.isClean());
    return 0;
}
