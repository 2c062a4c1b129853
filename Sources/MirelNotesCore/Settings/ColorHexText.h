#pragma once

#include "MirelNotesCore/Settings/PaletteColor.h"

#include <QString>
#include <QStringView>

#include <optional>

// The hexadecimal form of a colour in the colour picker's text field:
// "#RRGGBBAA" out, six or eight digits with an optional "#" in.
namespace ColorHexText {

// Spaces and tabs at both ends are ignored (line breaks are not), then one
// leading "#"; exactly 6 or 8 hexadecimal digits must remain.
bool isHexValid(QStringView text);

// RRGGBB gets alpha 1, RRGGBBAA takes alpha from its last pair; each pair is
// divided by 255. None when the text is not valid.
std::optional<PaletteColor> parseHex(QStringView text);

// "#" and eight upper-case digits, each component times 255 truncated toward
// zero (0.5 gives 7F). Components outside 0 to 1, or NaN, are clamped first.
QString hexString(const PaletteColor& color);

} // namespace ColorHexText
