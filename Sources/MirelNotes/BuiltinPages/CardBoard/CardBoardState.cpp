/*
 * Records the dragged card and the detail panel's note, and signals when a drag ends or that note
 * changes.
 */
#include "CardBoardState.h"

void CardBoardState::beginDrag(const MarkdownDocument& card)
{
    m_draggedDoc = card;
    m_dragging = true;
}

void CardBoardState::endDrag()
{
    m_draggedDoc.reset();
    m_dragging = false;
    // Emitted last, so a directly connected slot already sees no drag.
    emit dragEnded();
}

bool CardBoardState::isDraggedCard(const QString& text) const
{
    return m_draggedDoc && text == m_draggedDoc->id.toString();
}

void CardBoardState::setDetailURL(const std::optional<QUrl>& url)
{
    if (url == m_detailURL)
        return;
    m_detailURL = url;
    emit detailURLChanged();
}
