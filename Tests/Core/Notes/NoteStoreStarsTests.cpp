#include "MirelNotesCore/Notes/NoteStore.h"

#include "NotesTestFiles.h"
#include "NotesTestSupport.h"
#include "StoreTestFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using NotesTest::fileTree;

const QString starredKey = QStringLiteral("starredURLs");

// A store over a vault with a few notes; the vault is the first file tree and
// workspace 1 is rooted at its "work" folder.
class NoteStoreStarsTest : public StoreTestFixture {
protected:
    NoteStoreStarsTest()
        : StoreTestFixture(QStringLiteral("notestore.stars"))
    {
    }

    void SetUp() override
    {
        for (const char* note : {"a.md", "b.md", "work/c.md"})
            NotesTest::writeFile(vault.path(QString::fromUtf8(note)), "text");
        prefs->setFileTrees({fileTree(vault.root()), fileTree(vault.path(QStringLiteral("work")))});
        prefs->setWorkspaces({WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1)});
    }

    // The stored paths, in any order.
    QSet<QString> storedPaths() const
    {
        QSet<QString> paths;
        for (const QVariant& entry : defaults->object(starredKey).toList())
            paths.insert(entry.toString());
        return paths;
    }

    void storeStarred(const QStringList& relatives)
    {
        QVariantList paths;
        for (const QString& relative : relatives)
            paths.append(vault.path(relative));
        defaults->set(starredKey, paths);
    }
};

TEST_F(NoteStoreStarsTest, RestoreReadsAListOfPathsAndIgnoresAnythingElse)
{
    const QSet<QUrl> earlier = {vault.url(QStringLiteral("a.md"))};
    struct Case {
        const char* label;
        QVariant stored; // invalid: the key is absent
        QSet<QUrl> expected;
    };
    const QList<Case> cases = {
        {"absent", QVariant(), earlier},
        {"empty list", QVariantList(), {}},
        {"text, not a list", QStringLiteral("/notes/a.md"), earlier},
        {"dictionary, not a list", QVariantMap{{QStringLiteral("a"), vault.path(QStringLiteral("b.md"))}}, earlier},
        {"list of paths",
         QVariantList{vault.path(QStringLiteral("b.md")), vault.path(QStringLiteral("work/../work/c.md"))},
         {vault.url(QStringLiteral("b.md")), vault.url(QStringLiteral("work/c.md"))}},
        {"entries that are not absolute paths skipped",
         QVariantList{qint64(3), QString(), QStringLiteral("b.md"), vault.path(QStringLiteral("b.md"))},
         {vault.url(QStringLiteral("b.md"))}},
    };
    makeStore();
    for (const Case& test : cases) {
        storeStarred({QStringLiteral("a.md")});
        store->restoreStarred();
        ASSERT_EQ(store->starredURLs(), earlier) << test.label;
        if (test.stored.isValid())
            defaults->set(starredKey, test.stored);
        else
            defaults->remove(starredKey);
        store->restoreStarred();
        EXPECT_EQ(store->starredURLs(), test.expected) << test.label;
    }
}

TEST_F(NoteStoreStarsTest, NothingIsStarredWhenTheKeyWasNeverWritten)
{
    makeStore();
    store->restoreStarred();
    EXPECT_TRUE(store->starredURLs().isEmpty());
    EXPECT_FALSE(defaults->object(starredKey).isValid());
}

TEST_F(NoteStoreStarsTest, RenamingAStarredNoteSavesTheStarUnderTheNewPath)
{
    storeStarred({QStringLiteral("a.md"), QStringLiteral("b.md")});
    makeStore();
    store->restoreStarred();
    QSignalSpy announced(store.get(), &NoteStore::starredURLsChanged);

    ASSERT_TRUE(store->renameFile(vault.url(QStringLiteral("a.md")), QStringLiteral("Plan")));

    const QSet<QUrl> expected = {vault.url(QStringLiteral("Plan.md")), vault.url(QStringLiteral("b.md"))};
    EXPECT_EQ(store->starredURLs(), expected);
    EXPECT_EQ(storedPaths(), (QSet<QString>{vault.path(QStringLiteral("Plan.md")), vault.path(QStringLiteral("b.md"))}));
    EXPECT_EQ(announced.count(), 1);

    // A second store reads the saved set as the next start would.
    makeStore();
    store->restoreStarred();
    EXPECT_EQ(store->starredURLs(), expected);
}

} // namespace
