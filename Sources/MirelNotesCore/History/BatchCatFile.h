#pragma once

#include "MirelNotesCore/Platform/ChildProcess.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QMap>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

// One long-running "git cat-file --batch" child that answers reads of files at
// revisions, one request line per read, each answer awaited with a deadline.
// Not thread-safe: its repository uses it only under its own lock.
class BatchCatFile {
public:
    struct Result {
        std::optional<QString> content;
        QString note; // "<size>b" on success, else why the read failed (for the log)
    };

    static constexpr std::chrono::milliseconds defaultReadTimeout{5000};

    explicit BatchCatFile(std::chrono::milliseconds timeout = defaultReadTimeout);

    // Starts a child unless one is running; a failed start is silent and the next
    // read answers "process not running".
    void ensureRunning(const QString& gitPath, const QString& storageURL, const QMap<QString, QString>& env);

    // One exchange for an object name such as "<hash>:<path>". Every failure that
    // could leave the child out of step with its requests terminates it.
    Result read(const QString& objectRef);

    // The next line of output without its newline, decoded as UTF-8; nothing at
    // the deadline, when the output ends first, or when the line is not UTF-8.
    std::optional<QString> readLine(QDeadlineTimer deadline);
    // The next `count` bytes of output; nothing at the deadline or when the output
    // ends first.
    std::optional<QByteArray> readBytes(qint64 count, QDeadlineTimer deadline);
    // Moves what the child has written into the buffer, waiting for it until the
    // deadline; false once no more can come (output closed, or a read error).
    bool pump(QDeadlineTimer deadline);

    // Stops the child and returns to idle; the next ensureRunning() starts afresh.
    void terminate();

private:
    Result fail(const QString& note);

    std::shared_ptr<ChildProcess> proc;
    QByteArray buf;
    const std::chrono::milliseconds readTimeout;
};
