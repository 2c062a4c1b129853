/*
 * Remembers the last text copied and its path, so repeating that text writes nothing.
 */
#include "KeptTextCopy.h"

QString KeptTextCopy::keep(const QString& notePath, const QString& text, const NoteFileFormat& format,
                           const ConflictCopyWriter::Places& places, bool followOwn)
{
    if (m_text == text)
        return m_kept.path;
    m_kept = followOwn && m_text ? ConflictCopyWriter::replaceOwn(m_kept, *m_text, notePath, text, format, places)
                                 : ConflictCopyWriter::keep(notePath, text, format, places);
    if (m_kept.path.isEmpty()) {
        // Forgetting the text lets the same text be tried again; m_kept stays for error() to
        // report.
        m_text.reset();
        return {};
    }
    m_text = text;
    return m_kept.path;
}

void KeptTextCopy::reset()
{
    m_kept = {};
    m_text.reset();
}
