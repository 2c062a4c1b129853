#pragma once

#include "MirelNotesCore/Database/MarkdownDocument.h"

#include <QObject>
#include <QUrl>

#include <optional>

// The two things the card board's columns share: the card being dragged and
// the card shown in the detail panel. Lives as long as the page.
class CardBoardState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<MarkdownDocument>& draggedDoc() const { return m_draggedDoc; }
    // A drag of the card starts; the page holds its redraws until it ends.
    void beginDrag(const MarkdownDocument& card);
    // The drag ended, dropped anywhere or nowhere: nothing stays recorded.
    void endDrag();
    // Whether a drop carrying `text` is the recorded card's own drag.
    bool isDraggedCard(const QString& text) const;
    bool isDragging() const { return m_dragging; }
    void clearDraggedDoc() { m_draggedDoc.reset(); }

    const std::optional<QUrl>& detailURL() const { return m_detailURL; }
    void setDetailURL(const std::optional<QUrl>& url);

signals:
    void dragEnded();
    void detailURLChanged();

private:
    std::optional<MarkdownDocument> m_draggedDoc;
    std::optional<QUrl> m_detailURL;
    bool m_dragging = false;
};
