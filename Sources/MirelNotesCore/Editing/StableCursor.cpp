#include "StableCursor.h"

#include "MirelNotesCore/Editing/ClusterSnap.h"

#include <algorithm>
#include <optional>

namespace {

constexpr qsizetype anchorLength = 60;
constexpr qsizetype searchMargin = 512;
constexpr qsizetype minimumAnchoredCaret = 8;

// The end of the anchor's first match near m, else anywhere in the text.
std::optional<qsizetype> findAnchor(QStringView anchor, const QString& newText, qsizetype caret, qsizetype d)
{
    const qsizetype n = newText.size();
    const qsizetype m = std::min(n, caret);
    const qsizetype from = std::max<qsizetype>(0, m - d - searchMargin);
    const qsizetype to = std::min(m + searchMargin, n);
    const qsizetype near = QStringView(newText).mid(from, to - from).indexOf(anchor);
    if (near >= 0)
        return from + near + anchor.size();
    const qsizetype anywhere = newText.indexOf(anchor);
    if (anywhere >= 0)
        return anywhere + anchor.size();
    return std::nullopt;
}

// The same line number and column in the new text.
qsizetype sameLineAndColumn(qsizetype caret, const QString& oldText, const QString& newText)
{
    const qsizetype limit = std::min(caret, oldText.size());
    const QStringView before = QStringView(oldText).left(limit);
    const qsizetype lines = before.count(u'\n');
    const qsizetype column = caret - (before.lastIndexOf(u'\n') + 1);
    qsizetype lineStart = 0;
    for (qsizetype passed = 0; passed < lines; ++passed) {
        const qsizetype feed = newText.indexOf(u'\n', lineStart);
        if (feed < 0)
            return newText.size();
        lineStart = feed + 1;
    }
    return std::min(newText.size(), lineStart + column);
}

} // namespace

std::optional<qsizetype> anchoredCursor(qsizetype caret, const QString& oldText, const QString& newText)
{
    if (caret < minimumAnchoredCaret || oldText.isEmpty() || newText.isEmpty())
        return std::nullopt;
    // The anchor is measured in UTF-16 units and then widened to whole
    // characters: counting characters here would shift it left of the
    // caret by one for every emoji before it.
    const qsizetype end = ClusterSnap::ceil(oldText, std::min(caret, oldText.size()));
    const qsizetype d = std::min(caret, anchorLength);
    const qsizetype start = ClusterSnap::floor(oldText, caret - d);
    const QStringView anchor = QStringView(oldText).mid(start, end - start);
    if (anchor.isEmpty())
        return std::nullopt;
    const std::optional<qsizetype> found = findAnchor(anchor, newText, caret, d);
    if (!found)
        return std::nullopt;
    return ClusterSnap::floor(newText, std::min(newText.size(), *found));
}

qsizetype stableCursor(qsizetype caret, const QString& oldText, const QString& newText)
{
    if (newText.isEmpty())
        return 0;
    caret = std::max<qsizetype>(0, caret);
    if (const std::optional<qsizetype> anchored = anchoredCursor(caret, oldText, newText))
        return *anchored;
    return ClusterSnap::floor(newText, sameLineAndColumn(caret, oldText, newText));
}
