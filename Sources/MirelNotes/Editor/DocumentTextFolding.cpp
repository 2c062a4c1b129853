#include "DocumentTextFolding.h"

#include <algorithm>

namespace DocumentTextFolding {
namespace {

bool becomesBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\r' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
}

} // namespace

// Every note is checked as it opens: the test runs without a branch per
// character over a stretch at a time, so the compiler can vectorise it.
bool holdsVerbatim(const QString& text)
{
    constexpr qsizetype stretch = 4096;
    const QChar* data = text.constData();
    for (qsizetype from = 0; from < text.size(); from += stretch) {
        const qsizetype to = std::min(text.size(), from + stretch);
        bool found = false;
        for (qsizetype i = from; i < to; ++i)
            found |= becomesBreak(data[i]);
        if (found)
            return false;
    }
    return true;
}

QString folded(QString text)
{
    if (holdsVerbatim(text))
        return text;
    for (QChar& c : text) {
        if (becomesBreak(c))
            c = u'\n';
    }
    return text;
}

} // namespace DocumentTextFolding
