#include "SharedDocument.h"

SharedDocument::SharedDocument(const QUrl& url, const QString& text)
    : SharedDocument(url, text, nullptr)
{
}

SharedDocument::SharedDocument(const QUrl& url, const QString& text, std::shared_ptr<UndoHandle> undoHandle)
    : m_url(url)
    , m_undoHandle(undoHandle ? std::move(undoHandle) : UndoHandle::make())
    , m_text(text)
{
}

QUrl SharedDocument::url() const
{
    return m_url;
}

std::shared_ptr<UndoHandle> SharedDocument::undoHandle() const
{
    return m_undoHandle;
}

QString SharedDocument::text() const
{
    return m_text;
}

void SharedDocument::setText(const QString& text)
{
    m_text = text;
    emit textChanged(m_text);
}

bool SharedDocument::isManaged() const
{
    return m_isManaged;
}

void SharedDocument::setManaged(bool managed)
{
    m_isManaged = managed;
    emit isManagedChanged(m_isManaged);
}
