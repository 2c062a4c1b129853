#pragma once

#include <QString>
#include <QUrl>

// What one write operation of the Markdown database did. Anything but `done`
// changed neither the file nor the index.
struct MarkdownWriteResult {
    enum class Status {
        done,
        refused, // the request, or the state of the file, did not allow it
        failed,  // the file system refused the write, the move or the folder
    };

    Status status = Status::done;
    QString reason; // for refused and failed, in words for the user
    QUrl url;       // the note written (for create: the new file)

    bool isDone() const { return status == Status::done; }

    static MarkdownWriteResult done(const QUrl& url) { return {Status::done, QString(), url}; }
    static MarkdownWriteResult refused(const QString& reason) { return {Status::refused, reason, QUrl()}; }
    static MarkdownWriteResult failed(const QString& reason) { return {Status::failed, reason, QUrl()}; }
};
