/*
 * Checks the JSON form of the path map: decoding takes an object whose values are all texts and
 * gives nothing otherwise, and encoding stays on one line.
 */
#include "MirelNotesCore/History/RevisionPathMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RevisionPathMap, DecodesOnlyObjectsOfTexts)
{
    using Map = QMap<QString, QString>;
    // An empty map differs from no result: "{}" is a valid map without entries, while empty bytes
    // are not JSON.
    const std::vector<std::pair<QByteArray, std::optional<Map>>> cases{
        {R"({"sub/note.md":"ID1","/elsewhere/x.md":"ID2"})", Map{{"sub/note.md", "ID1"}, {"/elsewhere/x.md", "ID2"}}},
        {"{}", Map{}},
        {R"({"a.md":"ID1","b.md":2})", std::nullopt},
        {R"({"a.md":null})", std::nullopt},
        {R"(["a.md","ID1"])", std::nullopt},
        {"{\"a.md\":", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(RevisionPathMap::decode(json), expected) << json.toStdString();
}

TEST(RevisionPathMap, EncodesCompactly)
{
    EXPECT_EQ(RevisionPathMap::encode({}), "{}");
    // The accented letter and the quotes must survive escaping on the way out and back.
    const QMap<QString, QString> map{{"sub/caf\u00e9.md", "ID1"}, {"b \"q\".md", "ID2"}};
    EXPECT_EQ(RevisionPathMap::decode(RevisionPathMap::encode(map)), map);
    EXPECT_FALSE(RevisionPathMap::encode(map).contains('\n'));
}

} // namespace
