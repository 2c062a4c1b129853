#include "EditorBinding.h"

#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/SharedDocument.h"

#include <QPointer>

namespace EditorBinding {

void bindToNoteStore(MarkdownEditorView& editor, NoteStore& store)
{
    QObject::connect(&editor, &MarkdownEditorView::textEdited, &store, &NoteStore::updateContent);
    QObject::connect(&store, &NoteStore::editingContentChanged, &editor, &MarkdownEditorView::setExternalText);
    // New images join the vault's image index at the next scan.
    editor.textView()->onImageSaved = [guard = QPointer<NoteStore>(&store)] {
        if (guard)
            guard->rescan();
    };
}

void bindToDocument(MarkdownEditorView& editor, std::shared_ptr<SharedDocument> document)
{
    SharedDocument* raw = document.get();
    QObject::connect(&editor, &MarkdownEditorView::textEdited, raw,
                     [kept = std::move(document)](const QString& text) { kept->setText(text); });
    QObject::connect(raw, &SharedDocument::textChanged, &editor, &MarkdownEditorView::setExternalText);
}

} // namespace EditorBinding
