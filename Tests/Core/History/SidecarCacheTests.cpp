/*
 * Checks that the cache survives encoding to JSON bytes and decoding again, and that decoding
 * gives no value at all for malformed input. A single bad revision entry is enough to reject the
 * whole cache, rather than being dropped from it.
 */
#include "MirelNotesCore/History/SidecarCache.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

TEST(SidecarCache, RoundTripsCompactly)
{
    SidecarCache cache;
    cache.headSHA = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    const QString key = QStringLiteral("workspaces/ab12/Notes/Plan.md");
    // The list order must survive, so "b" is expected first again. The date's .25 is exact in
    // binary, which lets the test compare doubles with plain equality.
    cache.revisions.insert(key, {NoteRevision{QStringLiteral("b"), key, 762517230.25, QStringLiteral("second")},
                                 NoteRevision{QStringLiteral("a"), key, 762517200.0, QStringLiteral("first")}});
    // A key with no revisions is still an entry: the decoded map must have size 2.
    cache.revisions.insert(QStringLiteral("empty.md"), {});
    const QByteArray bytes = cache.encode();
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_EQ(QJsonDocument::fromJson(bytes).object().keys(),
              (QStringList{QStringLiteral("headSHA"), QStringLiteral("revisions")}));
    const std::optional<SidecarCache> decoded = SidecarCache::decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->headSHA, cache.headSHA);
    ASSERT_EQ(decoded->revisions.size(), 2);
    const QList<NoteRevision> list = decoded->revisions.value(key);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, QStringLiteral("b"));
    EXPECT_EQ(list[0].date, 762517230.25);
    EXPECT_EQ(list[1].summary, QStringLiteral("first"));
}

TEST(SidecarCache, RejectsDamagedOrHostileFiles)
{
    const char* cases[] = {
        "",
        "{",
        "[]",
        "null",
        R"({"revisions":{}})",
        R"({"headSHA":"abc"})",
        R"({"headSHA":1,"revisions":{}})",
        R"({"headSHA":"abc","revisions":[]})",
        R"({"headSHA":"abc","revisions":{"a.md":{}}})",
        R"({"headSHA":"abc","revisions":{"a.md":[1]}})",
        R"({"headSHA":"abc","revisions":{"a.md":[{"id":"x","fileKey":"a.md","date":"today","summary":""}]}})",
        R"({"headSHA":"abc","revisions":{"a.md":[{"id":"x","fileKey":"a.md","date":1}]}})",
        "{\"headSHA\":\"abc\",\"revisions\":{}}\xff",
    };
    for (const char* json : cases)
        EXPECT_FALSE(SidecarCache::decode(QByteArray(json))) << json;
    // The counterpart to the failures above: an empty revisions object is valid, so those rows
    // fail for their defects and not for being small.
    EXPECT_TRUE(SidecarCache::decode(QByteArray(R"({"headSHA":"abc","revisions":{}})")));
}

} // namespace
