#include "FileContentBindingSupport.h"

#include "FileSettling.h"

#include <QThread>

#include <atomic>

namespace FileContentBindingSupport {

quint64 nextGeneration()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

NoteFileReadResult readSettled(const QString& path, const QStringList& known, const QString& base)
{
    NoteFileReadResult read = NoteFileCodec::read(path);
    for (int wait = 0; wait < FileSettling::waitLimit; ++wait) {
        if (read.note && known.contains(read.note->text))
            break;
        const std::optional<std::chrono::milliseconds> settle = FileSettling::timeToSettle(path, read, base, settleDelay);
        if (!settle)
            break;
        QThread::msleep(quint64(settle->count()));
        read = NoteFileCodec::read(path);
    }
    return read;
}

} // namespace FileContentBindingSupport
