/*
 * Vets the text, then has strtod_l read an ASCII copy of it under a fixed C locale.
 */
#include "CLocaleDouble.h"

#include <QByteArray>

#include <clocale>
#include <cstdlib>

namespace {

locale_t cLocale()
{
    // Created on the first call and kept, so later calls reuse one locale object.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

std::optional<double> parseCLocaleDouble(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text) {
        // strtod skips leading white space and stops at a NUL; refuse both.
        if (c.unicode() >= 0x80 || c.unicode() <= 0x20)
            return std::nullopt;
    }
    const QByteArray bytes = text.toLatin1();
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale());
    // For "1.5x" end stops at offset 3 of 4, so the number is refused.
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}
