#pragma once

#include "MirelNotes/Editor/TextEditRecord.h"
#include "MirelNotesCore/Notes/UndoHandle.h"

#include <QString>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <optional>

// The undo history of one note file, shared by every editor that shows it: a
// stack of text edits and the text that stack leads to. An editor records its
// changes here; Undo and Redo act through the editor that asked (`Applier`),
// and the file's other editors follow through their bindings.
//
// The stack always matches the shared text: a text that reaches an editor from
// outside (a reload, a merge, a restore, "Keep theirs") and that the history
// does not lead to is pushed as one step of its own, its smallest replacement,
// so older steps keep addressing the characters they changed. The first
// editor to receive such a text records it; the others then find it known.
class TextUndoHandle : public UndoHandle {
public:
    // Applies a replacement and selection to the asking editor without
    // recording it; returns the editor's text afterwards.
    using Applier = std::function<QString(const TextReplacement&, TextSelection)>;

    TextUndoHandle();
    ~TextUndoHandle() override;

    // What the application's document registry makes every note's history with.
    static UndoHandle::Factory factory();
    // The handle's own history, or null when it is not one of these.
    static std::shared_ptr<TextUndoHandle> from(const std::shared_ptr<UndoHandle>& handle);

    QUndoStack& stack() { return m_stack; }
    const std::optional<QString>& knownText() const { return m_knownText; }

    // An editor's first text: it becomes the known text when there is none.
    void adoptInitialText(const QString& text);
    // A text an editor received from outside; see above.
    void adoptOutsideText(const QString& text);
    // A change an editor made; `text` is its text afterwards.
    void record(TextEditRecord record, const QString& text);
    // Typing stops merging once the caret moves or another command runs.
    void breakTypingRun() { m_typingRunOpen = false; }
    bool typingRunOpen() const { return m_typingRunOpen; }

    bool undo(const Applier& applier);
    bool redo(const Applier& applier);

    // Used by the stack's commands while undo or redo runs.
    void applyStep(const TextReplacement& replacement, TextSelection selection);

private:
    bool step(const Applier& applier, bool forward);

    QUndoStack m_stack;
    std::optional<QString> m_knownText;
    bool m_typingRunOpen = false;
    const Applier* m_applier = nullptr;
};
