/*
 * Settles which history an editor records into, and leaves m_handle non-null whatever the host
 * passes in.
 */
#include "EditorUndoBridge.h"

EditorUndoBridge::EditorUndoBridge(std::shared_ptr<UndoHandle> fileHandle)
{
    setHandle(std::move(fileHandle));
}

void EditorUndoBridge::setHandle(std::shared_ptr<UndoHandle> fileHandle)
{
    m_handle = TextUndoHandle::from(fileHandle);
    if (!m_handle)
        m_handle = std::make_shared<TextUndoHandle>();
}
