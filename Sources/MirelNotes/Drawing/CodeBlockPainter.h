#pragma once

#include "MirelNotes/Drawing/DrawList.h"
#include "MirelNotes/Drawing/PaintContext.h"

// Fenced code blocks: the background under the text (as wide as the text
// column, or narrower when a maximum width in characters is set), a darker
// band on the fence line when the block names a language, and the language
// right-aligned in that band. Corners, alphas and the label's font, colour
// and place come from the context's look.
class CodeBlockPainter {
public:
    static constexpr double headerAlpha = 0.18;
    static constexpr double labelInset = 8;
    static constexpr int labelPixelSize = 9;

    static void paintBackgrounds(const PaintContext& context, DrawList& shapes);
    static void paintLanguageLabels(const PaintContext& context, DrawList& shapes);

    // The block width, capped at charWidth × maxCharacters when that is above 0.
    static double codeWidth(double blockWidth, double charWidth, qint64 maxCharacters);
    // Fixed pitch in the editor; the previews label in the system font.
    static QFont labelFont(bool fixedPitch = true);

private:
    // The host's code width: the settings' cap, or the whole column.
    static double blockWidth(const PaintContext& context);
    static QString languageOf(const StyleStore::Run& run);
    static std::vector<std::pair<QString, std::pair<double, double>>> headers(const PaintContext& context);
};
