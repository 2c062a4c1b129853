/*
 * Hashes the UTF-8 bytes rather than QString's UTF-16 units, so byte order never matters.
 */
#include "ContentHash.h"

#include <QCryptographicHash>

namespace ContentHash {

QString sha256(const QString& text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex());
}

} // namespace ContentHash
