#include "TextUndoHandle.h"

#include "MirelNotes/Editor/TextEditCommand.h"

TextUndoHandle::TextUndoHandle() = default;

TextUndoHandle::~TextUndoHandle() = default;

UndoHandle::Factory TextUndoHandle::factory()
{
    return [] { return std::make_shared<TextUndoHandle>(); };
}

std::shared_ptr<TextUndoHandle> TextUndoHandle::from(const std::shared_ptr<UndoHandle>& handle)
{
    return std::dynamic_pointer_cast<TextUndoHandle>(handle);
}

void TextUndoHandle::adoptInitialText(const QString& text)
{
    if (!m_knownText)
        m_knownText = text;
}

void TextUndoHandle::adoptOutsideText(const QString& text)
{
    // While a step is undone or redone, the file's other editors receive its
    // text through their bindings: it is the step's own, not a new one.
    if (!m_knownText || m_applier) {
        m_knownText = text;
        return;
    }
    if (*m_knownText == text)
        return;
    std::optional<TextEditRecord> change = TextEditRecords::smallestChange(*m_knownText, text);
    if (!change)
        return;
    change->after = TextSelection::caret(change->from + change->inserted.size());
    change->before = TextSelection::caret(change->from + change->removed.size());
    record(std::move(*change), text);
}

void TextUndoHandle::record(TextEditRecord record, const QString& text)
{
    const bool typing = record.typing;
    if (!typing)
        m_typingRunOpen = false;
    m_knownText = text;
    m_stack.push(new TextEditCommand(*this, std::move(record)));
    // A typing record opens a run (or continues the one it merged into);
    // anything else closes it.
    m_typingRunOpen = typing;
}

bool TextUndoHandle::undo(const Applier& applier)
{
    return step(applier, false);
}

bool TextUndoHandle::redo(const Applier& applier)
{
    return step(applier, true);
}

bool TextUndoHandle::step(const Applier& applier, bool forward)
{
    if (forward ? !m_stack.canRedo() : !m_stack.canUndo())
        return false;
    m_typingRunOpen = false;
    m_applier = &applier;
    if (forward)
        m_stack.redo();
    else
        m_stack.undo();
    m_applier = nullptr;
    return true;
}

void TextUndoHandle::applyStep(const TextReplacement& replacement, TextSelection selection)
{
    if (m_applier && *m_applier)
        m_knownText = (*m_applier)(replacement, selection);
    else if (m_knownText)
        m_knownText->replace(replacement.from, replacement.length, replacement.text);
}
