#pragma once

#include <QPointer>
#include <QTextDocument>

#include "MirelNotesCore/Markdown/TextClusters.h"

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
// Custom keys (checkboxes, rules, emoji, …) stay in the store, where the view
// reads them; a link in a layout format would be no anchor for anchorAt.
class QtTextAdapter {
public:
    QtTextAdapter(QTextDocument* document, StyleStore& store);

    // Pushes every dirty range; the column width places tail indents.
    void push(double columnWidth);

    // Blocks whose formats the last push set (tests count them).
    int lastPushedBlocks() const { return m_lastPushedBlocks; }
    bool isPushing() const { return m_pushing; }

private:
    bool pushBlock(const QTextBlock& block, double columnWidth, class QTextCursor& cursor, bool& editing);
    static void addPushed(std::vector<TextRange>& pushed, TextRange block);

    QPointer<QTextDocument> m_document;
    StyleStore& m_store;
    int m_lastPushedBlocks = 0;
    bool m_pushing = false;
};
