#include "MirelNotes/Renderer/QtTextAdapter.h"

#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <climits>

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
    int first = INT_MAX;
    int last = -1;
    int previous = -1;
    for (const TextRange& range : dirty) {
        for (QTextBlock block = m_document->findBlock(int(range.start)); block.isValid() && block.position() <= range.end;
             block = block.next()) {
            if (block.position() <= previous)
                continue;
            previous = block.position();
            if (!pushBlock(block, columnWidth, cursor, editing))
                break;
            first = std::min(first, block.position());
            last = std::max(last, block.position() + block.length());
            ++m_lastPushedBlocks;
        }
    }
    if (editing)
        cursor.endEditBlock();
    if (last > first)
        m_document->markContentsDirty(first, last - first);
    m_document->setModified(modified);
    m_pushing = false;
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
