#pragma once

#include "MarkdownNoteWriter.h"
#include "MarkdownWriteResult.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

class SharedDocument;

// Answers a write put into an open note's shared document once the note's
// file holds it, without holding the GUI thread: the holder that saves the
// file is asked to post its save at once (SharedDocument::requestSave), and
// its save job waits on its own thread for a file another program keeps
// rewriting, and merges with it; the file, read on a worker thread every
// moment, is the one witness of the change, whichever holder wrote it. The answer
// comes on the GUI thread, once; the wait then deletes itself. A wait whose
// parent goes first answers nothing.
class OpenNoteSaveWait : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const MarkdownWriteResult&)>;

    // How often the file is read while the change is not in it.
    static constexpr std::chrono::milliseconds checkInterval{50};
    // How long the holders are given, against another program that keeps
    // writing the file, before the write is answered as not saved.
    static constexpr std::chrono::milliseconds patience{5000};

    static void start(std::shared_ptr<SharedDocument> document, MarkdownNoteWriter::Rewrite request, Done done,
                      QObject* parent);

private:
    OpenNoteSaveWait(std::shared_ptr<SharedDocument> document, MarkdownNoteWriter::Rewrite request, Done done,
                     QObject* parent);

    void readFile();
    void judge(const NoteFileReadResult& onDisk);
    void answer(const MarkdownWriteResult& result);

    const std::shared_ptr<SharedDocument> m_document;
    const MarkdownNoteWriter::Rewrite m_request;
    Done m_done;
    QTimer m_nextCheck;
    std::chrono::steady_clock::time_point m_giveUpAt;
};
