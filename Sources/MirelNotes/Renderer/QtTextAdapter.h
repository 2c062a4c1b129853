#pragma once

#include <QPointer>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>

#include "MirelNotesCore/Markdown/TextClusters.h"
#include "MirelNotesCore/Rendering/AttributeSetTable.h"

#include <optional>
#include <vector>

class StyleStore;
class QTextBlock;

// Hands a StyleStore's changed ranges to a QTextDocument without touching its
// text or undo stack:
// - character runs go to each changed block's layout (QTextLayout::setFormats),
//   then a ranged markContentsDirty per changed region re-lays out what
//   changed (one call over the gap between two far regions would clear and
//   lay out every block between them);
// - paragraph styles need setBlockFormat, which is an edit: made in one edit
//   block, only where the format differs, with the document's own undo off
//   and its modified flag left as found.
// A block whose runs and paragraph style already match is left alone: its
// layout stays as laid out. Each paragraph's direction is stated in its
// format (as found from its first strong character).
// Custom keys (checkboxes, rules, emoji, …) stay in the store, where the view
// reads them; a link in a layout format would be no anchor for anchorAt.
class QtTextAdapter {
public:
    QtTextAdapter(QTextDocument* document, StyleStore& store);

    // Pushes every dirty range (and what a push inside an edit left); the
    // column width places tail indents.
    void push(double columnWidth);
    // Pushes while the document reports its own edit, before laying it out:
    // the dirty calls then join the edit's single layout pass. Paragraph
    // styles (an edit) and ranges farther than a few kilobytes from `near`
    // wait for the next push.
    void pushWithinEdit(double columnWidth, TextRange near);
    bool hasDeferred() const { return !m_deferred.empty(); }
    // A later edit of the text moves the waiting ranges with it; a new text
    // drops them (its first pass pushes everything).
    void followEdit(qsizetype position, qsizetype removed, qsizetype added);
    void forgetDeferred() { m_deferred.clear(); }

    // Blocks whose formats the last push set (tests count them).
    int lastPushedBlocks() const { return m_lastPushedBlocks; }
    bool isPushing() const { return m_pushing; }

private:
    enum class BlockPush { stop, unchanged, runs, paragraph };
    BlockPush pushBlock(const QTextBlock& block, qsizetype start, double columnWidth, bool paragraphStyles,
                        class QTextCursor& cursor, bool& editing);
    std::vector<TextRange> takeDirty();
    static void addPushed(std::vector<TextRange>& pushed, TextRange block);

    const QTextCharFormat& charFormat(AttributeSetTable::Id set);
    void shareFormatsOf(const class QTextLayout& layout, const std::vector<AttributeSetTable::Id>& sets);
    const QTextBlockFormat& blockFormat(const std::optional<ParagraphStyle>& style, double columnWidth,
                                        std::optional<Qt::LayoutDirection> direction);

    QPointer<QTextDocument> m_document;
    StyleStore& m_store;
    // What each of the store's sets converts to, by its number, until the
    // store renumbers them; once pushed, the document's own copy.
    std::vector<std::optional<QTextCharFormat>> m_charFormats;
    quint64 m_charFormatsGeneration = 0;
    struct BlockFormatMemo {
        std::optional<ParagraphStyle> style;
        double columnWidth = 0;
        std::optional<Qt::LayoutDirection> direction;
        QTextBlockFormat format;
    };
    std::vector<BlockFormatMemo> m_blockFormats; // the latest first
    std::vector<TextRange> m_deferred;
    int m_lastPushedBlocks = 0;
    bool m_pushing = false;
};
