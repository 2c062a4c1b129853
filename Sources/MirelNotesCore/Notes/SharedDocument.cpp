#include "SharedDocument.h"

SharedDocument::SharedDocument(const QUrl& url, const QString& text)
    : SharedDocument(url, text, nullptr)
{
}

SharedDocument::SharedDocument(const QUrl& url, const QString& text, std::shared_ptr<UndoHandle> undoHandle)
    : m_url(url)
    , m_undoHandle(undoHandle ? std::move(undoHandle) : std::make_shared<UndoHandle>())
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
    if (managed)
        m_base.reset(); // the holder taking the file over sets it when it lets go
    m_isManaged = managed;
    emit isManagedChanged(m_isManaged);
}

const std::optional<QString>& SharedDocument::readFailure() const
{
    return m_readFailure;
}

void SharedDocument::setReadFailure(std::optional<QString> failure)
{
    if (failure == m_readFailure)
        return;
    m_readFailure = std::move(failure);
    emit readFailureChanged(m_readFailure);
}

const std::optional<QString>& SharedDocument::saveFailure() const
{
    return m_saveFailure;
}

void SharedDocument::setSaveFailure(std::optional<QString> failure)
{
    if (failure == m_saveFailure)
        return;
    m_saveFailure = std::move(failure);
    emit saveFailureChanged(m_saveFailure);
}

void SharedDocument::requestFlush()
{
    emit flushRequested();
}

void SharedDocument::requestSave()
{
    emit saveRequested();
}

QStringList SharedDocument::savedTexts() const
{
    QStringList texts = m_savesInFlight;
    if (m_lastWrittenText)
        texts.append(*m_lastWrittenText);
    return texts;
}

void SharedDocument::savePosted(const QString& text)
{
    m_savesInFlight.append(text);
    noteTakenIn(text);
}

void SharedDocument::saveEnded(const QString& posted, const std::optional<QString>& written)
{
    m_savesInFlight.removeOne(posted);
    if (written) {
        m_lastWrittenText = *written;
        rememberFileText(*written);
    }
}

// Under a program writing twenty times a second the file holds a new text
// every 50 ms: the list spans the longest a save or a check takes.
void SharedDocument::rememberFileText(const QString& text)
{
    constexpr qsizetype kept = 32;
    if (!m_earlierTexts.isEmpty() && m_earlierTexts.constLast() == text)
        return;
    m_earlierTexts.removeOne(text);
    m_earlierTexts.append(text);
    if (m_earlierTexts.size() > kept)
        m_earlierTexts.removeFirst();
    if (text == m_text)
        noteTakenIn(text);
}

QStringList SharedDocument::takenEarlierTexts() const
{
    QStringList taken;
    for (const QString& text : m_earlierTexts) {
        if (m_takenTexts.contains(text))
            taken.append(text);
    }
    return taken;
}

void SharedDocument::noteTakenIn(const QString& fileText)
{
    constexpr qsizetype kept = 32;
    m_takenTexts.removeOne(fileText);
    m_takenTexts.append(fileText);
    if (m_takenTexts.size() > kept)
        m_takenTexts.removeFirst();
}

const std::optional<QString>& SharedDocument::base() const
{
    return m_base;
}

void SharedDocument::setBase(const QString& base)
{
    m_base = base;
}

void SharedDocument::announceMerge()
{
    emit outsideTextMerged();
}

void SharedDocument::announceConflictKept(const QString& keptIn, const QString& replacedText)
{
    emit conflictKept(keptIn, replacedText);
}

bool SharedDocument::isConflictPending() const
{
    return m_isConflictPending;
}

void SharedDocument::setConflictPending(bool pending)
{
    if (pending == m_isConflictPending)
        return;
    m_isConflictPending = pending;
    emit conflictPendingChanged(pending);
}
