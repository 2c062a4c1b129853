#include "ByteCountText.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace {

struct ByteCountUnit {
    const char* name;
    double size;
    int decimals;
};

constexpr std::array<ByteCountUnit, 5> byteCountUnits{{
    {"KB", 1e3, 0},
    {"MB", 1e6, 1},
    {"GB", 1e9, 2},
    {"TB", 1e12, 2},
    {"PB", 1e15, 2},
}};

double byteCountRounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Thousands grouped, trailing zeros of the fraction dropped.
QString byteCountNumber(double value, int decimals)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    QString text = english.toString(value, 'f', decimals);
    if (decimals > 0) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

// The value in units[first…last], the largest unit reached after rounding.
QString byteCountInUnits(qint64 bytes, size_t first, size_t last)
{
    size_t unit = first;
    while (unit < last && double(bytes) >= byteCountUnits[unit + 1].size)
        ++unit;
    double value = byteCountRounded(double(bytes) / byteCountUnits[unit].size, byteCountUnits[unit].decimals);
    if (value >= 1000 && unit < last) {
        ++unit;
        value = byteCountRounded(double(bytes) / byteCountUnits[unit].size, byteCountUnits[unit].decimals);
    }
    return byteCountNumber(value, byteCountUnits[unit].decimals) + u' ' + QLatin1String(byteCountUnits[unit].name);
}

} // namespace

namespace ByteCountText {

QString fileSize(qint64 bytes)
{
    if (bytes <= 0)
        return QStringLiteral("Zero KB");
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (byteCountRounded(double(bytes), 0) < 1000)
        return QStringLiteral("%1 bytes").arg(bytes);
    return byteCountInUnits(bytes, 0, byteCountUnits.size() - 1);
}

QString kilobytesOrMegabytes(qint64 bytes)
{
    if (bytes < 1)
        return QStringLiteral("—");
    if (bytes < 500)
        return QStringLiteral("1 KB");
    return byteCountInUnits(bytes, 0, 1);
}

} // namespace ByteCountText
