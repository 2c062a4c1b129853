/*
 * Checks how a workspace record is created, written to JSON and read back. Reading yields either a
 * value or an error text, so tests assert that the value exists before using it. Missing and null
 * fields take defaults, but a field of the wrong type makes the whole record unreadable. Colour
 * numbers are clamped only when a default workspace is made; JSON keeps them as they are.
 */
#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Lower case on purpose of contrast: toJson writes ids in upper case, and reading has to accept
// both forms.
const QUuid workspaceId = QUuid::fromString(QStringLiteral("0a4e1b2c-3d5f-4a6b-8c7d-9e0f1a2b3c4d"));
const QUuid treeId = QUuid::fromString(QStringLiteral("6f1c2a9e-0b7d-4c55-9e1a-3d2f8b7c6a10"));

// Malformed JSON becomes an empty object here, so a typo in a test's text shows up as an error
// about the missing "id", not as a parse error.
RecordJsonResult<WorkspaceConfig> read(const QByteArray& json)
{
    return WorkspaceConfig::fromJson(QJsonDocument::fromJson(json).object());
}

TEST(WorkspaceConfig, MakeDefaultClampsTheColourAndShowsTheFirstFive)
{
    struct Case {
        qsizetype index;
        qint64 colorIndex;
        bool isVisible;
    };
    // Colours stop at 19, so index 25 gives 19 and index -3 gives 0. Visibility follows the
    // unclamped index: 4 is the last one shown, and negative ones are shown too.
    const QList<Case> cases{{0, 0, true},  {1, 1, true},    {4, 4, true},  {5, 5, false},
                            {19, 19, false}, {25, 19, false}, {-3, 0, true}};
    QSet<QUuid> ids;
    for (const Case& c : cases) {
        const WorkspaceConfig workspace = WorkspaceConfig::makeDefault(c.index);
        EXPECT_EQ(workspace.colorIndex, c.colorIndex) << c.index;
        EXPECT_EQ(workspace.isVisible, c.isVisible) << c.index;
        EXPECT_TRUE(workspace.isActive);
        EXPECT_TRUE(workspace.name.isEmpty());
        EXPECT_FALSE(workspace.fileTreeID || workspace.homePage);
        EXPECT_TRUE(workspace.starredPaths.isEmpty());
        EXPECT_FALSE(workspace.id.isNull());
        ids.insert(workspace.id);
    }
    // A set drops duplicates, so equal sizes prove that each call made a new id.
    EXPECT_EQ(ids.size(), cases.size());
}

TEST(WorkspaceConfig, JsonRoundTripWritesOptionalKeysOnlyWhenPresent)
{
    // 37 and, below, -2 lie outside the 0 to 19 that makeDefault produces; the round trip must
    // return them unchanged.
    const WorkspaceConfig full{workspaceId, QStringLiteral("Work \u2603"), 37, treeId,
                               QStringLiteral("mirelview://board"), {QStringLiteral("/a/b.md"), QStringLiteral("/a/c.md")},
                               false, false};
    const WorkspaceConfig bare{workspaceId, QString(), -2, std::nullopt, std::nullopt, {}, true, true};
    for (const WorkspaceConfig& workspace : {full, bare}) {
        const QJsonObject json = workspace.toJson();
        EXPECT_EQ(json.contains(u"fileTreeID"), workspace.fileTreeID.has_value());
        EXPECT_EQ(json.contains(u"homePage"), workspace.homePage.has_value());
        // The list is written even when empty, unlike the two optional keys above.
        EXPECT_TRUE(json.value(u"starredPaths").isArray());
        const RecordJsonResult<WorkspaceConfig> back = WorkspaceConfig::fromJson(json);
        ASSERT_TRUE(back.value.has_value()) << back.error.toStdString();
        EXPECT_EQ(*back.value, workspace);
    }
    // QJsonObject keeps its keys sorted, which makes the exact text predictable. The id appears in
    // upper case and without braces.
    EXPECT_EQ(QJsonDocument(bare.toJson()).toJson(QJsonDocument::Compact),
              QByteArray(R"({"colorIndex":-2,"id":"0A4E1B2C-3D5F-4A6B-8C7D-9E0F1A2B3C4D","isActive":true,)"
                         R"("isVisible":true,"name":"","starredPaths":[]})"));
    EXPECT_EQ(full.toJson().value(u"fileTreeID").toString(), u"6F1C2A9E-0B7D-4C55-9E1A-3D2F8B7C6A10");
}

TEST(WorkspaceConfig, MissingOrNullKeysTakeTheirDefaults)
{
    // "color" is not a key of the record and is ignored. A null counts as a missing key for each
    // field given here, though "id" itself is required.
    const RecordJsonResult<WorkspaceConfig> result = read(R"({"id":"0a4e1b2c-3d5f-4a6b-8c7d-9e0f1a2b3c4d",
        "name":null,"fileTreeID":null,"homePage":null,"starredPaths":null,"isVisible":null,"color":"red"})");
    ASSERT_TRUE(result.value.has_value()) << result.error.toStdString();
    const WorkspaceConfig expected{workspaceId, QString(), 0, std::nullopt, std::nullopt, {}, true, true};
    EXPECT_EQ(*result.value, expected);
}

TEST(WorkspaceConfig, IdsAreReadInEitherCaseAndNumbersKeptAsStored)
{
    const RecordJsonResult<WorkspaceConfig> result = read(R"({"id":"0A4E1B2C-3D5F-4A6B-8C7D-9E0F1A2B3C4D",
        "fileTreeID":"6f1c2a9e-0b7d-4c55-9e1a-3d2f8b7c6a10","colorIndex":37})");
    ASSERT_TRUE(result.value.has_value()) << result.error.toStdString();
    EXPECT_EQ(result.value->id, workspaceId);
    EXPECT_EQ(result.value->fileTreeID, treeId);
    EXPECT_EQ(result.value->colorIndex, 37);

    struct Case {
        const char* colorIndex;
        qint64 expected;
    };
    // 9007199254740993 is 2^53 + 1, which would turn into 9007199254740992 on the way through a
    // double. "3.0" is accepted because its value is whole, whatever its spelling.
    for (const Case& c : {Case{"9007199254740993", 9007199254740993}, Case{"-9223372036854775808", INT64_MIN},
                          Case{"3.0", 3}, Case{"-0", 0}}) {
        // Built as text so that the number reaches the parser exactly as spelt; a QJsonValue made
        // from 3.0 would lose that.
        const QByteArray json = QByteArray(R"({"id":"0a4e1b2c-3d5f-4a6b-8c7d-9e0f1a2b3c4d","colorIndex":)") +
                                c.colorIndex + '}';
        const RecordJsonResult<WorkspaceConfig> number = read(json);
        ASSERT_TRUE(number.value.has_value()) << c.colorIndex;
        EXPECT_EQ(number.value->colorIndex, c.expected) << c.colorIndex;
    }
}

TEST(WorkspaceConfig, UnreadableRecordsSayWhy)
{
    struct Case {
        // The inside of a JSON object; the loop adds the braces.
        const char* fields;
        // The error must start with the quoted name of the key at fault, which tells apart a right
        // refusal from one made for another reason.
        const char* errorKey;
    };
    const QList<Case> cases{
        {R"("name":"x")", "\"id\""},
        {R"("id":"0a4e1b2c-3d5f-4a6b-8c7d-9e0f1a2b3c4","name":"x")", "\"id\""},
        {R"("id":"0a4e1b2c-3d5f-4a6b-8c7d-9e0f1a2b3c4d","fileTreeID":"tree")", "\"fileTreeID\""},
        {R"("id":"0a4e1b2c-3d5f-4a6b-8c7d-9e0f1a2b3c4d","fileTreeID":7)", "\"fileTreeID\""},
        {R"("id":"0a4e1b2c-3d5f-4a6b-8c7d-9e0f1a2b3c4d","name":["x"])", "\"name\""},
        {R"("id":"0a4e1b2c-3d5f-4a6b-8c7d-9e0f1a2b3c4d","colorIndex":1.5)", "\"colorIndex\""},
        {R"("id":"0a4e1b2c-3d5f-4a6b-8c7d-9e0f1a2b3c4d","colorIndex":"3")", "\"colorIndex\""},
        {R"("id":"0a4e1b2c-3d5f-4a6b-8c7d-9e0f1a2b3c4d","colorIndex":1e30)", "\"colorIndex\""},
        {R"("id":"0a4e1b2c-3d5f-4a6b-8c7d-9e0f1a2b3c4d","homePage":{})", "\"homePage\""},
        {R"("id":"0a4e1b2c-3d5f-4a6b-8c7d-9e0f1a2b3c4d","starredPaths":"/a.md")", "\"starredPaths\""},
        {R"("id":"0a4e1b2c-3d5f-4a6b-8c7d-9e0f1a2b3c4d","starredPaths":["/a.md",null])", "\"starredPaths\""},
        {R"("id":"0a4e1b2c-3d5f-4a6b-8c7d-9e0f1a2b3c4d","isVisible":"true")", "\"isVisible\""},
        {R"("id":"0a4e1b2c-3d5f-4a6b-8c7d-9e0f1a2b3c4d","isActive":0)", "\"isActive\""},
    };
    for (const Case& c : cases) {
        const RecordJsonResult<WorkspaceConfig> result = read(QByteArray("{") + c.fields + '}');
        EXPECT_FALSE(result.value.has_value()) << c.fields;
        EXPECT_TRUE(result.error.startsWith(QLatin1String(c.errorKey))) << result.error.toStdString();
    }
}

} // namespace
