/*
 * Styles a fenced block by sorting its lines into fences and code, then adding fence attributes,
 * the base look of the code lines, and token colours on top. The highlighter sees only the code
 * lines joined by line feeds, so its token offsets must be mapped back to the note before they are
 * added. That mapping depends on the join and the colouring step using the same one-character
 * separator. Tokens come from the pass's cache when it has one.
 */
#include "MirelNotes/Renderer/CodeBlockStyler.h"

#include "MirelNotesCore/Markdown/BlockLines.h"
#include "MirelNotes/Renderer/CodeBlockCache.h"

#include <algorithm>
#include <cmath>

namespace CodeBlockStyler {

// For "a\r\nb" this gives text 0 to 1 with full 0 to 3, then 3 to 4 for both. Unlike
// BlockquoteStyler::linesOf, a break at the end of the range adds no empty last line, and an empty
// range gives no lines.
std::vector<CodeLine> splitLines(TextRange range, const QString& text)
{
    std::vector<CodeLine> lines;
    qsizetype start = range.start;
    while (start < range.end) {
        qsizetype end = start;
        while (end < range.end && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        qsizetype next = end;
        if (next < range.end)
            next += (text[next] == u'\r' && next + 1 < range.end && text[next + 1] == u'\n') ? 2 : 1;
        lines.push_back({{start, end}, {start, next}});
        start = next;
    }
    return lines;
}

// The fence tests read a cluster table of the block alone: a block starts at
// a line start and ends at a break or the text's end, so its clusters are the
// text's, and the table costs what the block is long.
BlockLines classify(TextRange range, const QString& text)
{
    const TextClusters clusters(text.mid(range.start, range.length()));
    // The cluster table starts at the block, so the fence tests need offsets counted from
    // range.start, while the stored lines keep their offsets in the note.
    const auto local = [&range](TextRange r) { return TextRange{r.start - range.start, r.end - range.start}; };
    BlockLines block;
    std::optional<MarkdownTokenizer::FenceInfo> open;
    for (const CodeLine& line : splitLines(range, text)) {
        if (!open) {
            open = MarkdownTokenizer::parseFenceOpening(local(line.text), clusters);
            if (open)
                block.fences.push_back(line.text);
        } else if (MarkdownTokenizer::isClosingFence(local(line.text), clusters, open->fenceChar, open->length)) {
            block.fences.push_back(line.text);
            // With no fence open, the next line is tested as an opening again; until one matches,
            // lines are dropped from both lists.
            open.reset();
        } else {
            block.code.push_back(line);
        }
    }
    return block;
}

double usableLineHeight(double stored)
{
    // This test has to come before the clamp, which would pass NaN through and turn zero or a
    // negative number into the minimum. So 0 gives 1.1, while 0.1 gives 0.25 and 50 gives 10.
    if (!std::isfinite(stored) || stored <= 0)
        return defaultCodeLineHeight;
    return std::clamp(stored, minimumCodeLineHeight, maximumCodeLineHeight);
}

ParagraphStyle codeParagraph(const RenderPass& pass)
{
    const AppPreferences& prefs = pass.palette.prefs();
    ParagraphStyle style;
    style.lineHeightMultiple = usableLineHeight(prefs.codeBlockLineHeight());
    // Without soft wrap the lines are clipped, and the early return means the maximum width has no
    // effect.
    if (!prefs.codeBlockSoftWrap()) {
        style.clipsLines = true;
        return style;
    }
    const qint64 maxWidth = prefs.codeBlockMaxWidth();
    // The width is counted in characters of the code font: 80 puts the tail indent at 80 times the
    // character width. Zero or less leaves it unset.
    if (maxWidth > 0)
        style.tailIndent = pass.palette.codeCharWidth() * double(maxWidth);
    return style;
}

namespace {

void styleFences(const std::vector<TextRange>& fences, const std::optional<QString>& language, bool focused,
                 const RenderPass& pass)
{
    const FontSpec code = pass.palette.codeFont();
    const bool header = !focused && pass.palette.prefs().codeBlockShowLangHeader() && language
        && !language->isEmpty();
    for (size_t i = 0; i < fences.size(); ++i) {
        TextAttributes attrs = TextAttributes().set(AttributeKey::font, code);
        if (focused) {
            attrs.set(AttributeKey::foreground, pass.palette.cDim());
        } else {
            attrs.set(AttributeKey::foreground, RenderPalette::clearColor());
            // Only the first fence carries the header. Its line height is fixed at 22 whatever the
            // code font's size, and focusing the block drops both the header and the fixed height.
            if (header && i == 0) {
                ParagraphStyle fixed;
                fixed.minimumLineHeight = 22;
                fixed.maximumLineHeight = 22;
                attrs.set(AttributeKey::paragraphStyle, fixed).set(AttributeKey::codeBlockLang, *language);
            }
        }
        pass.add(fences[i], attrs);
    }
}

void styleCodeLines(const std::vector<CodeLine>& lines, const RenderPass& pass)
{
    const TextAttributes text = TextAttributes()
                                    .set(AttributeKey::font, pass.palette.codeFont())
                                    .set(AttributeKey::foreground, pass.palette.cFenceCode());
    const TextAttributes block = TextAttributes()
                                     .set(AttributeKey::codeBlockBg, AttributeMarker{})
                                     .set(AttributeKey::paragraphStyle, codeParagraph(pass));
    // Font and colour cover the text alone, while the background and paragraph style include the
    // break. An empty code line, whose text range is empty, thus still gets its background mark.
    for (const CodeLine& line : lines) {
        pass.add(line.text, text);
        pass.add(line.full.isEmpty() ? line.text : line.full, block);
    }
}

// Each token is cut at the line ends of the joined code and every piece placed
// on its own line, so a token over several lines colours each of them and
// never the breaks or fences between.
void colourTokens(const QList<SyntaxToken>& tokens, const std::vector<CodeLine>& lines, const RenderPass& pass)
{
    size_t line = 0;
    qsizetype lineOffset = 0; // the line's start in the joined code
    for (const SyntaxToken& token : tokens) {
        // The line index only moves forward, so tokens must arrive in order of their start. The
        // extra 1 in each step stands for the line feed put in by the join.
        while (line < lines.size() && lineOffset + lines[line].text.length() < token.range.start) {
            lineOffset += lines[line].text.length() + 1;
            ++line;
        }
        const TextAttributes colour = pass.colored(RenderPalette::syntaxColor(token.kind, pass.palette));
        // The pieces are walked with copies, so line and lineOffset stay on the token's first line
        // for a next token that starts there too.
        qsizetype pieceOffset = lineOffset;
        for (size_t piece = line; piece < lines.size() && pieceOffset < token.range.end; ++piece) {
            const qsizetype from = std::max(token.range.start, pieceOffset);
            const qsizetype to = std::min(token.range.end, pieceOffset + lines[piece].text.length());
            // The distance from joined code to note text for this line. With lines "ab" and "cd",
            // "cd" starts at 3 in the joined code; if it starts at 10 in the note, the distance is
            // 7, and a token over 1 to 5 colours 10 to 12 there.
            const qsizetype at = lines[piece].text.start - pieceOffset;
            if (to > from)
                pass.add({at + from, at + to}, colour);
            pieceOffset += lines[piece].text.length() + 1;
        }
    }
}

void colourCode(const std::vector<CodeLine>& lines, const std::optional<QString>& language, const RenderPass& pass)
{
    if (pass.tier == RenderTier::codeColourOff || !language || lines.empty())
        return;
    const std::optional<LanguageDefinition> definition = SyntaxHighlighter::definition(*language);
    if (!definition)
        return;
    QStringList texts;
    texts.reserve(qsizetype(lines.size()));
    for (const CodeLine& line : lines)
        texts.append(pass.text.mid(line.text.start, line.text.length()));
    // A single line feed is used whatever break the note has, so a CR LF block maps back
    // correctly: colourTokens takes each line's place from its own range, not from a running sum
    // of break lengths.
    const QString code = texts.join(u'\n');
    if (code.isEmpty())
        return;
    if (pass.codeCache) {
        colourTokens(pass.codeCache->tokens(*language, code, *definition), lines, pass);
        return;
    }
    colourTokens(SyntaxHighlighter::tokenize(code, *definition), lines, pass);
}

} // namespace

void applyCodeBlock(const Span& span, const std::optional<QString>& language, const RenderPass& pass)
{
    const std::optional<TextRange> r = pass.guarded(span);
    if (!r)
        return;
    const bool focused = pass.isFocused(*r);
    const BlockLines block = classify(*r, pass.text);
    styleFences(block.fences, language, focused, pass);
    // The base code colour is added before the token colours, so text that no token covers keeps
    // it.
    styleCodeLines(block.code, pass);
    colourCode(block.code, language, pass);
}

} // namespace CodeBlockStyler
