#include "FileContentBindingSupport.h"

#include <QDateTime>
#include <QFileInfo>
#include <QThread>

#include <atomic>

namespace FileContentBindingSupport {

quint64 nextGeneration()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

// A date in the future (a copy that kept its date, another clock) counts as settled.
NoteFileReadResult readSettled(const QString& path, const QStringList& known)
{
    NoteFileReadResult read = NoteFileCodec::read(path);
    for (int wait = 0; wait < settleWaitLimit; ++wait) {
        if (read.note && known.contains(read.note->text))
            break;
        const QDateTime date = QFileInfo(path).lastModified();
        if (!date.isValid())
            break;
        const qint64 age = date.msecsTo(QDateTime::currentDateTimeUtc());
        if (age < 0 || age >= settleDelay.count())
            break;
        QThread::msleep(quint64(settleDelay.count() - age + 1));
        read = NoteFileCodec::read(path);
    }
    return read;
}

} // namespace FileContentBindingSupport
