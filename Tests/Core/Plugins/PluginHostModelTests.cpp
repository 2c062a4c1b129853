/*
 * Runs PluginHostModel against a real database over a temporary folder of notes and watches when
 * it queries and what it publishes. The first appear() picks the scope and queries; after that a
 * change of scope queries at once, while announcements from the database wait for a quiet spell.
 * The tests count publications with a signal spy and compare the shown titles. Settings of the
 * plugin and the preferences are made before makeModel, which passes them to the model.
 */
#include "PluginTestVault.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Plugins/PluginHostModel.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include "Support/EmptiedSuite.h"
#include "Support/TestEnvironment.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>

namespace {

using namespace PluginTest;

// A vault with a folder "work" (the active workspace's root when asked) and
// notes of type "task" in and outside it.
class PluginHostModelTest : public ::testing::Test {
protected:
    PluginHostModelTest()
    {
        // Emptied before the preferences open the suite of the same name, so values left by an
        // earlier test cannot decide the scope.
        MirelTest::emptiedSuite(QStringLiteral("PluginHostModelTest.prefs"));
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), QStringLiteral("PluginHostModelTest.prefs"));
        prefs->setWorkspaces({WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1)});
        prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(QStringLiteral("work")), std::nullopt, false, true)});
        writeText(vault.path(QStringLiteral("work/a.md")), "---\ntype: task\n---\n\n# A\n");
        writeText(vault.path(QStringLiteral("other/b.md")), "---\ntype: task\n---\n\n# B\n");
        writeText(vault.path(QStringLiteral("c.md")), "---\ntype: note\n---\n\n# C\n");
        plugin.id = QStringLiteral("acme.tasks");
        plugin.schema.type = QStringLiteral("task");
        // Sorting by title gives the results a fixed order, which lets the tests compare lists of
        // titles directly.
        plugin.schema.sort = {{QStringLiteral("title"), true}};
        // Built after the notes are written, so they are part of the first index and a query right
        // after appear() finds them.
        db = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(QString())}, documents);
    }

    // Can be called again within a test. Each call brings a model that has not appeared yet and a
    // new spy, so counting starts at zero.
    void makeModel()
    {
        model = std::make_unique<PluginHostModel>(plugin, *db, *prefs, [] { return qint64(0); }, tabs);
        model->setDebounceInterval(debounce);
        published = std::make_unique<QSignalSpy>(model.get(), &PluginHostModel::queryResultChanged);
    }

    // Gives an empty list both when no query has run and when one found nothing; a test that needs
    // the difference asks queryResult() itself.
    QStringList shownTitles() const
    {
        QStringList titles;
        if (model->queryResult())
            for (const MarkdownDocument& document : model->queryResult()->documents)
                titles.append(document.title);
        return titles;
    }

    // Short, so that the tests of the quiet spell run quickly.
    static constexpr std::chrono::milliseconds debounce{30};

    // Members are destroyed in reverse order, so the spy and the model go before the tab opener,
    // database and preferences the model was given, and the folder goes last.
    TempVault vault;
    std::unique_ptr<AppPreferences> prefs;
    PluginDefinition plugin;
    DocumentRegistry documents;
    std::unique_ptr<MarkdownDB> db;
    RecordingTabOpener tabs;
    std::unique_ptr<PluginHostModel> model;
    std::unique_ptr<QSignalSpy> published;
};

TEST_F(PluginHostModelTest, TheFirstAppearancePicksTheWorkspaceWhenItHasARootElseAllFiles)
{
    makeModel();
    EXPECT_FALSE(model->queryResult());
    model->appear();
    EXPECT_EQ(model->scope(), PluginScope::global());
    EXPECT_EQ(shownTitles(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(model->scopeFolder(), std::nullopt);

    // The scope is picked at the first appearance, so the new root needs a new model to take
    // effect.
    prefs->setRootPath(vault.path(QStringLiteral("work")), 0);
    makeModel();
    model->appear();
    EXPECT_EQ(model->scope(), PluginScope::workspace());
    EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("A")});
    EXPECT_EQ(model->scopeFolder(), vault.path(QStringLiteral("work")));
    model->setScope(PluginScope::custom(vault.path(QStringLiteral("other"))));
    EXPECT_EQ(model->scopeFolder(), vault.path(QStringLiteral("other")));
    model->appear(); // a second appearance changes nothing
    EXPECT_EQ(model->scope(), PluginScope::custom(vault.path(QStringLiteral("other"))));
}

TEST_F(PluginHostModelTest, TheScopeFolderReplacesThePluginsOwnSource)
{
    // The plugin's own source must come through unchanged in every row; the folder of the scope
    // goes into a separate field.
    MarkdownQuery own;
    own.source = QStringLiteral("projects");
    const std::optional<QString> root = QStringLiteral("/v/work");
    struct Row {
        PluginScope scope;
        std::optional<QString> activeRoot;
        std::optional<QString> absoluteSource;
    };
    // The workspace scope gives a folder only if there is an active root, and otherwise falls back
    // to no folder. A custom scope uses its own folder with or without a root.
    const Row rows[] = {
        {PluginScope::global(), root, std::nullopt},
        {PluginScope::workspace(), root, QStringLiteral("/v/work")},
        {PluginScope::workspace(), std::nullopt, std::nullopt},
        {PluginScope::custom(QStringLiteral("/v/trees/a")), root, QStringLiteral("/v/trees/a")},
        {PluginScope::custom(QStringLiteral("/v/trees/a")), std::nullopt, QStringLiteral("/v/trees/a")},
    };
    for (const Row& row : rows) {
        const MarkdownQuery narrowed = PluginHostModel::narrowed(own, row.scope, row.activeRoot);
        EXPECT_EQ(narrowed.absoluteSource, row.absoluteSource);
        EXPECT_EQ(narrowed.source, own.source); // the database ignores it when a folder is set
    }
}

TEST_F(PluginHostModelTest, AnUnchangedResultIsNotRepublishedButRefreshRepublishes)
{
    makeModel();
    model->appear();
    ASSERT_EQ(published->count(), 1);
    const size_t hash = model->lastResultHash();
    // Without force the new result is compared with the last by hash and dropped if equal. With
    // true it is published even though the hash stays the same.
    model->executeQuery(false);
    EXPECT_EQ(published->count(), 1);
    model->executeQuery(true);
    EXPECT_EQ(published->count(), 2);
    EXPECT_EQ(model->lastResultHash(), hash);

    // Front matter alone does not enter the hash; the dates do.
    writeText(vault.path(QStringLiteral("other/b.md")), "---\ntype: task\nextra: 1\n---\n\n# B\n");
    QFile(vault.path(QStringLiteral("other/b.md"))).setFileTime(TempVault::at(5), QFileDevice::FileModificationTime);
    db->reindex({noteUrl(vault, QStringLiteral("other/b.md"))});
    model->executeQuery(false);
    EXPECT_EQ(published->count(), 3);
    EXPECT_NE(model->lastResultHash(), hash);
}

TEST_F(PluginHostModelTest, AnEmptyFirstResultStillPublishesACountOfZero)
{
    // Matches no note, so the first result is empty. It must still be published, or the page could
    // not tell "none found" from "not asked yet".
    plugin.schema.type = QStringLiteral("nothing-has-this");
    makeModel();
    model->appear();
    ASSERT_TRUE(model->queryResult());
    EXPECT_EQ(model->queryResult()->totalCount, 0);
    EXPECT_EQ(published->count(), 1);
}

TEST_F(PluginHostModelTest, ABurstOfAnnouncementsGivesOneQueryAfterTheLast)
{
    makeModel();
    model->appear();
    ASSERT_EQ(published->count(), 1);
    writeText(vault.path(QStringLiteral("work/d.md")), "---\ntype: task\n---\n\n# D\n");
    // Each announcement comes well inside the quiet spell the one before began.
    for (int i = 0; i < 5; ++i) {
        emit db->documentChanged({});
        // A sixth of the debounce is 5 ms, against the 30 ms of quiet the model waits for.
        QTest::qWait(int(debounce.count()) / 6);
    }
    // The note enters the index with the last announcement, so the single query that follows the
    // burst must already find D.
    db->reindex({noteUrl(vault, QStringLiteral("work/d.md"))});
    EXPECT_EQ(published->count(), 1) << "nothing before the quiet spell";
    EXPECT_TRUE(published->wait(2000));
    QTest::qWait(3 * int(debounce.count())); // a second query would have come by now
    // One publication from appear() and one for the whole burst.
    EXPECT_EQ(published->count(), 2);
    EXPECT_EQ(shownTitles(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")}));
}

TEST_F(PluginHostModelTest, FollowsTheDatabaseWithoutAFirstAppearanceOnlyAfterIt)
{
    makeModel();
    emit db->documentChanged({});
    QTest::qWait(3 * int(debounce.count())); // a query would have come by now
    EXPECT_EQ(published->count(), 0) << "a page never shown does not query";
    model->appear();
    model->appear(); // shown again after being hidden: still one connection
    writeText(vault.path(QStringLiteral("work/d.md")), "---\ntype: task\n---\n\n# D\n");
    db->reindex({noteUrl(vault, QStringLiteral("work/d.md"))});
    EXPECT_TRUE(published->wait(2000));
    EXPECT_EQ(published->count(), 2);
}

// No write of the page's own: another program adds a note two folders down,
// and the shown page takes it in from the database's watcher alone.
TEST_F(PluginHostModelTest, AnotherProgramsNoteDeepInTheRootReachesTheShownPage)
{
    makeModel();
    model->appear();
    ASSERT_EQ(published->count(), 1);
    // The background walk has to end first, so that the note is found through the watcher and not
    // by the walk happening to pass by.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !db->isWalking(); }, 10000)) << "the folders below were not watched";
    // The folders "deep" and "down" are not part of the vault set up by the fixture, so the watch
    // has to reach into folders that appear later.
    writeText(vault.path(QStringLiteral("work/deep/down/e.md")), "---\ntype: task\n---\n\n# E\n");
    EXPECT_TRUE(QTest::qWaitFor([this] { return shownTitles().contains(QStringLiteral("E")); }, 10000))
        << shownTitles().join(u',').toStdString();
}

// A page shown while the first index is still being built fills in when it
// ends, with no refresh by the user.
TEST_F(PluginHostModelTest, APageShownDuringTheFirstIndexFillsInWhenItEnds)
{
    // Replaced before makeModel, since the model is given a reference to the database and must not
    // be left with the old one.
    db = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(QString())}, documents, MarkdownDB::FirstIndex::inBackground);
    makeModel();
    model->appear();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !db->isIndexing(); }, 10000));
    // Waited for separately, as the end of indexing does not mean that the page has already
    // queried again.
    EXPECT_TRUE(QTest::qWaitFor([this] { return shownTitles().size() == 2; }, 10000))
        << shownTitles().join(u',').toStdString();
    EXPECT_EQ(shownTitles(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

// A page that reads the database itself (a built-in page) takes the scope
// from its model and nothing else: no query runs until one is asked for.
TEST_F(PluginHostModelTest, AModelWhosePageReadsTheDatabaseItselfKeepsTheScopeAndRunsNoQuery)
{
    prefs->setRootPath(vault.path(QStringLiteral("work")), 0);
    // Both kinds of page go through the same steps, which shows that the scope behaves alike and
    // only the queries differ.
    for (const bool queried : {true, false}) {
        makeModel();
        if (!queried)
            model->setQueried(false);
        model->appear();
        EXPECT_EQ(model->scopeFolder(), vault.path(QStringLiteral("work"))) << queried;
        EXPECT_EQ(shownTitles(), queried ? QStringList{QStringLiteral("A")} : QStringList()) << queried;
        model->setScope(PluginScope::custom(vault.path(QStringLiteral("other"))));
        EXPECT_EQ(model->scopeFolder(), vault.path(QStringLiteral("other"))) << queried;
        writeText(vault.path(QStringLiteral("other/d.md")), "---\ntype: task\n---\n\n# D\n");
        db->reindex({noteUrl(vault, QStringLiteral("other/d.md"))});
        // The three publications come from appear(), the change of scope and the debounced
        // announcement of d.md. The other kind of page must still be at zero after the wait.
        if (queried)
            EXPECT_TRUE(QTest::qWaitFor([this] { return published->count() == 3; }, 2000)) << published->count();
        else
            QTest::qWait(3 * int(debounce.count())); // a query would have come by now
        EXPECT_EQ(published->count(), queried ? 3 : 0);
        model->executeQuery(true); // the refresh asked for runs either way
        EXPECT_EQ(shownTitles(), (QStringList{QStringLiteral("B"), QStringLiteral("D")})) << queried;
        // Takes the note out of the folder and the index again, so the second round starts from
        // the same vault as the first.
        QFile::remove(vault.path(QStringLiteral("other/d.md")));
        db->reindex({noteUrl(vault, QStringLiteral("other/d.md"))});
    }
}

TEST_F(PluginHostModelTest, ChoosingTheCurrentScopeAgainRunsNoQuery)
{
    makeModel();
    model->appear();
    QSignalSpy scopes(model.get(), &PluginHostModel::scopeChanged);
    writeText(vault.path(QStringLiteral("work/d.md")), "---\ntype: task\n---\n\n# D\n");
    db->reindex({noteUrl(vault, QStringLiteral("work/d.md"))});
    // D is already indexed but its announcement is still held back. If choosing the same scope ran
    // a query, it would publish D now and the count would be 2.
    model->setScope(PluginScope::global());
    EXPECT_EQ(scopes.count(), 0);
    EXPECT_EQ(published->count(), 1) << "the change waits for the debounce, not for the menu";
    model->setScope(PluginScope::custom(vault.path(QStringLiteral("other"))));
    EXPECT_EQ(scopes.count(), 1);
    EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("B")});
}

TEST_F(PluginHostModelTest, ActionsTakeTheScopeFolderAndTheShownCount)
{
    PluginAction create;
    create.name = QStringLiteral("new");
    create.type = ActionType::createFile;
    // The count goes into the file name. In the folder "other" just B is shown, so {{count}}
    // becomes 1 and the new note is n1.md.
    create.template_ = ActionTemplate{QStringLiteral("n{{count}}.md"), {}, {}, QString()};
    plugin.actions = {create};
    makeModel();
    model->appear();
    model->setScope(PluginScope::custom(vault.path(QStringLiteral("other"))));
    ASSERT_TRUE(model->handleAction(QStringLiteral("new"), std::nullopt)->isDone());
    // The path proves both halves at once: the folder comes from the chosen scope and the number
    // from the result on show, not from the two tasks in the whole vault.
    EXPECT_EQ(tabs.opened, QList<QUrl>{QUrl::fromLocalFile(vault.path(QStringLiteral("other/n1.md")))});
    EXPECT_EQ(model->buildContext().value(QStringLiteral("count")), FrontMatterValue::fromInt(1));
}

} // namespace
