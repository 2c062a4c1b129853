#pragma once

#include "MirelNotesCore/Markdown/MarkdownModel.h"
#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotes/Renderer/RenderPalette.h"

#include <QString>

#include <optional>
#include <vector>

class CodeBlockCache;
class ImageFileResolver;
class ImageLoader;
class TableRowCells;
class TableRowWidths;

// Size tier of a text, from its line count: long notes lose the grid tables
// from 3000 lines and the code colouring from 6000.
enum class RenderTier { full, noTableOverlay, codeColourOff };

RenderTier renderTierForLineCount(qsizetype lineCount);
// 1 plus the line feeds of text not preceded by a carriage return.
qsizetype renderLineCount(QStringView text);

// What every styler of one pass reads: the store being written, the note's
// text and length, the caret and its paragraph, the tier and the lookups.
struct RenderPass {
    StyleStore& store;
    const QString& text;
    qsizetype len = 0;
    qsizetype cursor = 0;        // the caret, clamped to 0 ... len - 1
    TextRange focusedPara;       // the caret's paragraph, with its break
    RenderTier tier = RenderTier::full;
    double headingScale = 1.0;
    double availableWidth = 600;
    const RenderPalette& palette;
    // The renderer's syntax tokens of code blocks; none colours afresh.
    CodeBlockCache* codeCache = nullptr;
    // Image names to files; without them no image is found.
    const ImageFileResolver* images = nullptr;
    // The views' loader: the sizes they measured reserve an embed's line, and a
    // file it could not decode shows as a missing picture. Without it no size
    // is known and no file is known to be unreadable.
    const ImageLoader* loader = nullptr;
    // The renderer's measured table rows; none measures every row afresh.
    TableRowWidths* tableRowWidths = nullptr;
    // The renderer's read table rows; none reads every row's cells afresh.
    TableRowCells* tableRowCells = nullptr;

    // The span's range when it lies inside the text and is not empty.
    std::optional<TextRange> guarded(const Span& span) const;
    // The range and the caret's paragraph share a character.
    bool isFocused(TextRange range) const;
    // start <= cursor <= end, both ends included.
    bool caretInside(TextRange range) const { return range.start <= cursor && cursor <= range.end; }

    void add(TextRange range, const TextAttributes& attrs) const { store.addAttributes(range, attrs); }
    // add over each of many ranges in text order, in one pass over the store.
    void addToEach(const std::vector<TextRange>& ranges, const TextAttributes& attrs) const
    {
        store.addAttributesToEach(ranges, attrs);
    }
    TextAttributes hidden() const;
    TextAttributes dimmed() const;
    TextAttributes colored(const PaletteColor& color) const;
};

// A link value: the address as a URL, or the null link when it is none.
QUrl linkValue(const QString& address);
