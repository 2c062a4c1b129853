#pragma once

#include "MirelNotes/Editor/TextUndoHandle.h"

#include <memory>

class UndoHandle;

// Connects one editor to the history of its file: the shared handle when the
// host gives one of ours, else a history of the editor's own.
class EditorUndoBridge {
public:
    explicit EditorUndoBridge(std::shared_ptr<UndoHandle> fileHandle = nullptr);

    void setHandle(std::shared_ptr<UndoHandle> fileHandle);
    const std::shared_ptr<TextUndoHandle>& handle() const { return m_handle; }

    void adoptInitialText(const QString& text) { m_handle->adoptInitialText(text); }
    void adoptOutsideText(const QString& text) { m_handle->adoptOutsideText(text); }
    void record(TextEditRecord change, const QString& text) { m_handle->record(std::move(change), text); }
    void breakTypingRun() { m_handle->breakTypingRun(); }
    bool undo(const TextUndoHandle::Applier& applier) { return m_handle->undo(applier); }
    bool redo(const TextUndoHandle::Applier& applier) { return m_handle->redo(applier); }

private:
    std::shared_ptr<TextUndoHandle> m_handle;
};
