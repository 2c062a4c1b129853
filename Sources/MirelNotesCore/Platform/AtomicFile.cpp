/*
 * Runs the steps of a StagedFile as one call with one result: stage the bytes, then move them to
 * the path, replacing what is there in write() and refusing to in createNew(). A staging failure
 * keeps its own code, while a failed move becomes RenameError unless the target was taken.
 */
#include "AtomicFile.h"

#include "StagedFile.h"

#include <QFileInfo>

namespace AtomicFile {

std::optional<Failure> write(const QString& path, const QByteArray& bytes)
{
    StagedFile staged(path);
    if (const std::optional<StagedFile::Failure> failure = staged.write(bytes))
        return Failure{failure->code, failure->reason};
    const StagedFile::Move move = staged.replaceTarget();
    if (move.status == StagedFile::MoveStatus::moved)
        return std::nullopt;
    return Failure{QFileDevice::RenameError, move.reason};
}

std::optional<Failure> createNew(const QString& path, const QByteArray& bytes)
{
    const QString taken = QStringLiteral("%1 already exists").arg(path);
    // The staged file would follow a link (even a dangling one) to its target.
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, hence the second test.
    if (info.exists() || info.isSymLink())
        return Failure{QFileDevice::OpenError, taken, true};
    StagedFile staged(path);
    if (const std::optional<StagedFile::Failure> failure = staged.write(bytes))
        return Failure{failure->code, failure->reason};
    StagedFile::Move move = staged.createTarget();
    if (move.status == StagedFile::MoveStatus::unsupported)
        move = staged.keepAs(path); // a hard link never replaces either
    if (move.status == StagedFile::MoveStatus::moved)
        return std::nullopt;
    // Something took the path after the check above; callers get the same failure either way.
    if (move.status == StagedFile::MoveStatus::targetExists)
        return Failure{QFileDevice::OpenError, taken, true};
    return Failure{QFileDevice::RenameError, move.reason};
}

} // namespace AtomicFile
