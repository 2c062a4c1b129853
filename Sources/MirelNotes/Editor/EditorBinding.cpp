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
    QObject::connect(&store, &NoteStore::editingContentReplaced, &editor, &MarkdownEditorView::setExternalText);
    // New images join the vault's image index at the next scan.
    editor.textView()->onImageSaved = [guard = QPointer<NoteStore>(&store)] {
        if (guard)
            guard->rescan();
    };
}

// The document tells its holders at once (a direct call), so the editor's own
// text is known for its own while it is being handed round.
void bindToDocument(MarkdownEditorView& editor, std::shared_ptr<SharedDocument> document)
{
    SharedDocument* raw = document.get();
    auto handingOwnText = std::make_shared<bool>(false);
    QObject::connect(&editor, &MarkdownEditorView::textEdited, raw,
                     [kept = std::move(document), handingOwnText](const QString& text) {
                         *handingOwnText = true;
                         kept->setText(text);
                         *handingOwnText = false;
                     });
    QObject::connect(raw, &SharedDocument::textChanged, &editor,
                     [view = &editor, handingOwnText](const QString& text) {
                         if (!*handingOwnText)
                             view->setExternalText(text);
                     });
}

} // namespace EditorBinding
