#include "AtomicFile.h"

#include <QSaveFile>

namespace AtomicFile {

std::optional<Failure> write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit())
        return std::nullopt;
    const QFileDevice::FileError code = file.error() == QFileDevice::NoError ? QFileDevice::WriteError : file.error();
    return Failure{code, file.errorString()};
}

} // namespace AtomicFile
