/*
 * Turns the raw and read-only flags into the decorations to draw. mode() reduces them to one mode,
 * which selects the per-mode flags, while fills, overlays and stripes are decided from the two
 * flags directly.
 */
#include "DrawingModeTable.h"

namespace DrawingModeTable {

DrawingMode mode(bool raw, bool readOnly)
{
    if (raw)
        return DrawingMode::raw;
    return readOnly ? DrawingMode::readOnly : DrawingMode::edit;
}

bool flagFor(DrawingMode mode, PerMode flags)
{
    switch (mode) {
    case DrawingMode::raw:
        return flags.raw;
    case DrawingMode::readOnly:
        return flags.readOnly;
    case DrawingMode::edit:
        return flags.edit;
    }
    // Reached only with a value outside the enum; the decoration then stays off.
    return false;
}

Elements elements(bool raw, bool readOnly, PerMode lineNumbers, PerMode whitespace)
{
    const DrawingMode current = mode(raw, readOnly);
    Elements shown;
    shown.backgrounds = !raw;
    if (!readOnly)
        shown.stripes = raw ? GutterStripes::horizontal : GutterStripes::diagonal;
    shown.lineNumbers = flagFor(current, lineNumbers);
    shown.caretBar = true;
    shown.whitespace = flagFor(current, whitespace);
    shown.overlays = !raw;
    return shown;
}

} // namespace DrawingModeTable
