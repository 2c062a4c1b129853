#include "AtomicFile.h"

#include "StagedFile.h"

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

} // namespace AtomicFile
