/*
 * Converts between text positions and places on the screen, using the editor's own cursor, block
 * and line layout. Each position passed in goes through clamp first, so callers may hand over one
 * left over from a longer text. Nothing is cached: every answer comes from the current layout and
 * scroll offset.
 */
#include "EditorGeometry.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>

EditorGeometry::EditorGeometry(const QTextEdit& edit)
    : m_edit(edit)
{
}

// characterCount includes the closing paragraph separator, so "hello" counts 6 and the last caret
// position is 5; an empty document counts 1 and leaves only 0.
qsizetype EditorGeometry::clamp(qsizetype position) const
{
    return std::clamp<qsizetype>(position, 0, m_edit.document()->characterCount() - 1);
}

QRectF EditorGeometry::positionRect(qsizetype position) const
{
    QTextCursor cursor(m_edit.document());
    cursor.setPosition(int(clamp(position)));
    return m_edit.cursorRect(cursor);
}

QRectF EditorGeometry::lineRect(qsizetype position) const
{
    const QTextBlock block = m_edit.document()->findBlock(int(clamp(position)));
    const QTextLayout* layout = block.layout();
    if (!block.isValid() || !layout)
        return positionRect(position);
    // The layout counts from its block's start, hence the subtraction.
    const QTextLine line = layout->lineForTextPosition(int(clamp(position)) - block.position());
    const QRectF blockRect = m_edit.document()->documentLayout()->blockBoundingRect(block);
    QRectF rect = line.isValid() ? line.rect() : QRectF(0, 0, blockRect.width(), blockRect.height());
    rect.translate(blockRect.topLeft());
    // Line and block rectangles are in document coordinates; taking the scroll values off gives
    // viewport coordinates.
    rect.translate(-m_edit.horizontalScrollBar()->value(), -m_edit.verticalScrollBar()->value());
    return rect;
}

std::optional<TextRange> EditorGeometry::visibleRange() const
{
    if (m_edit.document()->isEmpty())
        return std::nullopt;
    const QWidget* viewport = m_edit.viewport();
    const qsizetype start = m_edit.cursorForPosition(QPoint(0, 0)).position();
    const qsizetype end = m_edit.cursorForPosition(QPoint(viewport->width() - 1, viewport->height() - 1)).position();
    const QTextBlock last = m_edit.document()->findBlock(int(end));
    // The end is carried on to the end of its block, past what is shown: a block at 10 with length
    // 6 gives 15, its separator's position.
    return TextRange{start, std::max(start, qsizetype(last.position() + last.length() - 1))};
}
