/*
 * Shows a card's text in an embedded editor view that gets neither the mouse nor the keyboard
 * focus. The constructor builds the editor once and turns input off on it and its parts; later
 * text goes into that same editor through setContent.
 */
#include "CardBodyPreview.h"

#include "ObsKanbanCard.h"

#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"

#include <QVBoxLayout>

namespace {

constexpr int cardPreviewMinHeight = 24;
constexpr int cardPreviewMaxHeight = 100;

} // namespace

CardBodyPreview::CardBodyPreview(const QString& content, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cardBodyPreview"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_editor = new MarkdownEditorView(content, ObsKanbanCard::bodyEditorOptions(true));
    // Adding the editor to the layout makes this widget its parent, which owns it from then on and
    // lets findChildren below reach it and its parts.
    layout->addWidget(m_editor);
    m_editor->textView()->setCursorWidth(0); // shown, never typed in
    // The attribute is not inherited: the text view's viewport would take the clicks.
    for (QWidget* part : findChildren<QWidget*>()) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        part->setFocusPolicy(Qt::NoFocus);
    }
    setMinimumHeight(cardPreviewMinHeight);
    setMaximumHeight(cardPreviewMaxHeight);
}

void CardBodyPreview::setContent(const QString& content)
{
    // Equal text is not set again, so a refresh with an unchanged body leaves the editor alone.
    if (content != m_editor->text())
        m_editor->setExternalText(content);
}

QString CardBodyPreview::previewText() const
{
    return m_editor->text();
}
