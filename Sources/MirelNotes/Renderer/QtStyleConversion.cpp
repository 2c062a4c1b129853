/*
 * Converts colours, fonts, attribute sets and paragraph styles one value at a time, keeping no
 * state. toCharFormat builds on toQFont and toQColor and leaves unset whatever the attributes
 * lack; toBlockFormat also needs the column width, so its result holds for that width only.
 */
#include "MirelNotes/Renderer/QtStyleConversion.h"

#include <QTextFormat>

#include <algorithm>
#include <cmath>

namespace QtStyleConversion {

QColor toQColor(const PaletteColor& color)
{
    const auto unit = [](double c) { return std::clamp(c, 0.0, 1.0); };
    return QColor::fromRgbF(float(unit(color.r)), float(unit(color.g)), float(unit(color.b)), float(unit(color.a)));
}

QFont toQFont(const FontSpec& spec)
{
    QFont font(spec.family);
    // Hidden text returns early: its weight and italics are dropped along with its pixel size.
    if (spec.isHidden()) {
        font.setPointSizeF(FontSpec::microPointSize);
        return font;
    }
    font.setPixelSize(std::max(1, int(std::lround(spec.pixelSize))));
    font.setWeight(QFont::Weight(std::clamp(spec.weight, 100, 900)));
    font.setItalic(spec.italic);
    return font;
}

QTextCharFormat toCharFormat(const TextAttributes& attrs)
{
    QTextCharFormat format;
    // Copies only the properties set on the font, so the rest stay unset in the format.
    if (const FontSpec* font = attrs.get<FontSpec>(AttributeKey::font))
        format.setFont(toQFont(*font), QTextCharFormat::FontPropertiesSpecifiedOnly);
    if (const PaletteColor* color = attrs.get<PaletteColor>(AttributeKey::foreground))
        format.setForeground(toQColor(*color));
    if (const PaletteColor* color = attrs.get<PaletteColor>(AttributeKey::background))
        format.setBackground(toQColor(*color));
    if (const int* style = attrs.get<int>(AttributeKey::strikethroughStyle); style && *style != 0)
        format.setFontStrikeOut(true);
    return format;
}

QTextBlockFormat toBlockFormat(const std::optional<ParagraphStyle>& style, double columnWidth)
{
    QTextBlockFormat format;
    if (!style)
        return format;
    format.setLeftMargin(style->headIndent);
    // Qt measures the first line's indent from the left margin: a head indent of 24 with a first
    // line at 8 gives -16, a hanging indent.
    format.setTextIndent(style->firstLineHeadIndent - style->headIndent);
    // In a column of 600, tail indents of 560 and -40 both give a right margin of 40; zero leaves
    // it unset.
    if (style->tailIndent > 0)
        format.setRightMargin(std::max(columnWidth - style->tailIndent, 0.0));
    else if (style->tailIndent < 0)
        format.setRightMargin(-style->tailIndent);
    // The order matters: equal minimum and maximum fix the height, a minimum alone lets taller
    // lines grow, and the multiple counts only without a minimum. Qt takes it in percent, so 1.5
    // becomes 150.
    if (style->minimumLineHeight > 0 && style->minimumLineHeight == style->maximumLineHeight)
        format.setLineHeight(style->minimumLineHeight, QTextBlockFormat::FixedHeight);
    else if (style->minimumLineHeight > 0)
        format.setLineHeight(style->minimumLineHeight, QTextBlockFormat::MinimumHeight);
    else if (style->lineHeightMultiple > 0)
        format.setLineHeight(style->lineHeightMultiple * 100, QTextBlockFormat::ProportionalHeight);
    format.setBottomMargin(style->paragraphSpacing);
    format.setTopMargin(style->paragraphSpacingBefore);
    format.setNonBreakableLines(style->clipsLines);
    return format;
}

} // namespace QtStyleConversion
