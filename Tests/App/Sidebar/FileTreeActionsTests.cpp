/*
 * Exercises adding, removing and assigning file trees against real preferences, and checks the
 * stored trees, the expanded tree IDs and each group's root path. Removal goes through a
 * confirmation callback, which the fixture answers at once or holds back, so both immediate and
 * delayed answers are covered. Tests steer it through answerNow and confirm and then read the
 * recorded questions. The IDs returned by addTree tie a stored tree to its expanded state.
 */
#include "MirelNotes/Sidebar/FileTreeActions.h"

#include "Core/Settings/AppPreferencesFixture.h"
#include "MirelNotes/Ui/AppState.h"

#include <gtest/gtest.h>

namespace {

// Actions over a real preferences suite with three workspaces, asking through
// a confirmer that records the question and answers as told.
class FileTreeActionsTest : public AppPreferencesFixture {
protected:
    // The base fixture is set up before make() is used. Clearing the file trees afterwards means
    // rootPaths() lists just what a test adds.
    void SetUp() override
    {
        AppPreferencesFixture::SetUp();
        prefs = make();
        prefs->setWorkspaces({WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1), WorkspaceConfig::makeDefault(2)});
        prefs->setFileTrees({});
    }

    // The callback captures the fixture and reads answerNow and confirm when a question is asked,
    // so a test can change the reply between two calls on the same object.
    FileTreeActions actions()
    {
        return FileTreeActions(*prefs, appState, [this](const FileTreeActions::Question& question,
                                                        std::function<void(bool)> answer) {
            questions.append(question);
            if (answerNow)
                answer(confirm);
            else
                pending = std::move(answer);
        });
    }

    QStringList rootPaths() const
    {
        QStringList paths;
        for (const FileTreeConfig& tree : prefs->fileTrees())
            paths.append(tree.rootPath);
        return paths;
    }

    std::unique_ptr<AppPreferences> prefs;
    AppState appState;
    QList<FileTreeActions::Question> questions;
    bool answerNow = true;
    bool confirm = true;
    // Stays empty while answerNow is true. Otherwise it holds the latest unanswered callback, and
    // a further question replaces it.
    std::function<void(bool)> pending;
};

TEST_F(FileTreeActionsTest, AnAddedTreeIsAppendedAndShownOpen)
{
    FileTreeActions tree = actions();
    const QUuid first = tree.addTree(QStringLiteral("/v/notes"));
    const QUuid second = tree.addTree(QStringLiteral("/v/work/"));
    // Root paths are stored as given: the trailing slash of the second one is kept.
    EXPECT_EQ(rootPaths(), (QStringList{"/v/notes", "/v/work/"}));
    EXPECT_EQ(appState.expandedTreeIDs(), (QSet<QUuid>{first, second}));
    const FileTreeConfig added = prefs->fileTrees().constLast();
    EXPECT_EQ(added.id, second);
    EXPECT_FALSE(added.label);
    EXPECT_FALSE(added.autoTrackNewFiles);
    EXPECT_TRUE(added.isActive);
    EXPECT_FALSE(added.slug.isEmpty());
    EXPECT_TRUE(questions.isEmpty()) << "adding asks nothing";
}

TEST_F(FileTreeActionsTest, RemovingATreeAsksFirstAndKeepsTheOthersInOrder)
{
    FileTreeActions tree = actions();
    const QUuid a = tree.addTree(QStringLiteral("/v/a"));
    const QUuid b = tree.addTree(QStringLiteral("/v/b"));
    const QUuid c = tree.addTree(QStringLiteral("/v/c"));

    confirm = false;
    tree.removeTree(b);
    // An assertion rather than an expectation, because first() on an empty list is not allowed.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.first().title, QStringLiteral("Remove File Tree?"));
    EXPECT_TRUE(questions.first().message.contains(QStringLiteral("b"))) << "the message names the tree";
    EXPECT_TRUE(questions.first().message.contains(QStringLiteral("history")));
    EXPECT_EQ(questions.first().confirmLabel, QStringLiteral("Remove"));
    EXPECT_EQ(rootPaths(), (QStringList{"/v/a", "/v/b", "/v/c"})) << "declined: nothing changes";

    confirm = true;
    tree.removeTree(b);
    EXPECT_EQ(rootPaths(), (QStringList{"/v/a", "/v/c"}));
    // Removal has to drop the ID from the expanded set as well as the tree from the preferences.
    EXPECT_EQ(appState.expandedTreeIDs(), (QSet<QUuid>{a, c}));
    tree.removeTree(b);
    EXPECT_EQ(questions.size(), 2) << "a tree that is gone asks nothing";
}

TEST_F(FileTreeActionsTest, AnAnswerThatComesLaterStillRemoves)
{
    answerNow = false;
    FileTreeActions tree = actions();
    const QUuid a = tree.addTree(QStringLiteral("/v/a"));
    tree.removeTree(a);
    EXPECT_EQ(rootPaths(), QStringList{"/v/a"});
    // Calling an empty std::function throws, so the test stops here if no question was asked. The
    // actions object is still in scope when the answer arrives.
    ASSERT_TRUE(pending);
    pending(true);
    EXPECT_TRUE(rootPaths().isEmpty());
}

TEST_F(FileTreeActionsTest, AssigningARootRegistersATreeWhereNoneIsRooted)
{
    FileTreeActions tree = actions();
    tree.addTree(QStringLiteral("/v/notes"));
    // The rows build on each other and must run in this order, since each list of trees includes
    // those registered by earlier rows. The second row shows that lying inside a tree is not
    // enough: the folder still gets a tree of its own.
    const struct {
        const char* path;
        qint64 group;
        QStringList trees;
    } cases[] = {
        {"/v/notes", 0, {"/v/notes"}},                    // a tree's own root
        {"/v/notes/inside", 1, {"/v/notes", "/v/notes/inside"}}, // a folder inside a tree
        {"/elsewhere", 2, {"/v/notes", "/v/notes/inside", "/elsewhere"}}, // a folder in no tree
    };
    for (const auto& c : cases) {
        tree.assignRoot(QString::fromUtf8(c.path), c.group);
        EXPECT_EQ(prefs->rootPath(c.group), QString::fromUtf8(c.path)) << c.path;
        EXPECT_TRUE(tree.isRoot(QString::fromUtf8(c.path), c.group)) << c.path;
        EXPECT_EQ(rootPaths(), c.trees) << c.path;
    }
    // Group 1 was given the inner folder, so the outer one is a root for group 0 but not for group
    // 1.
    EXPECT_FALSE(tree.isRoot(QStringLiteral("/v/notes"), 1));
    tree.releaseRoot(1);
    EXPECT_FALSE(prefs->rootPath(1));
    EXPECT_FALSE(tree.isRoot(QStringLiteral("/v/notes/inside"), 1));
    EXPECT_EQ(prefs->rootPath(0), QStringLiteral("/v/notes")) << "other groups keep theirs";
}

TEST_F(FileTreeActionsTest, ComposedAndDecomposedPathsAreOneFolder)
{
    FileTreeActions tree = actions();
    // The first spelling uses one code point for the accented letter, the second a plain e
    // followed by a combining accent. QString's == sees them as different, so a plain comparison
    // would register a second tree.
    tree.addTree(QStringLiteral("/v/Caf\u00E9"));
    tree.assignRoot(QStringLiteral("/v/Cafe\u0301"), 0);
    EXPECT_EQ(prefs->fileTrees().size(), 1) << "no second tree for the same folder";
    EXPECT_TRUE(tree.isRoot(QStringLiteral("/v/Caf\u00E9"), 0));
    EXPECT_TRUE(tree.isRoot(QStringLiteral("/v/Cafe\u0301"), 0));
}

} // namespace
