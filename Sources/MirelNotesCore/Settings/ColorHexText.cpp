/*
 * Reads and writes colours as hexadecimal text. Validation and parsing both reduce the input
 * through digitsOf, so they judge the same characters, and pairs are converted only after
 * validation has passed. Writing clamps first, then formats each component as two digits.
 */
#include "ColorHexText.h"

#include <algorithm>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// QString::trimmed would also strip line breaks, which make the text invalid.
QStringView digitsOf(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    QStringView digits = text.sliced(begin, end - begin);
    if (digits.startsWith(u'#'))
        digits = digits.sliced(1);
    return digits;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Only for checked digits: the pair must exist, and a failure of toInt goes unnoticed. Pair 3
// starts at character 6; "80" gives 128 / 255, about 0.502.
double component(QStringView digits, qsizetype pair)
{
    return digits.sliced(2 * pair, 2).toInt(nullptr, 16) / 255.0;
}

int byteOf(double unit)
{
    return static_cast<int>(unit * 255);
}

} // namespace

namespace ColorHexText {

bool isHexValid(QStringView text)
{
    const QStringView digits = digitsOf(text);
    if (digits.size() != 6 && digits.size() != 8)
        return false;
    // Length alone is not enough: "##12345" still has six characters after one "#" is removed, and
    // the second "#" fails here.
    return std::all_of(digits.begin(), digits.end(), isHexDigit);
}

std::optional<PaletteColor> parseHex(QStringView text)
{
    if (!isHexValid(text))
        return std::nullopt;
    const QStringView digits = digitsOf(text);
    const double alpha = digits.size() == 8 ? component(digits, 3) : 1.0;
    return PaletteColor::rgba(component(digits, 0), component(digits, 1), component(digits, 2), alpha);
}

QString hexString(const PaletteColor& color)
{
    // Clamping keeps each byte within 0 to 255, so no field grows past two digits.
    const PaletteColor c = color.clamped();
    return QStringLiteral("#%1%2%3%4")
        .arg(byteOf(c.r), 2, 16, QLatin1Char('0'))
        .arg(byteOf(c.g), 2, 16, QLatin1Char('0'))
        .arg(byteOf(c.b), 2, 16, QLatin1Char('0'))
        .arg(byteOf(c.a), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace ColorHexText
