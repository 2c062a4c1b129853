/*
 * Checks that a revision survives being written to JSON text and read back, and that reading is
 * strict: a missing key or a wrong type gives no revision instead of a partly filled one.
 */
#include "MirelNotesCore/History/NoteRevision.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <vector>

namespace {

QJsonObject validJson()
{
    return QJsonObject{{"id", "0123abcd"}, {"fileKey", "workspaces/S/a.md"}, {"date", 123.25}, {"summary", "Save"}};
}

TEST(NoteRevision, JsonTextRoundTripKeepsFractionalSeconds)
{
    // Finer than milliseconds, so a QDateTime in between would lose it.
    const NoteRevision original{"c0ffee", "orphans/abc.md", 789'456'123.123456789, "Update a.md"};
    const QByteArray text = QJsonDocument(original.toJson()).toJson(QJsonDocument::Compact);

    const auto decoded = NoteRevision::fromJson(QJsonDocument::fromJson(text).object());

    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->id, original.id);
    EXPECT_EQ(decoded->fileKey, original.fileKey);
    // Compared exactly, without a tolerance: the JSON text must carry enough digits to give back
    // the same double.
    EXPECT_EQ(decoded->date, original.date);
    EXPECT_EQ(decoded->summary, original.summary);
}

TEST(NoteRevision, WritesExactlyTheFourKeys)
{
    const QJsonObject json = NoteRevision{"i", "k", 1.5, "s"}.toJson();
    // QJsonObject returns its keys sorted, so this list is alphabetical and not in the order of
    // the fields.
    EXPECT_EQ(json.keys(), (QStringList{"date", "fileKey", "id", "summary"}));
    EXPECT_TRUE(json.value("date").isDouble());
}

TEST(NoteRevision, AcceptsAnIntegralDate)
{
    QJsonObject json = validJson();
    // A date without a fraction is still a JSON number, so 42 must be read as 42.0.
    json.insert("date", 42);
    const auto decoded = NoteRevision::fromJson(json);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->date, 42.0);
}

TEST(NoteRevision, RejectsAMissingKeyOrAWrongType)
{
    struct Case {
        const char* key;
        QJsonValue value; // Undefined removes the key
    };
    const std::vector<Case> cases{
        {"id", QJsonValue(QJsonValue::Undefined)},   {"fileKey", QJsonValue(QJsonValue::Undefined)},
        {"date", QJsonValue(QJsonValue::Undefined)}, {"summary", QJsonValue(QJsonValue::Undefined)},
        {"id", QJsonValue(7)},                       {"fileKey", QJsonValue(QJsonArray{})},
        {"date", QJsonValue("123.5")},               {"summary", QJsonValue(QJsonValue::Null)},
        {"date", QJsonValue(QJsonValue::Null)},      {"id", QJsonValue(QJsonObject{})},
    };
    // Proves that the unchanged object is accepted, so each rejection below is due to the one key
    // that was altered.
    ASSERT_TRUE(NoteRevision::fromJson(validJson()).has_value());
    for (const auto& [key, value] : cases) {
        // A fresh copy per case keeps one alteration from leaking into the next.
        QJsonObject json = validJson();
        if (value.isUndefined())
            json.remove(key);
        else
            json.insert(key, value);
        EXPECT_FALSE(NoteRevision::fromJson(json).has_value()) << key;
    }
}

} // namespace
