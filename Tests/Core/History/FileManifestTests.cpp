/*
 * Checks the JSON form of a note's manifest and the time arithmetic of its snapshots. Decoding is
 * all or nothing: one absent or wrongly typed member, even deep in a snapshot, gives no manifest
 * at all. Encoding has to be compact and lossless, which is shown by decoding the result again and
 * comparing whole values. Snapshot times count seconds from the start of 2001 in UTC, not from the
 * Unix epoch.
 */
#include "MirelNotesCore/History/FileManifest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Shared by the decoding and the round-trip test; the fraction in the timestamp is there to show
// that it survives both ways.
const QByteArray wellFormed = R"({"fileUUID":"6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F","currentPath":"sub/note.md",)"
                              R"("snapshots":[{"id":"A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D","timestamp":797000000.123456,)"
                              R"("filename":"1775140400.md","byteSize":2,"trigger":"save"}]})";

TEST(FileManifest, DecodesEveryMember)
{
    const std::optional<FileManifest> manifest = FileManifest::decode(wellFormed);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->fileUUID, "6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F");
    EXPECT_EQ(manifest->currentPath, "sub/note.md");
    ASSERT_EQ(manifest->snapshots.size(), 1);
    EXPECT_EQ(manifest->snapshots[0], (Snapshot{"A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D", 797000000.123456,
                                                "1775140400.md", 2, "save"}));
    // Empty text and an empty list are valid values; only absence or a wrong type is refused.
    EXPECT_TRUE(FileManifest::decode(R"({"fileUUID":"x","currentPath":"","snapshots":[]})"));
}

TEST(FileManifest, AnyMissingOrMistypedMemberMakesItUnreadable)
{
    // Puts one snapshot into an otherwise valid manifest, so that a refusal can only come from the
    // snapshot.
    const auto withSnapshot = [](const char* snapshot) {
        return QByteArray(R"({"fileUUID":"F","currentPath":"p","snapshots":[)") + snapshot + "]}";
    };
    // Some rows pass a plain type check and still have to fail: 1e13, 2.5 and 1e300 are all JSON
    // numbers, but no usable date or whole byte size.
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"not JSON", "{\"fileUUID\":"},
        {"an array", "[]"},
        {"empty", ""},
        {"no fileUUID", R"({"currentPath":"p","snapshots":[]})"},
        {"numeric fileUUID", R"({"fileUUID":1,"currentPath":"p","snapshots":[]})"},
        {"null currentPath", R"({"fileUUID":"F","currentPath":null,"snapshots":[]})"},
        {"snapshots as object", R"({"fileUUID":"F","currentPath":"p","snapshots":{}})"},
        {"snapshot not an object", withSnapshot("3")},
        {"numeric id", withSnapshot(R"({"id":1,"timestamp":1,"filename":"1.md","byteSize":1,"trigger":"save"})")},
        {"timestamp as text", withSnapshot(R"({"id":"I","timestamp":"1","filename":"1.md","byteSize":1,"trigger":"save"})")},
        {"timestamp beyond any date", withSnapshot(R"({"id":"I","timestamp":1e13,"filename":"1.md","byteSize":1,"trigger":"save"})")},
        {"no filename", withSnapshot(R"({"id":"I","timestamp":1,"byteSize":1,"trigger":"save"})")},
        {"fractional byteSize", withSnapshot(R"({"id":"I","timestamp":1,"filename":"1.md","byteSize":2.5,"trigger":"save"})")},
        {"byteSize as text", withSnapshot(R"({"id":"I","timestamp":1,"filename":"1.md","byteSize":"2","trigger":"save"})")},
        {"byteSize too large", withSnapshot(R"({"id":"I","timestamp":1,"filename":"1.md","byteSize":1e300,"trigger":"save"})")},
        {"no trigger", withSnapshot(R"({"id":"I","timestamp":1,"filename":"1.md","byteSize":1})")},
    };
    for (const auto& [name, json] : cases)
        EXPECT_FALSE(FileManifest::decode(json)) << name;
}

TEST(FileManifest, EncodesCompactlyAndReadsBackItself)
{
    const FileManifest manifest = *FileManifest::decode(wellFormed);
    const QByteArray encoded = manifest.encoded();
    // None of the values holds a blank or line feed, so either one could only come from
    // formatting.
    EXPECT_FALSE(encoded.contains('\n'));
    EXPECT_FALSE(encoded.contains(' '));
    EXPECT_TRUE(encoded.contains(R"("byteSize":2)"));
    EXPECT_TRUE(encoded.contains(R"("timestamp":797000000.123456)"));
    EXPECT_EQ(FileManifest::decode(encoded), manifest);
}

TEST(Snapshot, TimesAndFileNameStem)
{
    // 2026-04-02T14:30:00.250Z is 1,775,140,200.25 Unix seconds.
    const QDateTime moment = QDateTime::fromString("2026-04-02T14:30:00.250Z", Qt::ISODate);
    const Snapshot snapshot{"I", Snapshot::timestampOf(moment), "", 0, ""};
    // 978,307,200 is the Unix time of 2001-01-01T00:00:00Z, so the stored value is 796,833,000.25.
    EXPECT_DOUBLE_EQ(snapshot.timestamp, 1'775'140'200.25 - 978'307'200);
    // unixSeconds() gives whole seconds without the .25, while date() keeps the milliseconds and
    // returns the same moment.
    EXPECT_EQ(snapshot.unixSeconds(), 1'775'140'200);
    EXPECT_EQ(snapshot.date(), moment);
}

} // namespace
