#include "EditorBinding.h"

#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/SharedDocument.h"

namespace EditorBinding {

void bindToNoteStore(MarkdownEditorView& editor, NoteStore& store)
{
    QObject::connect(&editor, &MarkdownEditorView::textEdited, &store, &NoteStore::updateContent);
    QObject::connect(&store, &NoteStore::editingContentChanged, &editor, &MarkdownEditorView::setExternalText);
}

void bindToDocument(MarkdownEditorView& editor, std::shared_ptr<SharedDocument> document)
{
    SharedDocument* raw = document.get();
    QObject::connect(&editor, &MarkdownEditorView::textEdited, raw,
                     [kept = std::move(document)](const QString& text) { kept->setText(text); });
    QObject::connect(raw, &SharedDocument::textChanged, &editor, &MarkdownEditorView::setExternalText);
}

} // namespace EditorBinding
