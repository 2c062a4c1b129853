/*
 * Gives indented paragraphs and checkbox lines a style whose wrapped lines align with their text.
 * It walks the text paragraph by paragraph, over the whole note or a given part, and skips those
 * another styler has already shaped. That test reads the attributes in the pass's store, so this
 * must run after the block stylers have added theirs.
 */
#include "MirelNotes/Renderer/HangingIndents.h"

#include "MirelNotesCore/Markdown/ParagraphRange.h"
#include "MirelNotes/Renderer/ListItemStyler.h"

namespace HangingIndents {

namespace {

// Shaped by another styler: list items, quotes and anything indented; code
// blocks and their language header; quotes and callouts; headings, whose
// spacing an indent style would replace.
bool isShaped(qsizetype at, const StyleStore& store)
{
    if (store.attribute(at, AttributeKey::codeBlockBg) || store.attribute(at, AttributeKey::codeBlockLang)
        || store.attribute(at, AttributeKey::calloutBg))
        return true;
    // Only the paragraph's first position is examined, and a positive head indent or spacing
    // before it is enough to leave the paragraph alone.
    const std::optional<ParagraphStyle> style = store.paragraphStyleAt(at);
    return style && (style->headIndent > 0 || style->paragraphSpacingBefore > 0);
}

bool startsWithCheckbox(QStringView rest)
{
    return rest.startsWith(u"[ ] ") || rest.startsWith(u"[x] ") || rest.startsWith(u"[X] ");
}

void indentParagraph(const ParagraphRange& paragraph, const RenderPass& pass)
{
    if (isShaped(paragraph.start, pass.store))
        return;
    const QStringView text(pass.text);
    const LeadingColumns leading = leadingColumns(text, paragraph.start, paragraph.contentEnd);
    const bool checkbox =
        startsWithCheckbox(text.mid(leading.restStart, paragraph.contentEnd - leading.restStart));
    if (!checkbox && leading.columns < 1)
        return;
    const FontSpec base = pass.palette.baseFont();
    const double width =
        leading.columns > 0 ? ListItemStyler::measureIndent(QString(leading.columns, u' '), base) : 0;
    ParagraphStyle style;
    style.lineHeightMultiple = 1.35;
    style.firstLineHeadIndent = width;
    // For a tab followed by "[ ] task", the first line is indented by the width of four spaces and
    // wrapped lines by that plus the width of "[ ] ". A checkbox with no leading space has a
    // first-line indent of 0.
    style.headIndent = width + (checkbox ? ListItemStyler::measureIndent(QStringLiteral("[ ] "), base) : 0);
    pass.add({paragraph.start, paragraph.end}, TextAttributes().set(AttributeKey::paragraphStyle, style));
}

} // namespace

LeadingColumns leadingColumns(QStringView text, qsizetype start, qsizetype end)
{
    LeadingColumns leading{0, start};
    for (; leading.restStart < end; ++leading.restStart) {
        const QChar c = text[leading.restStart];
        // A tab adds a flat four columns wherever it stands, so a space and a tab make 5.
        if (c == u'\t')
            leading.columns += 4;
        else if (c == u' ')
            leading.columns += 1;
        else
            break;
    }
    return leading;
}

void applyHangingIndents(const RenderPass& pass, std::optional<TextRange> within)
{
    if (pass.len < 1)
        return;
    qsizetype offset = 0;
    qsizetype limit = pass.len;
    if (within) {
        // Moves back to the start of the paragraph, so a range that begins in mid-paragraph still
        // measures its leading space. The clamp keeps the lookup inside the text.
        offset = paragraphRangeAt(pass.text, std::clamp<qsizetype>(within->start, 0, pass.len)).start;
        limit = std::min(within->end, pass.len);
        if (offset >= limit)
            return;
    }
    while (offset < limit) {
        const ParagraphRange paragraph = paragraphRangeAt(pass.text, offset);
        // Steps on by one when the paragraph does not reach past offset, so the loop always ends.
        if (paragraph.end <= offset) {
            ++offset;
            continue;
        }
        indentParagraph(paragraph, pass);
        offset = paragraph.end;
    }
}

} // namespace HangingIndents
