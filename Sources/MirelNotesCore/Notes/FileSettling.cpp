#include "FileSettling.h"

#include "NoteSaveJob.h"

#include <QThread>

namespace FileSettling {

std::optional<std::chrono::milliseconds> timeToSettle(const QString& path, const NoteFileReadResult& read,
                                                      const QString& base, std::chrono::milliseconds settleDelay)
{
    const std::optional<QDateTime> date = NoteSaveJob::fileModDate(path);
    if (!date)
        return std::nullopt;
    if (read.note && read.note->text.isEmpty() && !base.isEmpty())
        return settleDelay;
    const qint64 age = date->msecsTo(QDateTime::currentDateTimeUtc());
    const qint64 settle = settleDelay.count();
    if (age < 0 || age >= settle)
        return std::nullopt;
    return std::chrono::milliseconds(settle - age + 1);
}

SettledRead readSettled(const QString& path, const std::function<NoteFileReadResult(const QString&)>& read,
                        const QStringList& known, const QString& base, std::chrono::milliseconds settleDelay,
                        int waits)
{
    SettledRead settled{{}, NoteSaveJob::fileModDate(path), NoteSaveJob::fileStamp(path)};
    settled.read = read(path);
    for (int wait = 0; wait < waits; ++wait) {
        if (settled.read.note && known.contains(settled.read.note->text))
            break;
        const std::optional<std::chrono::milliseconds> settle = timeToSettle(path, settled.read, base, settleDelay);
        if (!settle)
            break;
        QThread::msleep(quint64(settle->count()));
        settled.modDate = NoteSaveJob::fileModDate(path);
        settled.stamp = NoteSaveJob::fileStamp(path);
        settled.read = read(path);
    }
    return settled;
}

} // namespace FileSettling
