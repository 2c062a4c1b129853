#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// What an image embed "![[" target "]]" asks for: a name and, after the first
// "|", an optional width in points ("400" and "400x300" both ask for 400; the
// height is ignored).
struct ImageEmbedTarget {
    QString name; // spaces and tabs trimmed; may be empty
    std::optional<double> width;

    friend bool operator==(const ImageEmbedTarget&, const ImageEmbedTarget&) = default;

    // Splits at the first "|" that has something before it: empty parts are
    // dropped, so "|400" is a name and a trailing "|" gives no width part. The
    // width part, trimmed, is cut at every "x"; its first non-empty segment must
    // read as a plain decimal number that is finite and above 0, else there is
    // no width (a width of zero, below zero, "inf" or "nan" cannot be drawn).
    static ImageEmbedTarget parse(QStringView target);

    // A plain decimal number: optional sign, digits with an optional point,
    // optional exponent; nothing else, no white space.
    static std::optional<double> parseDecimal(QStringView text);
};

// text without leading and trailing spaces and tabs (the tab and the Unicode
// space separators, by code point); line breaks are kept.
QStringView trimmedSpacesAndTabs(QStringView text);
