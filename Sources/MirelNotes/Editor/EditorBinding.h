#pragma once

#include <memory>

class MarkdownEditorView;
class NoteStore;
class SharedDocument;

// Binds an editor to the text it edits, both ways. The editor gets back only
// texts that did not come from it: read from the file, merged, settled in a
// conflict, or typed in another view of the note.
namespace EditorBinding {

// The shade's editor: the store's open note. The store ignores edits while a
// conflict is pending or the note is read-only.
void bindToNoteStore(MarkdownEditorView& editor, NoteStore& store);
// Sticky notes and other editors: a file's shared document, kept alive as
// long as the editor.
void bindToDocument(MarkdownEditorView& editor, std::shared_ptr<SharedDocument> document);

} // namespace EditorBinding
