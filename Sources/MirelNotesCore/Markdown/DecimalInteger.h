#pragma once

#include <QStringView>

#include <optional>

// A whole number written in ASCII decimal digits with an optional "+" or "-",
// when it fits in 64 bits; none for anything else (spaces, other digits, empty).
std::optional<qint64> parseDecimalInteger(QStringView text);
