#pragma once

#include "MirelNotes/Editor/TextEditRecord.h"

#include <QUndoCommand>

class TextUndoHandle;

// One step of a note's history. It is pushed after its change was made, so
// the stack's first redo does nothing; later ones replay the change through
// the editor that asked for the redo. Typing records merge into runs: a run of
// insertions each starting where the last ended, or a run of deletions made
// with Backspace or Delete at one place.
class TextEditCommand : public QUndoCommand {
public:
    TextEditCommand(TextUndoHandle& handle, TextEditRecord record);

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    const TextEditRecord& record() const { return m_record; }

private:
    bool mergeInsertion(const TextEditRecord& next);
    bool mergeDeletion(const TextEditRecord& next);

    TextUndoHandle& m_handle;
    TextEditRecord m_record;
    bool m_applied = true;
};
