#include "SharedDocument.h"

#include "SaveCycle.h"

#include "MirelNotesCore/Platform/HeapTrim.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

// Under a program writing twenty times a second the file holds a new text
// every 50 ms: a list of its texts spans the longest a save or a check takes.
// For a big note it is bounded by its characters instead, so that a writer
// that never stops does not hold dozens of copies of it; the newest two
// always stay. Returns whether any was dropped.
bool dropOldestBeyondBounds(QStringList& texts)
{
    qsizetype characters = 0;
    for (const QString& text : std::as_const(texts))
        characters += text.size();
    bool dropped = false;
    while (texts.size() > 2
           && (texts.size() > SaveCycle::earlierTextsKept || characters > SaveCycle::earlierTextsCharacters)) {
        characters -= texts.takeFirst().size();
        dropped = true;
    }
    return dropped;
}

// Texts dropped from those lists (a big note under a steady writer: a
// megabyte each) leave their pages with the allocator, which keeps them for
// reuse. A writer twenty times a second drops one at every new text; two
// seconds without a drop in any document is one that stopped, and the pages
// are given back. One timer for the process, on the window's thread.
void giveBackOnceQuiet()
{
    static QPointer<QTimer> quiet;
    if (!quiet) {
        quiet = new QTimer(QCoreApplication::instance());
        quiet->setSingleShot(true);
        quiet->setInterval(2000);
        QObject::connect(quiet.data(), &QTimer::timeout, quiet.data(), [] { HeapTrim::giveBackFreePagesInBackground(); });
    }
    quiet->start();
}

} // namespace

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
        rememberWrittenText(*written);
    }
}

void SharedDocument::rememberWrittenText(const QString& text)
{
    rememberFileText(text);
    m_writtenTexts.removeOne(text);
    m_writtenTexts.append(text);
    if (dropOldestBeyondBounds(m_writtenTexts))
        giveBackOnceQuiet();
}

void SharedDocument::rememberFileText(const QString& text)
{
    if (!m_earlierTexts.isEmpty() && m_earlierTexts.constLast() == text)
        return;
    m_earlierTexts.removeOne(text);
    m_earlierTexts.append(text);
    if (dropOldestBeyondBounds(m_earlierTexts))
        giveBackOnceQuiet();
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
    m_takenTexts.removeOne(fileText);
    m_takenTexts.append(fileText);
    if (dropOldestBeyondBounds(m_takenTexts))
        giveBackOnceQuiet();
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
