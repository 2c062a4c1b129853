/*
 * Gives styler tests one call that renders a note and short readers for the result. The readers
 * look into the store of the latest render, so render must run before them. Expected colours and
 * fonts come from a palette built on the fixture's preferences.
 */
#pragma once

#include "RendererFixture.h"

#include "MirelNotes/Renderer/RenderPalette.h"

#include <memory>

// Renders a note with the caret at a position in a fresh renderer (a whole
// pass) and reads the store it wrote.
class StylerFixture : public RendererFixture {
protected:
    // The returned reference belongs to the target, which the next call replaces.
    const StyleStore& render(const QString& text, qsizetype caret)
    {
        target = std::make_unique<TestRenderTarget>();
        target->textValue = text;
        target->caretValue = caret;
        renderer = std::make_unique<WYSIWYGRenderer>(*prefs);
        renderer->render(*target);
        return target->styleStore;
    }

    RenderPalette palette() const { return RenderPalette(*prefs, std::nullopt); }

    const PaletteColor* foreground(qsizetype at) const
    {
        return target->styleStore.value<PaletteColor>(at, AttributeKey::foreground);
    }
    const FontSpec* font(qsizetype at) const { return target->styleStore.value<FontSpec>(at, AttributeKey::font); }
    // A missing style reads as a default ParagraphStyle, so a comparison cannot tell the two
    // apart.
    ParagraphStyle paragraph(qsizetype at) const
    {
        return target->styleStore.paragraphStyleAt(at).value_or(ParagraphStyle{});
    }
    bool isClear(qsizetype at) const
    {
        return foreground(at) && *foreground(at) == RenderPalette::clearColor();
    }
    bool isHidden(qsizetype at) const { return target->styleStore.isHidden(at) && isClear(at); }
    bool isDimmedInBodyFont(qsizetype at) const
    {
        return foreground(at) && *foreground(at) == palette().cDim() && font(at) && *font(at) == palette().baseFont();
    }
    bool hasColor(qsizetype at, const PaletteColor& color) const
    {
        return !target->styleStore.isHidden(at) && foreground(at) && *foreground(at) == color;
    }

    // Declared before the renderer, so the renderer is destroyed first.
    std::unique_ptr<TestRenderTarget> target;
    std::unique_ptr<WYSIWYGRenderer> renderer;
};

// The base line-height multiple every paragraph has until a styler shapes it.
inline ParagraphStyle baseParagraph()
{
    ParagraphStyle style;
    style.lineHeightMultiple = 1.35;
    return style;
}
