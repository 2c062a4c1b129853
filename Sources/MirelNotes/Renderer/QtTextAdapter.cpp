#include "MirelNotes/Renderer/QtTextAdapter.h"

#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>

QtTextAdapter::QtTextAdapter(QTextDocument* document, StyleStore& store)
    : m_document(document)
    , m_store(store)
{
}

void QtTextAdapter::push(double columnWidth)
{
    m_lastPushedBlocks = 0;
    const std::vector<TextRange> dirty = m_store.takeDirtyRanges();
    if (!m_document || dirty.empty())
        return;
    m_pushing = true;
    const bool modified = m_document->isModified();
    QTextCursor cursor(m_document);
    bool editing = false;
    std::vector<TextRange> pushed;
    int previous = -1;
    for (const TextRange& range : dirty) {
        for (QTextBlock block = m_document->findBlock(int(range.start)); block.isValid() && block.position() <= range.end;
             block = block.next()) {
            if (block.position() <= previous)
                continue;
            previous = block.position();
            if (!pushBlock(block, columnWidth, cursor, editing))
                break;
            addPushed(pushed, {block.position(), block.position() + block.length()});
            ++m_lastPushedBlocks;
        }
    }
    if (editing)
        cursor.endEditBlock();
    for (const TextRange& range : pushed)
        m_document->markContentsDirty(int(range.start), int(range.length()));
    m_document->setModified(modified);
    m_pushing = false;
}

// Each dirty call clears the layouts of its whole range, so two far-apart
// regions (an edit and the caret's old paragraph) get a call each; regions
// close together share one, since every call also costs a walk of the layout.
void QtTextAdapter::addPushed(std::vector<TextRange>& pushed, TextRange block)
{
    constexpr qsizetype sharedCallGap = 4096;
    if (!pushed.empty() && block.start - pushed.back().end < sharedCallGap)
        pushed.back().end = std::max(pushed.back().end, block.end);
    else
        pushed.push_back(block);
}

// The runs of the block's characters (its separator excluded) and the style
// of the paragraph that starts at its first character.
bool QtTextAdapter::pushBlock(const QTextBlock& block, double columnWidth, QTextCursor& cursor, bool& editing)
{
    const qsizetype start = block.position();
    const qsizetype end = start + block.length() - 1;
    if (end > m_store.length())
        return false;
    QList<QTextLayout::FormatRange> formats;
    for (const auto& [range, attrs] : m_store.runs({start, end}))
        formats.append({int(range.start - start), int(range.length()), QtStyleConversion::toCharFormat(*attrs)});
    block.layout()->setFormats(formats);
    const QTextBlockFormat wanted = QtStyleConversion::toBlockFormat(m_store.paragraphStyleAt(start), columnWidth);
    if (block.blockFormat() == wanted)
        return true;
    if (!editing) {
        cursor.beginEditBlock();
        editing = true;
    }
    cursor.setPosition(block.position());
    cursor.setBlockFormat(wanted);
    return true;
}
