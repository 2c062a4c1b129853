#pragma once

#include <QString>

#include <cstdint>

// One entry of a line diff: a line kept from the old text, added by the new text
// or removed from the old one. The text is the line without its line feed; for
// `unchanged` it is the old text's line.
struct DiffLine {
    // One byte: a long script keeps one kind per line while it is built.
    enum class Kind : std::uint8_t { unchanged, added, removed };

    Kind kind = Kind::unchanged;
    QString text;

    friend bool operator==(const DiffLine&, const DiffLine&) = default;
};
