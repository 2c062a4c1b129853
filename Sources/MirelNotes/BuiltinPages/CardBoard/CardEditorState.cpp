#include "CardEditorState.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/ExternalChangeCheck.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"

#include <QFileInfo>
#include <QScopedValueRollback>

namespace {

QString unreadableProblem(const QString& failure)
{
    return QStringLiteral("This card cannot be read (%1). It is shown read-only and nothing is saved.").arg(failure);
}

// The note's text as the database's writes read it: an open note's document,
// else the file. A document whose file its holder could not read is as
// unreadable as the file.
std::optional<QString> readCardText(DocumentRegistry& openDocuments, const QUrl& url, QString* failure)
{
    if (const std::shared_ptr<SharedDocument> document = openDocuments.document(url)) {
        if (document->readFailure()) {
            *failure = *document->readFailure();
            return std::nullopt;
        }
        return document->text();
    }
    const NoteFileReadResult read = NoteFileCodec::read(url.toLocalFile());
    if (!read.note) {
        *failure = NoteFileCodec::failureDescription(read);
        return std::nullopt;
    }
    return read.note->text;
}

} // namespace

CardEditorState::CardEditorState(MarkdownDB& db, QObject* parent)
    : QObject(parent)
    , m_db(db)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(defaultSaveDelay);
    connect(&m_timer, &QTimer::timeout, this, &CardEditorState::save);
}

bool CardEditorState::load(const QUrl& url)
{
    stopSharing();
    m_timer.stop();
    m_url = url;
    m_stopped = false;
    QString failure;
    const std::optional<QString> text = readCardText(m_db.openDocuments(), url, &failure);
    m_loaded = text.has_value();
    m_content = text.value_or(QString());
    m_base = m_content;
    setProblem(m_loaded ? QString() : unreadableProblem(failure));
    shareIfHeld();
    return m_loaded;
}

void CardEditorState::reload()
{
    if (!m_url || m_stopped)
        return;
    load(*m_url);
    emit contentReplaced(m_content);
}

void CardEditorState::unload()
{
    stopSharing();
    m_timer.stop();
    m_url.reset();
    m_loaded = false;
    m_stopped = false;
    m_content.clear();
    m_base.clear();
    setProblem(QString());
}

// Shared, the edit is in the document at once; one the holder cannot write
// (its file turned unreadable) is put back, as every view of the note does.
// Not shared, a holder that appeared since the last edit is joined through a
// save, which merges the edits made meanwhile into its document.
void CardEditorState::setContent(const QString& text)
{
    if (text == m_content)
        return;
    if (m_shared && m_shared->readFailure()) {
        setProblem(unreadableProblem(*m_shared->readFailure()));
        emit contentReplaced(m_content);
        return;
    }
    m_content = text;
    if (m_shared) {
        m_base = text;
        const QScopedValueRollback<bool> pushing(m_pushing, true);
        m_shared->setText(text);
        return;
    }
    if (m_url && m_loaded && !m_stopped && m_db.openDocuments().document(*m_url)) {
        save();
        return;
    }
    scheduleSave();
}

void CardEditorState::scheduleSave()
{
    if (m_loaded && !m_stopped && !m_shared)
        m_timer.start();
}

bool CardEditorState::save()
{
    m_timer.stop();
    if (m_shared)
        return true; // the holder saves the document's text
    if (!m_url || !m_loaded || m_stopped)
        return false;
    if (m_content != m_base) {
        const MarkdownTextWriteResult written = m_db.replaceText(*m_url, m_base, m_content, MarkdownDB::Reindex::yes);
        if (!written.result.isDone()) {
            m_stopped = true;
            setProblem(QStringLiteral("Not saved: %1. Your text is kept here; saving has stopped.")
                           .arg(written.result.reason));
            return false;
        }
        m_base = written.text.value_or(m_content);
        if (written.merged) {
            m_content = m_base;
            emit contentReplaced(m_content);
        }
    }
    shareIfHeld();
    return true;
}

bool CardEditorState::flush()
{
    if (m_timer.isActive())
        return save();
    return m_loaded && !m_stopped;
}

void CardEditorState::setProblem(const QString& problem)
{
    if (problem == m_problem)
        return;
    m_problem = problem;
    emit problemChanged(m_problem);
}

// ---- Sharing another view's document

bool CardEditorState::shareIfHeld()
{
    if (m_shared)
        return true;
    if (!m_url || !m_loaded || m_stopped)
        return false;
    const std::shared_ptr<SharedDocument> document = m_db.openDocuments().document(*m_url);
    if (!document)
        return false;
    share(*document);
    return true;
}

void CardEditorState::share(SharedDocument& document)
{
    m_shared = &document;
    m_sharedConnections = {
        connect(&document, &SharedDocument::textChanged, this, &CardEditorState::sharedTextChanged),
        connect(&document, &SharedDocument::urlChanged, this, [this](const QUrl& url) { m_url = url; }),
        connect(&document, &QObject::destroyed, this, &CardEditorState::sharedDocumentGone),
        connect(&document, &SharedDocument::conflictKept, this, &CardEditorState::sharedConflictKept),
        connect(&document, &SharedDocument::conflictPendingChanged, this,
                [this](bool pending) {
                    if (pending)
                        setProblem(ExternalChangeCheck::conflictPendingNotice);
                    else if (m_problem == ExternalChangeCheck::conflictPendingNotice)
                        setProblem(QString());
                }),
        connect(&document, &SharedDocument::readFailureChanged, this,
                [this](const std::optional<QString>& failure) {
                    setProblem(failure ? unreadableProblem(*failure) : QString());
                }),
    };
    if (document.isConflictPending())
        setProblem(ExternalChangeCheck::conflictPendingNotice);
    sharedTextChanged(document.text());
}

void CardEditorState::stopSharing()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_sharedConnections))
        disconnect(connection);
    m_sharedConnections.clear();
    m_shared = nullptr;
}

void CardEditorState::sharedTextChanged(const QString& text)
{
    if (m_pushing || text == m_content)
        return;
    m_content = text;
    m_base = text;
    emit contentReplaced(m_content);
}

// The panel's editor has an undo history of its own: it says where the
// replaced words are rather than pointing to Undo.
void CardEditorState::sharedConflictKept(const QString& keptIn)
{
    setProblem(keptIn.isEmpty()
                   ? QStringLiteral("Changed on disk — its version is shown; yours could not be kept")
                   : QStringLiteral("Changed on disk — its version is shown; yours is kept in %1")
                         .arg(QFileInfo(keptIn).fileName()));
}

// The last holder wrote what it held before letting the note go (or kept it
// in a conflict copy): the panel's text is the file's, and later edits are
// saved by the panel as before.
void CardEditorState::sharedDocumentGone()
{
    m_sharedConnections.clear();
    m_shared = nullptr;
    m_base = m_content;
}
