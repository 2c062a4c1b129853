#pragma once

#include "MirelNotes/Editor/DrawList.h"
#include "MirelNotes/Editor/PaintContext.h"

// "·" over every space and "→" over every tab of the visible lines, centred
// on the character; other characters (a no-break space among them) get none.
class WhitespacePainter {
public:
    static void paint(const PaintContext& context, DrawList& shapes);
    // The mark of a character; an empty string for none.
    static QString markFor(QChar character);
};
