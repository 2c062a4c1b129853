#pragma once

#include <QString>
#include <QUrl>

#include <optional>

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

// What a whole-text write did, with what its caller needs to go on editing.
struct MarkdownTextWriteResult {
    MarkdownWriteResult result;
    bool merged = false;         // the note's own changes since the caller's base were merged in
    std::optional<QString> text; // the text the note holds now, the caller's next base; none when unknown
};
