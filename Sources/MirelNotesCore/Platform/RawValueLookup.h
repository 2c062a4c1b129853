#pragma once

#include <QStringView>

#include <array>
#include <optional>

// The case whose raw value is exactly `raw` (case-sensitive), for enumerations
// that offer `rawValue(value)` and list their cases in an array.
template <typename Enum, size_t N>
std::optional<Enum> caseWithRawValue(const std::array<Enum, N>& cases, QStringView raw)
{
    for (Enum value : cases) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}
