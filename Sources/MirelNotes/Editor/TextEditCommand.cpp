/*
 * Replays and merges the text changes held on an undo stack. Undo and redo both go through the
 * handle's applyStep, and m_applied tells the redo that QUndoStack runs inside push from a real
 * one.
 */
#include "TextEditCommand.h"

#include "MirelNotes/Editor/TextUndoHandle.h"

namespace {

constexpr int typingRunId = 0x7e17;

bool isInsertion(const TextEditRecord& record)
{
    return record.removed.isEmpty() && !record.inserted.isEmpty();
}

bool isDeletion(const TextEditRecord& record)
{
    return record.inserted.isEmpty() && !record.removed.isEmpty();
}

} // namespace

TextEditCommand::TextEditCommand(TextUndoHandle& handle, TextEditRecord record)
    : m_handle(handle)
    , m_record(std::move(record))
{
}

void TextEditCommand::undo()
{
    m_handle.applyStep(m_record.backward(), m_record.before);
    m_applied = false;
}

void TextEditCommand::redo()
{
    if (m_applied)
        return; // the push of a change already made
    m_handle.applyStep(m_record.forward(), m_record.after);
    m_applied = true;
}

int TextEditCommand::id() const
{
    // QUndoStack tries a merge only between commands sharing an id other than -1, so other records
    // stay separate steps.
    return m_record.typing ? typingRunId : -1;
}

bool TextEditCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = dynamic_cast<const TextEditCommand*>(other);
    if (!next || !m_handle.typingRunOpen() || !m_record.typing || !next->m_record.typing)
        return false;
    return mergeInsertion(next->m_record) || mergeDeletion(next->m_record);
}

bool TextEditCommand::mergeInsertion(const TextEditRecord& next)
{
    // "ab" inserted at 5 ends at 7, so only an insertion from 7 joins it.
    if (!isInsertion(m_record) || !isInsertion(next) || next.from != m_record.from + m_record.inserted.size())
        return false;
    m_record.inserted += next.inserted;
    // The run's before selection stays, so one undo returns to where typing began.
    m_record.after = next.after;
    return true;
}

// Backspace removes before the run, Delete at its start.
bool TextEditCommand::mergeDeletion(const TextEditRecord& next)
{
    if (!isDeletion(m_record) || !isDeletion(next))
        return false;
    // After "d" was removed at 3, Backspace removes "c" at 2: 2 + 1 is 3, so the run becomes "cd"
    // from 2.
    if (next.from + next.removed.size() == m_record.from) {
        m_record.from = next.from;
        m_record.removed.prepend(next.removed);
    } else if (next.from == m_record.from) {
        m_record.removed += next.removed;
    } else {
        return false;
    }
    m_record.after = next.after;
    return true;
}
