#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// The code-block line height as its number field shows and reads it, in a
// given locale ("1.10" or "1,10").
namespace LineHeightText {

// Exactly two fraction digits.
QString format(double value, const QLocale& locale);
// The number the text holds in that locale; none for text that is no number
// and for a number that is not finite ("inf", "nan", "1e400"), which would
// otherwise reach the code-block layout.
std::optional<double> parse(const QString& text, const QLocale& locale);

} // namespace LineHeightText
