/*
 * Checks what happens to stored preferences that cannot be used, from single bad list entries to
 * values of the wrong kind. The tests put raw values into the store, build a preferences object
 * over it, and compare both the loaded result and the stored keys. Loading yields the usable part
 * or a default; the unusable original is copied to a key ending in .unreadable when the setting is
 * written, whether by an assignment or by the load itself. The last test covers valid trees beyond
 * the load limit, which stay in the main list instead.
 */
#include "AppPreferencesFixture.h"

#include <QUuid>

// Loading never loses what is stored: whatever it cannot use stays in place
// until the setting is written, and is then copied under a side key.

namespace {

const QByteArray goodA = R"({"id":"0A4E1B2C-3D5F-4A6B-8C7D-9E0F1A2B3C4D","name":"A","colorIndex":2})";
const QByteArray goodB = R"({"id":"1B5F2C3D-4E60-4B7C-9D8E-0F1A2B3C4D5E","name":"B"})";
const QByteArray noId = R"({"name":"lost"})";

// Joins the raw text without parsing it, so the entries reach the store exactly as written.
QByteArray array(const QList<QByteArray>& entries)
{
    return "[" + entries.join(',') + "]";
}

} // namespace

using AppPreferencesRecoveryTest = AppPreferencesFixture;

TEST_F(AppPreferencesRecoveryTest, OneBadWorkspaceLeavesTheOthersAndIsKeptAside)
{
    // The bad entry stands in the middle, so the entry after it must move up to position 1.
    const QByteArray stored = array({goodA, noId, goodB});
    setJson(QStringLiteral("workspaces"), stored);
    {
        const auto preferences = make();
        ASSERT_EQ(preferences->workspaces().size(), 2);
        EXPECT_EQ(preferences->workspaceName(0), u"A");
        EXPECT_EQ(preferences->workspaceName(1), u"B");
    }
    // Loading alone writes nothing over it.
    EXPECT_EQ(store->object(QStringLiteral("workspaces")), QVariant(stored));
    const auto preferences = make();
    preferences->setWorkspaceName(QStringLiteral("A2"), 0);
    // The copy is the complete original value, good entries included, while the rewritten list
    // holds the two readable ones.
    EXPECT_EQ(store->object(QStringLiteral("workspaces.unreadable")), QVariant(stored));
    EXPECT_EQ(storedJson(QStringLiteral("workspaces")).array().size(), 2);
}

TEST_F(AppPreferencesRecoveryTest, UnreadableWorkspacesAreKeptBeforeTheMigrationWritesNewOnes)
{
    // Three ways to be unreadable: JSON cut off in the middle, a string where a byte array is
    // expected, and a well-formed list without one usable entry.
    const std::vector<QVariant> unreadable{QByteArray("[{\"id\":"), QVariant(QStringLiteral("[]")),
                                           QVariant(array({noId}))};
    for (const QVariant& stored : unreadable) {
        // Empties the suite again, because side keys left by the previous value would push this
        // one to another key.
        SetUp();
        store->set(QStringLiteral("workspaces"), stored);
        // Building the object is enough here: with no usable workspace, loading creates 20 new
        // ones and writes them, so the copy must be made first.
        EXPECT_EQ(make()->workspaces().size(), 20);
        EXPECT_EQ(store->object(QStringLiteral("workspaces.unreadable")), stored);
        // A later start and assignment keep the copy as it is.
        const auto preferences = make();
        preferences->setWorkspaceName(QStringLiteral("X"), 0);
        EXPECT_EQ(store->object(QStringLiteral("workspaces.unreadable")), stored);
        // Writing again must not add a second copy under the next free key.
        EXPECT_FALSE(store->object(QStringLiteral("workspaces.unreadable.2")).isValid());
    }
}

TEST_F(AppPreferencesRecoveryTest, TreeListWriteBackKeepsTheDroppedTree)
{
    // The second entry has no rootPath and is dropped.
    const QByteArray stored = array({R"({"id":"0A4E1B2C-3D5F-4A6B-8C7D-9E0F1A2B3C4D","rootPath":"/a"})",
                                     R"({"id":"1B5F2C3D-4E60-4B7C-9D8E-0F1A2B3C4D5E"})"});
    setJson(QStringLiteral("fileTrees"), stored);
    store->set(QStringLiteral("vaultPath"), QStringLiteral("/legacy"));
    const auto preferences = make();
    ASSERT_EQ(preferences->fileTrees().size(), 1);
    EXPECT_EQ(preferences->fileTrees().first().rootPath, u"/a"); // no tree from the legacy path
    // No setter was called: loading the trees writes the cleaned list back at once, and the copy
    // is made with it.
    EXPECT_EQ(store->object(QStringLiteral("fileTrees.unreadable")), QVariant(stored));
    EXPECT_EQ(storedJson(QStringLiteral("fileTrees")).array().size(), 1);
}

TEST_F(AppPreferencesRecoveryTest, ValueOfAnotherKindSurvivesLaterStartsAndAssignments)
{
    store->set(QStringLiteral("toggleShadeKeyCode"), QStringLiteral("12"));
    // The string is not converted to the number 12; the default applies until a key code is
    // assigned.
    EXPECT_EQ(make()->toggleShadeKeyCode(), 125);
    EXPECT_EQ(store->object(QStringLiteral("toggleShadeKeyCode")), QVariant(QStringLiteral("12")));

    make()->setToggleShadeKeyCode(5);
    EXPECT_EQ(store->object(QStringLiteral("toggleShadeKeyCode.unreadable")), QVariant(QStringLiteral("12")));

    // A different unreadable value later goes to the next free side key.
    store->set(QStringLiteral("toggleShadeKeyCode"), QStringLiteral("abc"));
    make()->setToggleShadeKeyCode(6);
    EXPECT_EQ(store->object(QStringLiteral("toggleShadeKeyCode.unreadable")), QVariant(QStringLiteral("12")));
    EXPECT_EQ(store->object(QStringLiteral("toggleShadeKeyCode.unreadable.2")), QVariant(QStringLiteral("abc")));
    // The main key ends up with the assigned number in its proper type, whatever kind of value was
    // there before.
    EXPECT_EQ(store->object(QStringLiteral("toggleShadeKeyCode")), QVariant::fromValue(qint64(6)));
}

TEST_F(AppPreferencesRecoveryTest, UsableValuesAreNotCopied)
{
    store->set(QStringLiteral("bodyFontSize"), 0.0); // the documented "unset"
    // A negative step is still a readable number, so replacing it leaves no side copy.
    store->set(QStringLiteral("imageResizeStep"), QVariant::fromValue(qint64(-3)));
    const auto preferences = make();
    preferences->setBodyFontSize(15);
    preferences->setImageResizeStep(8);
    preferences->setWorkspaceName(QStringLiteral("X"), 0);
    // Scans all keys, so a stray copy of a setting that was not assigned here is found as well.
    for (const QString& key : store->keys())
        EXPECT_FALSE(key.contains(QStringLiteral(".unreadable"))) << key.toStdString();
}

TEST_F(AppPreferencesRecoveryTest, ActiveWorkspaceOutsideTheListLoadsAsTheFirst)
{
    // With 20 workspaces the valid positions are 0 to 19, so -1 and 20 are the nearest misses. The
    // two huge values have zero low 32 bits and would pass for position 0 if narrowed; the side
    // copy checked below would then be missing.
    for (const qint64 stored : {qint64(-1), qint64(20), qint64(1) << 40, std::numeric_limits<qint64>::min()}) {
        SetUp();
        store->set(QStringLiteral("activeTabGroup"), QVariant::fromValue(stored));
        const auto preferences = make();
        EXPECT_EQ(preferences->activeTabGroup(), 0) << stored;
        EXPECT_TRUE(preferences->activeWorkspace());
        EXPECT_EQ(preferences->accentColor(), AppPreferences::tabGroupColors()[0].normal);
        preferences->setActiveTabGroup(3);
        EXPECT_EQ(store->object(QStringLiteral("activeTabGroup.unreadable")), QVariant::fromValue(stored));
    }
    SetUp();
    // The last valid position must load unchanged.
    store->set(QStringLiteral("activeTabGroup"), QVariant::fromValue(qint64(19)));
    EXPECT_EQ(make()->activeTabGroup(), 19);
}

TEST_F(AppPreferencesRecoveryTest, UnreadableColourIsKeptWhenAssigned)
{
    // The colour lacks channels and the setting lacks its other keys, so the whole default is used
    // instead of a partly filled colour.
    setJson(QStringLiteral("fenceCodeBgColor"), R"({"dark":{"r":1}})");
    const auto preferences = make();
    EXPECT_EQ(preferences->fenceCodeBgColor(), AppPreferences::defaultFenceCodeBgColor());
    preferences->setFenceCodeBgColor(AppPreferences::defaultInlineCodeColor());
    EXPECT_EQ(store->object(QStringLiteral("fenceCodeBgColor.unreadable")), QVariant(QByteArray(R"({"dark":{"r":1}})")));
}

namespace {

// Each tree gets its own id, and the number in its path records its position, so order can be
// checked after a rewrite.
QByteArray treeList(qsizetype count)
{
    QList<QByteArray> entries;
    for (qsizetype i = 0; i < count; ++i) {
        const QUuid id = QUuid::createUuid();
        entries.append(QStringLiteral(R"({"id":"%1","rootPath":"/trees/%2"})")
                           .arg(id.toString(QUuid::WithoutBraces))
                           .arg(i)
                           .toUtf8());
    }
    return array(entries);
}

// Compares paths alone, so a rewrite may format the entries differently without failing the test.
QStringList rootPaths(const QJsonArray& trees)
{
    QStringList paths;
    for (const QJsonValue& tree : trees)
        paths.append(tree.toObject().value(QStringLiteral("rootPath")).toString());
    return paths;
}

} // namespace

// A list of thousands of trees loads only as many as the application can show
// at once; the rest stay in the stored list, in order, through every write.
TEST_F(AppPreferencesRecoveryTest, TreesBeyondTheLimitAreKeptInTheListUnloaded)
{
    const qsizetype limit = AppPreferences::maxLoadedFileTrees;
    struct Case {
        qsizetype stored;
        bool told;
    };
    // The limit itself must load without a notice; one tree more is the smallest case that leaves
    // something out.
    for (const Case& entry : {Case{limit, false}, Case{limit + 1, true}, Case{10'000, true}}) {
        SCOPED_TRACE(entry.stored);
        MirelTest::emptiedSuite(suite);
        const QByteArray stored = treeList(entry.stored);
        setJson(QStringLiteral("fileTrees"), stored);
        const QStringList storedPaths = rootPaths(storedJson(QStringLiteral("fileTrees")).array());
        const auto preferences = make();

        ASSERT_EQ(preferences->fileTrees().size(), limit);
        // The first trees of the stored list are the ones loaded, so the last loaded one sits at
        // limit - 1.
        EXPECT_EQ(preferences->fileTrees().last().rootPath, storedPaths.at(limit - 1));
        const QStringList notices = preferences->loadNotices();
        EXPECT_EQ(notices.size(), entry.told ? 1 : 0) << notices.join(u'\n').toStdString();
        if (entry.told) {
            EXPECT_TRUE(notices.first().contains(QString::number(entry.stored))) << notices.first().toStdString();
            // The notice gives the number left out besides the total; for limit + 1 stored trees
            // that is 1.
            EXPECT_TRUE(notices.first().contains(QString::number(entry.stored - limit))) << notices.first().toStdString();
        }
        EXPECT_EQ(rootPaths(storedJson(QStringLiteral("fileTrees")).array()), storedPaths);

        QList<FileTreeConfig> edited = preferences->fileTrees();
        edited.removeFirst();
        preferences->setFileTrees(edited);
        // The assigned list holds limit - 1 trees, yet the unloaded tail must be written after it.
        // With limit + 1 stored, limit trees remain: everything but the removed first one.
        EXPECT_EQ(rootPaths(storedJson(QStringLiteral("fileTrees")).array()), storedPaths.mid(1));
        // Trees left out for their number are readable and still in the list, so no side copy is
        // made.
        EXPECT_FALSE(store->object(QStringLiteral("fileTrees.unreadable")).isValid());
    }
}
