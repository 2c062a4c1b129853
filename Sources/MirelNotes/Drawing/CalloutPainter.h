#pragma once

#include "MirelNotes/Drawing/DrawList.h"
#include "MirelNotes/Drawing/PaintContext.h"

#include <QImage>

// Callouts: a tinted box with a bar along its left edge under the text, and
// the type's icon on the first line over it. A callout without a type takes
// the workspace accent (or the host's colour for plain quotes) and has no
// icon. Corners, alphas and offsets come from the context's look.
class CalloutPainter {
public:
    static constexpr double iconSide = 15;

    static void paintBackgrounds(const PaintContext& context, DrawList& shapes);
    static void paintIcons(const PaintContext& context, DrawList& shapes);

    // The symbol in the colour, keeping the symbol's shape: the colour fills
    // the square, then the symbol is drawn over it as destination-in. A null
    // image for a symbol we do not have.
    static QImage tintedSymbol(const QString& name, const QColor& color, qreal devicePixelRatio,
                               double side = iconSide);

private:
    static QString typeOf(const StyleStore::Run& run);
};
