#pragma once

#include <QStringView>

#include <optional>

// A floating-point number read completely in the C library's notation
// (decimal, exponent, hexadecimal, the infinity and not-a-number spellings),
// whatever the process locale: QCoreApplication sets LC_NUMERIC from the
// environment, and plain strtod would then read "1,5" under a German locale.
// None for anything strtod would not consume whole: leading or trailing
// white space, non-ASCII characters, an embedded NUL, an empty text.
std::optional<double> parseCLocaleDouble(QStringView text);
