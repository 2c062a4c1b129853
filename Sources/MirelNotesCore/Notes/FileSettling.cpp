#include "FileSettling.h"

#include "NoteSaveJob.h"

#include <QDateTime>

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

} // namespace FileSettling
