#pragma once

#include <QString>

// The one content hash of the application: SHA-256 of a text's UTF-8 bytes,
// written as 64 lower-case hexadecimal digits. The history keys, the navigator's
// change tracking and the seed fingerprints all compare these strings, so every
// caller must produce them the same way.
namespace ContentHash {

QString sha256(const QString& text);

} // namespace ContentHash
