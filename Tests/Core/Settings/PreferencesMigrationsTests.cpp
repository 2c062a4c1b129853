/*
 * Checks how older settings are turned into file trees, workspaces and the code colour. A test
 * puts legacy keys into the shared store, calls one migration with whatever is already stored in
 * the new form, and looks at the resulting value. For trees and workspaces it also looks at
 * writeBack, the flag returned beside the value. The fixture empties the store before each test,
 * because a leftover key would count as a legacy setting.
 */
#include "MirelNotesCore/Settings/PreferencesMigrations.h"
#include "Support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Gives each test an empty settings store and short ways to fill it and run the workspace
// migration.
class PreferencesMigrationsTest : public ::testing::Test {
protected:
    // Every test opens the suite under the same name, so its contents may outlive a single test.
    std::shared_ptr<UserDefaults> store = UserDefaults::suite(MirelTest::settings(),
                                                              QStringLiteral("migrations.test")).defaults;

    // Without this, a key such as tabGroupOrder set by one test could change the workspaces built
    // in the next.
    void SetUp() override
    {
        for (const QString& key : store->keys())
            store->remove(key);
    }

    // Stores the JSON as bytes, not as text. The type matters: the same JSON stored as a string is
    // not read, as UnreadableLegacyDictionariesFallBack shows.
    void setJson(const QString& key, const char* json) { store->set(key, QByteArray(json)); }

    // Passes an empty stored setting, so the workspaces are built from the legacy keys or the
    // defaults, and such a result must ask to be written back. The check is an EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    QList<WorkspaceConfig> migratedWorkspaces(const QList<FileTreeConfig>& trees = {})
    {
        const auto result = PreferencesMigrations::workspaces({}, trees, *store);
        EXPECT_TRUE(result.writeBack);
        return result.value;
    }

    // Writes the order as a JSON array in bytes, the form in which the migration reads
    // tabGroupOrder.
    void setOrder(const QList<int>& order)
    {
        QJsonArray array;
        for (int entry : order)
            array.append(entry);
        store->set(QStringLiteral("tabGroupOrder"), QJsonDocument(array).toJson(QJsonDocument::Compact));
    }
};

// A built workspace has its original group number as its colour index, so this list shows which
// group ended up at each position.
QList<qint64> colorIndices(const QList<WorkspaceConfig>& workspaces)
{
    QList<qint64> indices;
    for (const WorkspaceConfig& workspace : workspaces)
        indices.append(workspace.colorIndex);
    return indices;
}

QList<qint64> naturalOrder()
{
    QList<qint64> order;
    for (qint64 i = 0; i < 20; ++i)
        order.append(i);
    return order;
}

} // namespace

TEST_F(PreferencesMigrationsTest, StoredTreesAreKeptAndWrittenBack)
{
    const FileTreeConfig tree = FileTreeConfig::make(QUuid::createUuid(), QStringLiteral("/v"), std::nullopt, true, true);
    // A legacy path is present as well, to show that the stored trees win over it.
    store->set(QStringLiteral("vaultPath"), QStringLiteral("/legacy"));
    DecodedSetting<QList<FileTreeConfig>> stored;
    stored.value = {tree};
    const auto result = PreferencesMigrations::fileTrees(stored, *store);
    // Trees ask for writing even when they come back unchanged, unlike stored workspaces, which do
    // not.
    EXPECT_TRUE(result.writeBack);
    EXPECT_EQ(result.value, QList<FileTreeConfig>{tree});
}

TEST_F(PreferencesMigrationsTest, VaultPathBecomesOneTree)
{
    // An empty path is still a text value and also becomes one tree, with an empty root.
    for (const QString& vaultPath : {QStringLiteral("/Users/me/Notes"), QString()}) {
        store->set(QStringLiteral("vaultPath"), vaultPath);
        const auto result = PreferencesMigrations::fileTrees({}, *store);
        EXPECT_TRUE(result.writeBack);
        // Guards the call to first() below, which needs a non-empty list.
        ASSERT_EQ(result.value.size(), 1);
        const FileTreeConfig& tree = result.value.first();
        EXPECT_EQ(tree.rootPath, vaultPath);
        EXPECT_FALSE(tree.label);
        EXPECT_FALSE(tree.autoTrackNewFiles);
        EXPECT_TRUE(tree.isActive);
        EXPECT_FALSE(tree.id.isNull());
        // The slug ends with the last folder in lower case, "-notes" for /Users/me/Notes; the
        // empty path has no folder to take it from.
        EXPECT_EQ(tree.slug.endsWith(QStringLiteral("-notes")), !vaultPath.isEmpty());
    }
}

TEST_F(PreferencesMigrationsTest, NoTreesWithoutAVaultPathText)
{
    EXPECT_FALSE(PreferencesMigrations::fileTrees({}, *store).writeBack);
    // A number is not converted to the path "4"; it counts as no path at all.
    store->set(QStringLiteral("vaultPath"), QVariant::fromValue(qint64(4)));
    const auto result = PreferencesMigrations::fileTrees({}, *store);
    EXPECT_FALSE(result.writeBack);
    EXPECT_TRUE(result.value.isEmpty());
}

TEST_F(PreferencesMigrationsTest, StoredWorkspacesAreKeptWithoutWriting)
{
    DecodedSetting<QList<WorkspaceConfig>> stored;
    // One stored workspace is enough to skip the migration: the list is not filled up to twenty.
    stored.value = {WorkspaceConfig::makeDefault(0)};
    const auto result = PreferencesMigrations::workspaces(stored, {}, *store);
    EXPECT_FALSE(result.writeBack);
    EXPECT_EQ(result.value, stored.value);
}

TEST_F(PreferencesMigrationsTest, WithoutLegacyKeysTwentyDefaultWorkspacesAreBuilt)
{
    const QList<WorkspaceConfig> workspaces = migratedWorkspaces();
    ASSERT_EQ(workspaces.size(), 20);
    EXPECT_EQ(colorIndices(workspaces), naturalOrder());
    for (qsizetype i = 0; i < workspaces.size(); ++i) {
        const WorkspaceConfig& workspace = workspaces[i];
        EXPECT_TRUE(workspace.name.isEmpty());
        EXPECT_FALSE(workspace.fileTreeID);
        EXPECT_TRUE(workspace.starredPaths.isEmpty());
        // Without a stored count the first five groups are visible, indices 0 to 4.
        EXPECT_EQ(workspace.isVisible, i < 5);
        EXPECT_TRUE(workspace.isActive);
        // Just the first group gets the default home page; the others have none.
        EXPECT_EQ(workspace.homePage,
                  i == 0 ? std::optional<QString>(QStringLiteral("mirelplugin://builtin.recent?name=Recent%20Notes"))
                         : std::nullopt);
    }
}

TEST_F(PreferencesMigrationsTest, LegacyGroupSettingsFillTheWorkspaces)
{
    const FileTreeConfig first = FileTreeConfig::make(QUuid::createUuid(), QStringLiteral("/a"), std::nullopt, false, true);
    const FileTreeConfig second = FileTreeConfig::make(QUuid::createUuid(), QStringLiteral("/b"), std::nullopt, false, true);
    // Shares the root /b with the second tree but has its own id, so the test can tell which of
    // the two was picked.
    const FileTreeConfig again = FileTreeConfig::make(QUuid::createUuid(), QStringLiteral("/b"), std::nullopt, false, true);
    // The keys of these dictionaries are group numbers written as text: "3" names the group at
    // index 3. Groups without an entry keep an empty value.
    setJson(QStringLiteral("workspaceNames"), R"({"0":"Home","3":"Work"})");
    setJson(QStringLiteral("groupRootPaths"), R"({"2":"/b","4":"/b/","5":"/missing"})");
    setJson(QStringLiteral("groupStarredPaths"), R"({"1":["/b/x.md","/b/y.md"]})");
    setJson(QStringLiteral("workspaceHomePages"), R"({"6":"/b/home.md"})");
    // A count of 2 shows groups 0 and 1, so index 2 is the first hidden one.
    store->set(QStringLiteral("tabGroupVisibleCount"), QVariant::fromValue(qint64(2)));

    const QList<WorkspaceConfig> workspaces = migratedWorkspaces({first, second, again});
    ASSERT_EQ(workspaces.size(), 20);
    EXPECT_EQ(workspaces[0].name, u"Home");
    EXPECT_EQ(workspaces[3].name, u"Work");
    EXPECT_EQ(workspaces[2].fileTreeID, second.id); // the first tree with that exact root
    EXPECT_FALSE(workspaces[4].fileTreeID);         // a trailing slash matches no tree
    EXPECT_FALSE(workspaces[5].fileTreeID);
    EXPECT_EQ(workspaces[1].starredPaths, (QStringList{"/b/x.md", "/b/y.md"}));
    // Stored home pages replace the default one of the first group.
    EXPECT_FALSE(workspaces[0].homePage);
    EXPECT_EQ(workspaces[6].homePage, u"/b/home.md");
    EXPECT_TRUE(workspaces[1].isVisible);
    EXPECT_FALSE(workspaces[2].isVisible);
}

TEST_F(PreferencesMigrationsTest, UnreadableLegacyDictionariesFallBack)
{
    // Three ways to be unreadable: a value of the wrong type, JSON that breaks off, and the wrong
    // stored type. Each key falls back by itself to what it would give if absent, so group 0 has
    // no name but still gets the default home page.
    setJson(QStringLiteral("workspaceNames"), R"({"0":7})");
    setJson(QStringLiteral("workspaceHomePages"), R"({"0":)");
    store->set(QStringLiteral("groupStarredPaths"), QStringLiteral(R"({"0":["/x"]})")); // text, not data
    const QList<WorkspaceConfig> workspaces = migratedWorkspaces();
    EXPECT_TRUE(workspaces[0].name.isEmpty());
    EXPECT_EQ(workspaces[0].homePage, u"mirelplugin://builtin.recent?name=Recent%20Notes");
    EXPECT_TRUE(workspaces[0].starredPaths.isEmpty());
}

TEST_F(PreferencesMigrationsTest, VisibleCountIsNotClamped)
{
    struct Case {
        QVariant stored;
        int visible;
    };
    // A whole number is used as it stands: -3 shows none, and 25 shows all twenty because there
    // are no more. 1 << 40 would become 0 if it were cut to 32 bits, yet it must show all. Text
    // and fractions are not converted and leave the default of five, so "7" does not mean seven.
    const std::vector<Case> cases{{QVariant::fromValue(qint64(0)), 0},   {QVariant::fromValue(qint64(-3)), 0},
                                  {QVariant::fromValue(qint64(25)), 20}, {QVariant::fromValue(qint64(1) << 40), 20},
                                  {QStringLiteral("7"), 5},              {7.5, 5}};
    for (const Case& c : cases) {
        store->set(QStringLiteral("tabGroupVisibleCount"), c.stored);
        const QList<WorkspaceConfig> workspaces = migratedWorkspaces();
        const auto visible = std::count_if(workspaces.begin(), workspaces.end(),
                                           [](const WorkspaceConfig& workspace) { return workspace.isVisible; });
        EXPECT_EQ(visible, c.visible) << c.stored.toString().toStdString();
    }
}

TEST_F(PreferencesMigrationsTest, OrderIsUsedOnlyWhenItNamesEveryGroupOnce)
{
    QList<qint64> reversed;
    for (qint64 i = 19; i >= 0; --i)
        reversed.append(i);
    QList<int> nineteen;
    for (int i = 0; i < 19; ++i)
        nineteen.append(i);
    // Twenty different entries, but 25 names no group and 19 is missing. Together with the
    // duplicate list this shows that the right length alone is not enough.
    QList<int> withOutlier = nineteen;
    withOutlier.append(25);
    QList<int> duplicate = nineteen;
    duplicate.append(3); // names 3 twice and leaves 19 out

    // Each entry names the group for that position, so group 19 comes first and group 0 last.
    setOrder({19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    const QList<WorkspaceConfig> workspaces = migratedWorkspaces();
    EXPECT_EQ(colorIndices(workspaces), reversed);
    // Home page and visibility belong to the group and not to the position: group 0 keeps both
    // after moving to index 19.
    EXPECT_EQ(workspaces[19].homePage, u"mirelplugin://builtin.recent?name=Recent%20Notes");
    EXPECT_TRUE(workspaces[19].isVisible);

    // An order that is too short, out of range or repeated is dropped as a whole, not applied in
    // part.
    for (const QList<int>& order : {nineteen, withOutlier, duplicate}) {
        setOrder(order);
        const QList<WorkspaceConfig> natural = migratedWorkspaces();
        EXPECT_EQ(colorIndices(natural), naturalOrder()) << order.size();
        // A set drops repeats, so twenty ids left means that no workspace appears twice.
        QSet<QUuid> ids;
        for (const WorkspaceConfig& workspace : natural)
            ids.insert(workspace.id);
        EXPECT_EQ(ids.size(), 20);
    }
}

TEST_F(PreferencesMigrationsTest, CodeColorComesFromTheOwnKeyThenTheLegacyColour)
{
    // The two colours differ in components and flags, so equality shows which one came back.
    const AdaptiveColor own(PaletteColor::rgba(0.1, 0.2, 0.3, 1), std::nullopt, false, false, ColorRole::foreground);
    const AdaptiveColor fallback(PaletteColor::rgba(0.9, 0.9, 0.9, 1), std::nullopt, true, true, ColorRole::foreground);
    const PaletteColor legacy = PaletteColor::rgba(0.5, 0.25, 0.75, 1);

    // The own colour is returned untouched, with its switched-off flags, although a legacy colour
    // is present too.
    EXPECT_EQ(PreferencesMigrations::codeTextColor(own, legacy, fallback), own);
    EXPECT_EQ(PreferencesMigrations::codeTextColor(std::nullopt, std::nullopt, fallback), fallback);
    // The legacy colour becomes the dark variant, and the light one is computed from it for the
    // foreground role.
    const AdaptiveColor derived = PreferencesMigrations::codeTextColor(std::nullopt, legacy, fallback);
    EXPECT_EQ(derived.dark, legacy);
    EXPECT_EQ(derived.light, AdaptiveColor::autoLightFrom(legacy, ColorRole::foreground));
    EXPECT_TRUE(derived.autoLight);
    EXPECT_TRUE(derived.isEnabled);
    EXPECT_EQ(derived.role, ColorRole::foreground);
}

TEST_F(PreferencesMigrationsTest, LegacyCodeColorReadsPaletteJson)
{
    EXPECT_FALSE(PreferencesMigrations::legacyCodeColor(*store));
    setJson(QStringLiteral("codeColor"), R"({"r":0.5,"g":0.25,"b":0.75,"a":1})");
    EXPECT_EQ(PreferencesMigrations::legacyCodeColor(*store), PaletteColor::rgba(0.5, 0.25, 0.75, 1));
    // With blue and alpha missing the colour is unreadable, and the result is empty rather than
    // partly filled.
    setJson(QStringLiteral("codeColor"), R"({"r":0.5,"g":0.25})");
    EXPECT_FALSE(PreferencesMigrations::legacyCodeColor(*store));
}
