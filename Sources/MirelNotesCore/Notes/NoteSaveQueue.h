#pragma once

#include "NoteSaveJob.h"

#include "MirelNotesCore/Platform/SerialExecutor.h"

#include <QObject>

#include <deque>
#include <mutex>
#include <utility>

// The one serial queue for every write of a note file. Jobs run one at a time
// in the order posted, so an older text can never land after a newer one; each
// outcome comes back on the owner's (GUI) thread through `finished`, in the same
// order. Destroying the queue first runs the jobs already posted.
class NoteSaveQueue : public QObject {
    Q_OBJECT

public:
    explicit NoteSaveQueue(QObject* parent = nullptr);

    // Returns at once.
    void post(NoteSaveRequest request);
    // Blocks until every posted job has run, then emits their outcomes before it
    // returns. Operations that touch a note file call it first, so that no save
    // lands after them.
    void finishPending();

signals:
    void finished(const NoteSaveRequest& request, const NoteSaveOutcome& outcome);

private:
    void deliverFinished();

    std::mutex mutex;
    std::deque<std::pair<NoteSaveRequest, NoteSaveOutcome>> done; // guarded by mutex
    // Last, so that it is destroyed first: it runs the queued jobs while
    // everything they use still exists.
    SerialExecutor executor{QStringLiteral("app.mirelnotes.notestore.save")};
};
