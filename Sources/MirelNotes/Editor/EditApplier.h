#pragma once

#include "MirelNotes/Editor/TextEditRecord.h"
#include "MirelNotesCore/Editing/EditStep.h"

#include <functional>

class EditorChangeTracker;
class QTextEdit;

// Applies editing steps to the view's document the way typing changes it: a
// read-only view refuses (the step's caret may still move), the replacements
// go in as one edit block, the change is announced once (one undo command,
// one write to the binding, one render) and the selection is clamped to the
// text and to whole characters.
class EditApplier {
public:
    struct Hooks {
        std::function<bool()> isReadOnly;
        // The change handling: record (or not), write back, render.
        std::function<void(const TextEditRecord& change, bool recordUndo)> announce;
        // The document's text as it stands now, also inside a key press or
        // paste whose change is told only at its end.
        std::function<QString()> currentText;
    };

    EditApplier(QTextEdit& edit, EditorChangeTracker& tracker, Hooks hooks);

    // True when the text changed.
    bool apply(const EditStep& step);
    // An undo or redo step, not recorded; nothing in a read-only view.
    // Returns the text afterwards.
    QString applyUnrecorded(const TextReplacement& replacement, TextSelection selection);

    TextSelection selection() const;
    void setSelection(TextSelection selection);

private:
    std::optional<TextEditRecord> replace(const std::vector<TextReplacement>& replacements,
                                          std::optional<TextSelection> placeBefore);
    QString text() const;

    QTextEdit& m_edit;
    EditorChangeTracker& m_tracker;
    Hooks m_hooks;
};
