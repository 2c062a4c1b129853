// Splits the input at its first NUL into an old and a new text and checks the
// diff's promises: with full context the rows rebuild both texts (within the
// line cap), and the gutter marks only name lines of the new text.
#include "MirelNotesCore/History/UnifiedDiff.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

QStringList cappedLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    if (lines.size() > maxDiffLines)
        lines.resize(maxDiffLines);
    return lines;
}

bool sameNormalised(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && a[i].normalized(QString::NormalizationForm_C) != b[i].normalized(QString::NormalizationForm_C))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\0');
    const QString oldText = QString::fromUtf8(split < 0 ? bytes : bytes.left(split));
    const QString newText = split < 0 ? QString() : QString::fromUtf8(bytes.mid(split + 1));
    const std::vector<DiffEntry> rows = computeUnifiedDiff(oldText, newText, 1 << 20);
    QStringList oldSide, newSide;
    for (const DiffEntry& row : rows) {
        if (row.kind == DiffEntry::Kind::separator)
            fail("a separator with full context");
        if (row.kind != DiffEntry::Kind::added)
            oldSide.append(row.text);
        if (row.kind != DiffEntry::Kind::removed)
            newSide.append(row.text);
    }
    const QStringList oldLines = cappedLines(oldText);
    const QStringList newLines = cappedLines(newText);
    // Context rows carry the old side's text, so the new side matches up to
    // canonical equivalence; no rows means the texts are equal.
    if (rows.empty() ? !sameNormalised(oldLines, newLines) : (oldSide != oldLines || !sameNormalised(newSide, newLines)))
        fail("rows do not rebuild the texts");
    const GutterMarks marks = gutterMarks(computeUnifiedDiff(oldText, newText, 3));
    for (auto it = marks.begin(); it != marks.end(); ++it) {
        if (it.key() < 0 || it.key() > newLines.size())
            fail("a mark outside the new text");
    }
    return 0;
}
