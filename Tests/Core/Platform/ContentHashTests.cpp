/*
 * Compares ContentHash::sha256() with known digests for three texts.
 */
#include "MirelNotesCore/Platform/ContentHash.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Expected digests come from `printf '<text>' | sha256sum`.
TEST(ContentHash, IsLowerCaseHexOfTheUtf8Bytes)
{
    // The last text has characters of two and four UTF-8 bytes and a line break, so hashing its
    // UTF-16 form would give a different digest.
    const std::vector<std::pair<QString, QString>> cases{
        {QString(), QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855")},
        {QStringLiteral("abc"), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")},
        {QStringLiteral("Grüße 🌊\nzwei"),
         QStringLiteral("b2d3b7f34d92121138eb55f05a7e956e943a95c42e4cfdaafc4b0a4493a1984f")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ContentHash::sha256(text), expected) << text.toStdString();
}

} // namespace
