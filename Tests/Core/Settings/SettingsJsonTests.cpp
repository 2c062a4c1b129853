/*
 * Feeds stored JSON, whole and damaged, to the settings decoders and checks how much survives. A
 * decoder result carries the value plus flags: absent for a missing key, incomplete when something
 * could not be read as stored. Damage is contained at the smallest level: a bad field takes its
 * default, a bad entry is dropped, and only an unreadable whole gives an empty list. Unreadable
 * shortcut bindings are kept aside so that encoding can write them back. The last test goes
 * through the shared log and has to drain and clear it before decoding.
 */
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Settings/SettingsJson.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Upper case here, but the checks compare parsed QUuid values, for which letter case does not
// matter.
const QString firstId = QStringLiteral("0A4E1B2C-3D5F-4A6B-8C7D-9E0F1A2B3C4D");
const QString secondId = QStringLiteral("6F1C2A9E-0B7D-4C55-9E1A-3D2F8B7C6A10");

// Wraps the JSON as bytes, the form the decoders accept. The same JSON held as a QString is
// refused, which some tests below rely on.
QVariant data(const char* json)
{
    return QByteArray(json);
}

QByteArray json(const QString& text)
{
    return text.toUtf8();
}

} // namespace

TEST(SettingsJson, AbsentKeyIsEmptyAndComplete)
{
    // An invalid variant stands for a key that was never stored; that counts as absent but not as
    // a loss.
    const auto trees = SettingsJson::decodeFileTrees(QVariant(), QStringLiteral("fileTrees"));
    EXPECT_TRUE(trees.absent);
    EXPECT_FALSE(trees.incomplete);
    EXPECT_TRUE(trees.value.isEmpty());
}

TEST(SettingsJson, WholeValueThatCannotBeReadIsIncomplete)
{
    // In order: JSON cut off midway, text instead of bytes, a number, an object where a list is
    // needed, and bytes that hold only a number.
    const std::vector<QVariant> stored{data("[{\"id\":"), QStringLiteral("[]"), QVariant::fromValue(qint64(3)),
                                       data("{\"id\":\"x\"}"), data("12")};
    for (const QVariant& value : stored) {
        SCOPED_TRACE(value.toString().toStdString());
        const auto workspaces = SettingsJson::decodeWorkspaces(value, QStringLiteral("workspaces"));
        EXPECT_FALSE(workspaces.absent);
        EXPECT_TRUE(workspaces.incomplete);
        EXPECT_TRUE(workspaces.value.isEmpty());
    }
}

TEST(SettingsJson, OneBadWorkspaceCostsOnlyItself)
{
    // Entry 1 has no id, entry 2 an id that is no UUID, entry 3 a string; entry 4
    // has ill-typed optional fields, which take their defaults.
    const QString stored =
        QStringLiteral(R"([{"id":"%1","name":"Work","colorIndex":3},)"
                       R"({"name":"no id"},{"id":"not-a-uuid"},"text",)"
                       R"({"id":"%2","name":7,"colorIndex":"red","isVisible":false,"starredPaths":[1]}])")
            .arg(firstId, secondId);
    const auto decoded = SettingsJson::decodeWorkspaces(json(stored), QStringLiteral("workspaces"));
    EXPECT_TRUE(decoded.incomplete);
    // Stops the test on a wrong count, because the lines below index both entries.
    ASSERT_EQ(decoded.value.size(), 2);
    EXPECT_EQ(decoded.value[0].name, u"Work");
    EXPECT_EQ(decoded.value[0].colorIndex, 3);
    // The fifth stored entry, now second because the three before it were dropped. Its ill-typed
    // name, colour and paths are replaced one by one, whereas WorkspaceConfig::fromJson would
    // refuse the whole record.
    const WorkspaceConfig& repaired = decoded.value[1];
    EXPECT_EQ(repaired.id, QUuid::fromString(secondId));
    EXPECT_EQ(repaired.name, QString());
    EXPECT_EQ(repaired.colorIndex, 0);
    EXPECT_TRUE(repaired.starredPaths.isEmpty());
    EXPECT_FALSE(repaired.isVisible); // a well-typed field is kept
}

TEST(SettingsJson, TreesNeedIdAndRootPath)
{
    // The first entry lacks a rootPath and the second an id, so both go. The third has both and
    // survives with its ill-typed label left unset.
    const QString stored = QStringLiteral(R"([{"id":"%1"},{"rootPath":"/b"},)"
                                          R"({"id":"%2","rootPath":"/c","label":5,"slug":"kept"}])")
                               .arg(firstId, secondId);
    const auto decoded = SettingsJson::decodeFileTrees(json(stored), QStringLiteral("fileTrees"));
    EXPECT_TRUE(decoded.incomplete);
    ASSERT_EQ(decoded.value.size(), 1);
    EXPECT_EQ(decoded.value[0].rootPath, u"/c");
    EXPECT_FALSE(decoded.value[0].label);
    EXPECT_EQ(decoded.value[0].slug, u"kept");
}

TEST(SettingsJson, ReadableListIsComplete)
{
    const QString stored = QStringLiteral(R"([{"id":"%1","rootPath":"/a"}])").arg(firstId);
    const auto decoded = SettingsJson::decodeFileTrees(json(stored), QStringLiteral("fileTrees"));
    EXPECT_FALSE(decoded.incomplete);
    ASSERT_EQ(decoded.value.size(), 1);
    // The stored entry has no slug, yet the decoded tree has one, and filling it in does not make
    // the list incomplete.
    EXPECT_FALSE(decoded.value[0].slug.isEmpty());
}

TEST(SettingsJson, UnreadableBindingsAreKeptRawAndWrittenBack)
{
    const auto decoded = SettingsJson::decodeShortcuts(
        data(R"({"bold":{"keyCode":11,"modifiers":1048576},"italic":{"keyCode":34},)"
             R"("strike":{"keyCode":"x","modifiers":0},"future":{"keyCode":1,"modifiers":2,"isEnabled":"no"}})"),
        QStringLiteral("editorShortcuts"));
    EXPECT_TRUE(decoded.incomplete);
    EXPECT_EQ(decoded.value.overrides.size(), 2);
    // 1048576 is 0x100000. The entry has no isEnabled, which reads as true.
    EXPECT_EQ(decoded.value.overrides.value(QStringLiteral("bold")), (KeyBinding{11, 0x100000, true}));
    // An ill-typed isEnabled also reads as true; it does not send the binding to the undecodable
    // ones.
    EXPECT_EQ(decoded.value.overrides.value(QStringLiteral("future")), (KeyBinding{1, 2, true}));
    // "italic" has no modifiers and "strike" has text for its key code; neither field has a
    // default, so the entries are kept as raw JSON.
    EXPECT_EQ(decoded.value.undecodable.keys(), (QStringList{QStringLiteral("italic"), QStringLiteral("strike")}));

    // Both parts must be passed: encoding the overrides alone would lose the user's unreadable
    // bindings at the next save.
    const QByteArray written = SettingsJson::encode(decoded.value.overrides, decoded.value.undecodable);
    const QJsonObject object = QJsonDocument::fromJson(written).object();
    EXPECT_EQ(object.value(u"italic"), decoded.value.undecodable.value(u"italic"));
    EXPECT_EQ(object.value(u"strike"), decoded.value.undecodable.value(u"strike"));
    EXPECT_EQ(object.value(u"bold").toObject().value(u"keyCode").toInt(), 11);
}

TEST(SettingsJson, ManualOrdersDropEntriesThatAreNoListOfNames)
{
    const auto decoded = SettingsJson::decodeManualOrders(data(R"({"/a":["x","y"],"/b":"x","/c":["x",2]})"),
                                                          QStringLiteral("manualOrders"));
    EXPECT_TRUE(decoded.incomplete);
    // One number in the list for "/c" costs the whole entry; it is not shortened to ["x"].
    EXPECT_EQ(decoded.value, (ManualOrders{{QStringLiteral("/a"), {QStringLiteral("x"), QStringLiteral("y")}}}));
    EXPECT_EQ(SettingsJson::encode(decoded.value), QByteArray(R"({"/a":["x","y"]})"));
}

TEST(SettingsJson, AdaptiveColorReadsOnlyFromData)
{
    const AdaptiveColor color(PaletteColor::rgba(0.1, 0.2, 0.3, 1), std::nullopt, true, true, ColorRole::foreground);
    EXPECT_EQ(SettingsJson::decodeAdaptiveColor(SettingsJson::encode(color)), color);
    // The very bytes that decoded above, now as text: the type of the stored value decides, not
    // its content.
    EXPECT_FALSE(SettingsJson::decodeAdaptiveColor(QString::fromUtf8(SettingsJson::encode(color))));
    EXPECT_FALSE(SettingsJson::decodeAdaptiveColor(data("{\"dark\":1}")));
}

namespace {

// The log lines about one setting, once the queued appends have landed.
QStringList loggedAbout(const QString& key)
{
    QCoreApplication::processEvents();
    QStringList lines;
    for (const LogEntry& entry : LogStore::shared().entries()) {
        // Matches on the quoted key at the start of the message, so lines about other settings are
        // not counted.
        if (entry.message.startsWith(QStringLiteral("Setting \"%1\"").arg(key)))
            lines.append(entry.message);
    }
    return lines;
}

// Joins the copies with commas but adds no brackets: "12" three times gives 12,12,12, and the
// caller makes it a list.
QByteArray repeated(const char* entry, int count)
{
    QByteArrayList entries;
    for (int i = 0; i < count; ++i)
        entries.append(entry);
    return entries.join(',');
}

} // namespace

// Thousands of unreadable entries must not flood the log at every start:
// each setting gets one line with the count and the first few.
TEST(SettingsJson, UnreadableEntriesAreLoggedInOneLine)
{
    constexpr int count = 2000;
    const QString key = QStringLiteral("fileTrees");
    // Entries can fail in two ways, by not being objects or by lacking a required field, and both
    // must end up in the same single line.
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"not objects", "[" + repeated("12", count) + "]"},
        {"no root path", "[" + repeated(R"({"id":"0A4E1B2C-3D5F-4A6B-8C7D-9E0F1A2B3C4D"})", count) + "]"},
    };
    for (const auto& [name, stored] : cases) {
        SCOPED_TRACE(name);
        // Drain first, then clear. In the other order, lines still queued from earlier decoding
        // would land after the clear and be counted below.
        QCoreApplication::processEvents();
        LogStore::shared().clear();
        const auto trees = SettingsJson::decodeFileTrees(QVariant(stored), key);
        EXPECT_TRUE(trees.incomplete);
        EXPECT_TRUE(trees.value.isEmpty());
        const QStringList lines = loggedAbout(key);
        // Prints at most three lines on failure, so a regression does not flood the test output
        // with thousands.
        ASSERT_EQ(lines.size(), 1) << lines.mid(0, 3).join(u'\n').toStdString();
        EXPECT_TRUE(lines.first().contains(QString::number(count))) << lines.first().toStdString();
        EXPECT_TRUE(lines.first().contains(QStringLiteral("entry 0"))) << lines.first().toStdString();
        // Entries count from 0, so the last is "entry 1999"; finding it would mean the line lists
        // far more than the first few.
        EXPECT_FALSE(lines.first().contains(QStringLiteral("entry %1").arg(count - 1))) << lines.first().toStdString();
    }
}
