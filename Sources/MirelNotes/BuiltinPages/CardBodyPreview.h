#pragma once

#include <QWidget>

class MarkdownEditorView;

// A card's body rendered read-only; it takes no clicks, selections or link
// clicks of its own, so the card under it gets them.
class CardBodyPreview : public QWidget {
    Q_OBJECT
public:
    explicit CardBodyPreview(const QString& content, QWidget* parent = nullptr);

    void setContent(const QString& content);
    QString previewText() const;

private:
    MarkdownEditorView* m_editor = nullptr;
};
