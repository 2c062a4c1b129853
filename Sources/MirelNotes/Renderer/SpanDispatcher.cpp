/*
 * Writes the attributes of a parsed span into the pass's store, in one of two forms. apply checks
 * the range and visits the span's kind through Dispatch, which styles it here, hands it to a block
 * or inline styler, or goes down to the children. applyRaw walks the whole tree itself and gives
 * the source coloured text with nothing hidden. Many rules lay a base over the whole range and
 * then refine parts of it, so the order of the add calls matters, and some read back a font that
 * an outer span has already written.
 */
#include "MirelNotes/Renderer/SpanDispatcher.h"

#include "MirelNotesCore/Markdown/EmojiData.h"
#include "MirelNotesCore/Markdown/ParagraphRange.h"
#include "MirelNotes/Renderer/BlockquoteStyler.h"
#include "MirelNotes/Renderer/CalloutStyler.h"
#include "MirelNotes/Renderer/CodeBlockStyler.h"
#include "MirelNotes/Renderer/FrontMatterStyler.h"
#include "MirelNotes/Renderer/HeadingStyler.h"
#include "MirelNotes/Renderer/ImageStyler.h"
#include "MirelNotes/Renderer/InlineMarks.h"
#include "MirelNotes/Renderer/ListItemStyler.h"
#include "MirelNotes/Renderer/TableStyler.h"

#include <algorithm>

namespace SpanDispatcher {

namespace {

using namespace SpanKinds;

void applyChildren(const Span& span, const RenderPass& pass)
{
    // Each child goes through apply and so has its own range checked; one that fails is skipped
    // without stopping the others.
    for (const Span& child : span.children)
        apply(child, pass);
}

// Rule 1: a task box the view draws, its source shown near the caret.
void applyCheckbox(const TaskCheckbox& box, TextRange r, const RenderPass& pass)
{
    const PaletteColor mark = box.state == CheckboxState::checked ? pass.palette.cInlineCode() : pass.palette.cList();
    // Too short for bracket, mark and bracket: the one-character ranges below would run past the
    // end of r.
    if (r.length() < 3) {
        pass.add(r, pass.colored(mark));
        return;
    }
    // The font is the same whether the box is drawn or its source is shown, so only the colours
    // change when the caret arrives.
    pass.add(r, TextAttributes().set(AttributeKey::font, pass.palette.checkboxFont()));
    // The test is the caret touching the box itself, not its paragraph: the box stays drawn while
    // the caret is elsewhere on the line.
    if (!pass.caretInside(r)) {
        pass.add(r, pass.colored(RenderPalette::clearColor()).set(AttributeKey::checkbox, intValue(box.state)));
        return;
    }
    pass.add({r.start, r.start + 1}, pass.dimmed());
    pass.add({r.start + 1, r.start + 2}, pass.colored(mark));
    pass.add({r.start + 2, r.start + 3}, pass.dimmed());
}

// Rule 2: the label in the link colour; brackets and address hidden away
// from the caret's paragraph.
void applyLink(const Link& link, TextRange r, const RenderPass& pass)
{
    const QStringView source = QStringView(pass.text).mid(r.start, r.length());
    const qsizetype open = source.indexOf(u'[');
    // The first closing bracket ends the label. For "[ab](u)" at 10 to 17, open is 0 and close is
    // 3, so the label is 11 to 13, and 10 to 11 and 13 to 17 are the parts to hide.
    const qsizetype close = source.indexOf(u']');
    // Laid first, so this is what the brackets and address keep in the focused paragraph, and the
    // whole range when a bracket is missing.
    pass.add(r, pass.dimmed());
    if (open < 0 || close < 0)
        return;
    const TextRange label{r.start + open + 1, r.start + close};
    // An empty label, as in "[](u)", has no range to colour or link.
    if (label.length() >= 1)
        pass.add(label, pass.colored(pass.palette.cLink()).set(AttributeKey::link, linkValue(link.url)));
    if (pass.isFocused(r))
        return;
    pass.add({r.start, r.start + open + 1}, pass.hidden());
    pass.add({r.start + close, r.end}, pass.hidden());
}

// Rule 3: the target in the link colour between hidden double brackets.
void applyWikilink(TextRange r, const RenderPass& pass)
{
    // Five is the shortest form with a target: two brackets on each side and one character
    // between.
    if (r.length() < 5)
        return;
    pass.add(r, pass.colored(pass.palette.cLink()));
    pass.add({r.start + 2, r.end - 2}, pass.colored(pass.palette.cLink()));
    if (pass.isFocused(r))
        return;
    pass.add({r.start, r.start + 2}, pass.hidden());
    pass.add({r.end - 2, r.end}, pass.hidden());
}

// Rule 4: the shortcode shrinks to twice the display size in all and the
// view draws the emoji over it.
void applyEmoji(const Emoji& emoji, TextRange r, const RenderPass& pass)
{
    if (pass.isFocused(r)) {
        pass.add(r, pass.dimmed());
        return;
    }
    const std::optional<QString> character = EmojiData::emoji(emoji.shortcode);
    // An unknown shortcode is left as the text it is, with no attributes from here.
    if (!character)
        return;
    // Without a size of its own the emoji takes the font already written at its start, so in a
    // heading it follows the heading, provided that was styled first.
    const FontSpec* font = pass.store.value<FontSpec>(r.start, AttributeKey::font);
    const double size = emoji.size ? double(*emoji.size) : (font ? font->pixelSize : pass.palette.baseFont().pixelSize);
    // The width is shared out among the characters: ":smile:" has 7, so at size 16 each is set at
    // 2 * 16 / 7, about 4.6 pixels. The floor of 0.5 keeps a long shortcode from shrinking towards
    // nothing.
    const FontSpec shrunk{pass.palette.checkboxFont().family, std::max(2 * size / double(r.length()), 0.5)};
    pass.add(r, TextAttributes()
                    .set(AttributeKey::font, shrunk)
                    .set(AttributeKey::foreground, RenderPalette::clearColor())
                    .set(AttributeKey::emoji, *character)
                    .set(AttributeKey::emojiSize, size));
    if (!emoji.size)
        return;
    // An explicit size may be taller than the line, and the shrunk characters no longer hold the
    // line open, so the whole paragraph is given that minimum height.
    const ParagraphRange paragraph = paragraphRangeAt(pass.text, r.start);
    ParagraphStyle style;
    style.minimumLineHeight = size;
    pass.add({paragraph.start, paragraph.end}, TextAttributes().set(AttributeKey::paragraphStyle, style));
}

// Rule 5: the column count over the whole table, then the source form near
// the caret and in the tiers of long notes, else the grid.
void applyTable(const Span& span, TextRange r, const RenderPass& pass)
{
    // The first row decides the count. A table with no rows, or with an empty first row, counts as
    // 1 column, and the upper limit is applied before the narrowing to int.
    const qsizetype columns = span.children.empty() ? 1 : std::max<qsizetype>(span.children.front().children.size(), 1);
    pass.add(r, TextAttributes().set(AttributeKey::table, int(std::min<qsizetype>(columns, INT_MAX))));
    if (pass.isFocused(r) || pass.tier != RenderTier::full)
        TableStyler::applyTableFocused(span, pass);
    else
        TableStyler::applyTableRendered(r, pass);
}

// Rule 6: the view draws the rule away from the caret's paragraph.
void applyRule(TextRange r, const RenderPass& pass)
{
    if (pass.isFocused(r))
        pass.add(r, pass.dimmed());
    else
        pass.add(r, pass.colored(RenderPalette::clearColor()).set(AttributeKey::horizontalRule, true));
}

// Rule 7: markers of length m on both sides; the content in the row's font.
void applyEmphasis(TextRange r, qsizetype m, const FontSpec& font, const RenderPass& pass)
{
    // Needs at least one character between the markers. For "**a**" at 10 to 15 with m = 2, the
    // markers are 10 to 12 and 13 to 15 and the content is 12 to 13.
    if (r.length() < 2 * m + 1)
        return;
    const TextAttributes marker = pass.isFocused(r) ? pass.dimmed() : pass.hidden();
    pass.add({r.start, r.start + m}, marker);
    pass.add({r.end - m, r.end}, marker);
    pass.add({r.start + m, r.end - m}, TextAttributes().set(AttributeKey::font, font));
}

// Rule 8: code between single backticks, the backticks hidden unless the
// caret touches the span.
void applyInlineCode(TextRange r, const RenderPass& pass)
{
    // Has to come before the adds below: it reads the surrounding font at r.start, which they
    // overwrite.
    const FontSpec code = pass.palette.codeFontScaled(r.start, pass.store);
    const TextAttributes codeStyle =
        TextAttributes().set(AttributeKey::font, code).set(AttributeKey::foreground, pass.palette.cInlineCode());
    // There is no room for two backticks and a character between them, so the whole range is
    // styled as code with nothing hidden.
    if (r.length() < 3) {
        pass.add(r, codeStyle);
        return;
    }
    // The background marker goes on the content alone, not on the backticks.
    pass.add({r.start + 1, r.end - 1}, TextAttributes(codeStyle).set(AttributeKey::inlineCodeBg, AttributeMarker{}));
    // Shown backticks get the code font as well, so they match the size of the code between them.
    const TextAttributes marker =
        pass.caretInside(r) ? pass.dimmed().set(AttributeKey::font, code) : pass.hidden();
    pass.add({r.start, r.start + 1}, marker);
    pass.add({r.end - 1, r.end}, marker);
}

// Overload choice is the dispatch table. A kind with an overload of its own has its children
// visited only if that overload sees to it; any other kind falls to the template at the end, so a
// newly added kind compiles without a rule and merely passes control to its children.
struct Dispatch {
    const Span& span;
    TextRange r;
    const RenderPass& pass;

    void operator()(const TaskCheckbox& box) const { applyCheckbox(box, r, pass); }
    void operator()(const Link& link) const { applyLink(link, r, pass); }
    void operator()(const Wikilink&) const { applyWikilink(r, pass); }
    void operator()(const Image& image) const { ImageStyler::applyLink(span, image.url, pass); }
    void operator()(const WikiImage& image) const { ImageStyler::applyWikilink(span, image.target, pass); }
    void operator()(const AutoURL& url) const
    {
        // A bare address has no syntax to hide, so it looks the same with and without the caret.
        pass.add(r, pass.colored(pass.palette.cLink()).set(AttributeKey::link, linkValue(url.url)));
    }
    void operator()(const Emoji& emoji) const { applyEmoji(emoji, r, pass); }
    void operator()(const Table&) const { applyTable(span, r, pass); }
    void operator()(const HorizontalRule&) const { applyRule(r, pass); }
    void operator()(const Bold&) const { applyEmphasis(r, 2, pass.palette.boldFont(), pass); }
    void operator()(const Italic&) const { applyEmphasis(r, 1, pass.palette.italicFont(), pass); }
    void operator()(const BoldItalic&) const { applyEmphasis(r, 3, pass.palette.boldItalicFont(), pass); }
    void operator()(const InlineCode&) const { applyInlineCode(r, pass); }
    void operator()(const Strikethrough&) const { InlineMarks::applyStrikethrough(r, pass); }
    void operator()(const Highlight&) const { InlineMarks::applyHighlight(r, pass); }
    // Deliberately empty: without it a Marker would match the template and have its children
    // visited.
    void operator()(const Marker&) const {}
    void operator()(const Heading& heading) const { HeadingStyler::applyHeading(span, heading.level, pass); }
    void operator()(const CodeBlock& block) const { CodeBlockStyler::applyCodeBlock(span, block.language, pass); }
    void operator()(const Callout& callout) const { CalloutStyler::applyCallout(span, callout.type, pass); }
    void operator()(const ListItem& item) const { ListItemStyler::applyListItem(span, item, pass); }
    void operator()(const Blockquote&) const { BlockquoteStyler::applyBlockquote(span, pass); }
    void operator()(const YamlBlock&) const { FrontMatterStyler::applyYAMLBlock(span, pass); }
    // Rows, cells and plain paragraphs carry no attributes of their own; the
    // inline spans inside them are styled here.
    template <typename Kind>
    void operator()(const Kind&) const
    {
        applyChildren(span, pass);
    }
};

// The chain is settled at compile time for each kind, and one that is not named gets the plain
// foreground. Task boxes use the same pair of colours as applyCheckbox, so the mark does not
// change colour between the two forms.
PaletteColor rawColor(const SpanKind& kind, const RenderPass& pass)
{
    const ThemePalette& theme = pass.palette.themeColors();
    return std::visit(
        [&](const auto& k) -> PaletteColor {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, Heading> || std::is_same_v<K, Bold> || std::is_same_v<K, BoldItalic>)
                return pass.palette.cHead();
            else if constexpr (std::is_same_v<K, CodeBlock>)
                return pass.palette.cFenceCode();
            else if constexpr (std::is_same_v<K, Callout> || std::is_same_v<K, Blockquote>)
                return theme.quote;
            else if constexpr (std::is_same_v<K, ListItem>)
                return pass.palette.cBullet();
            else if constexpr (std::is_same_v<K, TaskCheckbox>)
                return k.state == CheckboxState::checked ? pass.palette.cInlineCode() : pass.palette.cList();
            else if constexpr (std::is_same_v<K, Link> || std::is_same_v<K, Image> || std::is_same_v<K, Wikilink>
                               || std::is_same_v<K, WikiImage> || std::is_same_v<K, AutoURL>)
                return pass.palette.cLink();
            else if constexpr (std::is_same_v<K, Emoji> || std::is_same_v<K, HorizontalRule>
                               || std::is_same_v<K, YamlBlock>)
                return theme.dim;
            else if constexpr (std::is_same_v<K, Strikethrough>)
                return theme.strike;
            else if constexpr (std::is_same_v<K, Highlight>)
                return theme.highlight;
            else if constexpr (std::is_same_v<K, InlineCode>)
                return pass.palette.cInlineCode();
            else
                return theme.foreground; // table, rows, cells, italic
        },
        kind);
}

// These kinds lose only the colour of their own; applyRaw still goes down to their children.
bool isRawUncoloured(const SpanKind& kind)
{
    return std::holds_alternative<Marker>(kind) || std::holds_alternative<Plain>(kind);
}

} // namespace

void apply(const Span& span, const RenderPass& pass)
{
    // The rules rely on this check: r is non-empty and inside the text, so they only have to test
    // its length before cutting it up. A span that fails is dropped together with its children.
    const std::optional<TextRange> r = pass.guarded(span);
    if (!r)
        return;
    std::visit(Dispatch{span, *r, pass}, span.kind);
}

// The caret plays no part here, so the result does not depend on where it stands.
void applyRaw(const Span& span, const RenderPass& pass)
{
    const std::optional<TextRange> r = pass.guarded(span);
    if (!r)
        return;
    if (!isRawUncoloured(span.kind)) {
        TextAttributes attrs = pass.colored(rawColor(span.kind, pass));
        // Takes the theme's background directly, so the user's fence background setting does not
        // show in this form.
        if (std::holds_alternative<CodeBlock>(span.kind))
            attrs.set(AttributeKey::background, pass.palette.themeColors().codeBg);
        if (std::holds_alternative<YamlBlock>(span.kind))
            attrs.set(AttributeKey::font, pass.palette.codeFont());
        pass.add(*r, attrs);
    }
    // Children come after their parent, so the colour of an inner span is laid over that of the
    // span around it.
    for (const Span& child : span.children)
        applyRaw(child, pass);
}

} // namespace SpanDispatcher
