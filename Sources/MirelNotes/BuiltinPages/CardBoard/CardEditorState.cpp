#include "CardEditorState.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Notes/SharedDocument.h"

namespace {

// The note's text as the database's writes read it: an open note's document,
// else the file.
std::optional<QString> readCardText(DocumentRegistry& openDocuments, const QUrl& url, QString* failure)
{
    if (const std::shared_ptr<SharedDocument> document = openDocuments.document(url))
        return document->text();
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
    m_timer.stop();
    m_url = url;
    m_stopped = false;
    QString failure;
    const std::optional<QString> text = readCardText(m_db.openDocuments(), url, &failure);
    m_loaded = text.has_value();
    m_content = text.value_or(QString());
    m_base = m_content;
    setProblem(m_loaded ? QString()
                        : QStringLiteral("This card cannot be read (%1). It is shown read-only and nothing is saved.")
                              .arg(failure));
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
    m_timer.stop();
    m_url.reset();
    m_loaded = false;
    m_stopped = false;
    m_content.clear();
    m_base.clear();
    setProblem(QString());
}

void CardEditorState::setContent(const QString& text)
{
    if (text == m_content)
        return;
    m_content = text;
    scheduleSave();
}

void CardEditorState::scheduleSave()
{
    if (m_loaded && !m_stopped)
        m_timer.start();
}

bool CardEditorState::save()
{
    m_timer.stop();
    if (!m_url || !m_loaded || m_stopped)
        return false;
    if (m_content == m_base)
        return true;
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
