#pragma once

#include "MirelNotesCore/Settings/PaletteColor.h"

#include <ostream>

// GoogleTest prints a failing colour's components through this.
inline void PrintTo(const PaletteColor& c, std::ostream* os)
{
    *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
