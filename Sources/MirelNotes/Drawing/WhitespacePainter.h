#pragma once

#include "MirelNotes/Drawing/DrawList.h"
#include "MirelNotes/Drawing/PaintContext.h"

// "·" over every space and "→" over every tab of the visible lines, centred
// on the character; other characters (a no-break space among them) get none.
// Characters the user does not see as text get none either: hidden markers,
// and the source under a drawn grid table, image, emoji, rule or checkbox.
class WhitespacePainter {
public:
    static void paint(const PaintContext& context, DrawList& shapes);
    // The mark of a character; an empty string for none.
    static QString markFor(QChar character);
    // Whether characters carrying these attributes show as text: neither
    // hidden (micro font or a clear colour) nor replaced by a drawing.
    static bool showsAsText(const TextAttributes& attributes);

private:
    struct Marks;
    static void markLine(const PaintContext& context, const Marks& marks, const TextGeometry::Line& line,
                         DrawList& shapes);
    static void markCharacter(const PaintContext& context, const Marks& marks, const TextGeometry::Line& line,
                              qsizetype at, DrawList& shapes);
};
