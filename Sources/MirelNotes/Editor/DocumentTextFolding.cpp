#include "DocumentTextFolding.h"

namespace DocumentTextFolding {
namespace {

bool becomesBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\r' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
}

} // namespace

bool holdsVerbatim(const QString& text)
{
    for (const QChar c : text) {
        if (becomesBreak(c))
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
