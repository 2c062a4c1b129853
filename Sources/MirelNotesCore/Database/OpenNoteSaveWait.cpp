/*
 * Alternates between a timer on the object's own thread and file reads on the thread pool until
 * there is an answer. Each timeout starts one read, whose result is queued back for judging, and
 * only a result that settles nothing starts the timer again, so one wait never has two reads
 * running.
 */
#include "OpenNoteSaveWait.h"

#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Notes/SharedDocument.h"

#include <QPointer>
#include <QThreadPool>

#include <utility>

void OpenNoteSaveWait::start(std::shared_ptr<SharedDocument> document, MarkdownNoteWriter::Rewrite request, Done done,
                             QObject* parent)
{
    auto* wait = new OpenNoteSaveWait(std::move(document), std::move(request), std::move(done), parent);
    wait->m_document->requestSave();
    wait->m_nextCheck.start();
}

OpenNoteSaveWait::OpenNoteSaveWait(std::shared_ptr<SharedDocument> document, MarkdownNoteWriter::Rewrite request,
                                   Done done, QObject* parent)
    : QObject(parent)
    , m_document(std::move(document))
    , m_request(std::move(request))
    , m_done(std::move(done))
    , m_giveUpAt(std::chrono::steady_clock::now() + patience)
{
    m_nextCheck.setSingleShot(true);
    m_nextCheck.setInterval(checkInterval);
    connect(&m_nextCheck, &QTimer::timeout, this, &OpenNoteSaveWait::readFile);
}

// The read may meet another program's write half done: that text holds no
// change of ours it did not carry over, so it only means another look.
void OpenNoteSaveWait::readFile()
{
    const QPointer<OpenNoteSaveWait> self(this);
    // The path is copied before the task starts, so the read itself uses no member of the wait.
    QThreadPool::globalInstance()->start([self, path = m_request.indexed.id.toLocalFile()] {
        NoteFileReadResult onDisk = NoteFileCodec::read(path);
        QMetaObject::invokeMethod(
            self.data(),
            [self, onDisk = std::move(onDisk)] {
                if (self)
                    self->judge(onDisk);
            },
            Qt::QueuedConnection);
    });
}

void OpenNoteSaveWait::judge(const NoteFileReadResult& onDisk)
{
    // The file is judged before the clock, so a change found by the last read still counts as done
    // after the patience has run out.
    if (const std::optional<MarkdownWriteResult> result = MarkdownNoteWriter::heldByFile(*m_document, m_request, onDisk))
        answer(*result);
    else if (std::chrono::steady_clock::now() >= m_giveUpAt)
        answer(MarkdownNoteWriter::notHeldByFile(*m_document, m_request));
    else
        m_nextCheck.start();
}

void OpenNoteSaveWait::answer(const MarkdownWriteResult& result)
{
    deleteLater();
    // The callback is taken out of the member before it runs, and deletion is only scheduled, so
    // the wait still exists during the call.
    std::exchange(m_done, nullptr)(result);
}
