#pragma once

// Another program writing the notes that a test also writes: it appends its
// lines to the end of a note, half of the time by replacing the file and half
// of the time by rewriting it in place. Shared by the stress runs.

#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Notes/NoteSaveJob.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Like a careful program it never writes over a text it has not read, and
// counts a line only once it saw it on disk after its write.
// How long a stress run lasts: MIREL_STRESS_SECONDS, else two minutes.
inline int stressRunSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("MIREL_STRESS_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 120;
}

class OutsideWriter {
public:
    explicit OutsideWriter(QStringList paths)
        : m_paths(std::move(paths))
        , m_written(m_paths.size())
    {
    }

    void run(const std::atomic<bool>& stop)
    {
        QRandomGenerator random(7);
        for (int serial = 0; !stop; ++serial) {
            const int note = random.bounded(int(m_paths.size()));
            const QString line = QStringLiteral("o%1-%2\n").arg(note).arg(serial);
            const bool landed = serial % 2 == 0 ? replace(m_paths[note], line) : inPlace(m_paths[note], line);
            if (landed) {
                std::lock_guard lock(m_mutex);
                m_written[note].append(line);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(random.bounded(1, 6)));
        }
    }

    QStringList written(int note) const
    {
        std::lock_guard lock(m_mutex);
        return m_written[note];
    }

private:
    static bool replace(const QString& path, const QString& line)
    {
        const NoteFileReadResult read = NoteFileCodec::read(path);
        if (!read.note)
            return false;
        NoteSaveRequest request;
        request.path = path;
        request.text = read.note->text + line;
        request.knownTexts = {read.note->text};
        request.kind = NoteSaveRequest::Kind::immediate;
        return NoteSaveJob::run(request).status == NoteSaveOutcome::Status::written;
    }

    // Truncates, then writes: for a moment the file is empty, as with many
    // editors. The write counts if the file it went into is still the note.
    static bool inPlace(const QString& path, const QString& line)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return false;
        QFile file;
        file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle);
        const QByteArray before = file.readAll();
        const QByteArray after = before + line.toUtf8();
        bool landed = file.resize(0) && file.seek(0) && file.write(after) == after.size() && file.flush();
        struct stat opened {};
        struct stat named {};
        landed = landed && ::fstat(fd, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
            && opened.st_ino == named.st_ino;
        file.close();
        return landed;
    }

    QStringList m_paths;
    mutable std::mutex m_mutex;
    QList<QStringList> m_written;
};

