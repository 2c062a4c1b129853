/*
 * Covers the model behind the recent page, from its rules to its behaviour on a real store.
 * Sorting, filtering and moving the selection are tested as plain functions over item lists. The
 * fixture then builds two file trees, a store and a model, and follows the model's signals as
 * workspaces switch, notes change on disk and previews or content matches arrive. Disk walks and
 * note loads end in the background, so those tests run the event loop until the awaited signal
 * comes. Note texts come from a gate filled by path, not from the files.
 */
#include "MirelNotes/BuiltinPages/Recent/RecentPageModel.h"

#include "RecentReadGate.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include "Support/Settle.h"
#include "Support/StoreTestFixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A larger secondsAfterBase means a newer note. The file name can be given apart from the name, so
// that two notes with equal names still have different URLs.
RecentItem namedItem(const QString& name, int secondsAfterBase, int group = 0, const QString& file = {})
{
    return {QUrl::fromLocalFile(QStringLiteral("/notes/") + (file.isEmpty() ? name : file) + QStringLiteral(".md")), name,
            TempVault::at(secondsAfterBase), std::nullopt, group};
}

QStringList namesOf(const QList<RecentItem>& items)
{
    QStringList names;
    for (const RecentItem& item : items)
        names.append(item.name);
    return names;
}

// ---- Pure rules ----

TEST(RecentPageRules, SortingIsStable)
{
    // Dates fall from 5 to 1. The two "plan" notes differ in file, a being newer than b, which
    // makes their order after sorting visible.
    const QList<RecentItem> newestFirst{namedItem("plan", 5, 0, "a"), namedItem("cherry", 4), namedItem("apple", 3),
                                        namedItem("plan", 2, 0, "b"), namedItem("Banana", 1)};
    // "Banana" lands between "apple" and "cherry", so case is ignored; by character code the
    // capital would come first.
    EXPECT_EQ(namesOf(RecentPageModel::sorted(newestFirst, RecentPageModel::SortOrder::name)),
              (QStringList{"apple", "Banana", "cherry", "plan", "plan"}));
    const QList<RecentItem> byName = RecentPageModel::sorted(newestFirst, RecentPageModel::SortOrder::name);
    EXPECT_EQ(byName[3].url.fileName(), QStringLiteral("a.md")) << "equal names keep the date order";
    EXPECT_EQ(byName[4].url.fileName(), QStringLiteral("b.md"));
    // Starts from the list sorted by name, so the date order has to be restored and cannot just be
    // left over.
    EXPECT_EQ(namesOf(RecentPageModel::sorted(byName, RecentPageModel::SortOrder::modified)),
              namesOf(newestFirst));
    // Equal dates keep the order they had.
    const QList<RecentItem> sameTime{namedItem("z", 1), namedItem("y", 1), namedItem("x", 1)};
    EXPECT_EQ(namesOf(RecentPageModel::sorted(sameTime, RecentPageModel::SortOrder::modified)),
              (QStringList{"z", "y", "x"}));
}

TEST(RecentPageRules, FilteringByWorkspaceNameAndContent)
{
    // The groups are 0, 2, 2 and 5, and the "é" is one composed character, against the "E" with a
    // combining accent that a query below uses.
    const QList<RecentItem> items{namedItem("xabcx", 4, 0), namedItem("abc", 3, 2), namedItem("Caf\u00e9", 2, 2),
                                  namedItem("other", 1, 5)};
    struct Case {
        const char* title;
        // The braces below fill it in order: chosen workspaces, name query, the switch for content
        // search, and the URLs whose content matched. An empty workspace set or query lets
        // everything through. A note passes by name or, while the switch is on, by content, but it
        // must lie in a chosen workspace either way: "other" in group 5 is dropped when just group
        // 2 is chosen, though its content matched.
        RecentPageModel::Filter filter;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"nothing asked", {}, {"xabcx", "abc", "Caf\u00e9", "other"}},
        {"case ignored", {{}, QStringLiteral("ABC"), false, {}}, {"xabcx", "abc"}},
        {"the query as typed", {{}, QStringLiteral(" abc"), false, {}}, {}},
        {"composed and decomposed alike", {{}, QStringLiteral("CAFE\u0301"), false, {}}, {"Caf\u00e9"}},
        {"one workspace", {{2}, {}, false, {}}, {"abc", "Caf\u00e9"}},
        {"two workspaces", {{0, 5}, {}, false, {}}, {"xabcx", "other"}},
        {"workspace and name", {{2}, QStringLiteral("abc"), false, {}}, {"abc"}},
        {"content matches count while on", {{}, QStringLiteral("zzz"), true, {items[3].url}}, {"other"}},
        {"content matches ignored while off", {{}, QStringLiteral("zzz"), false, {items[3].url}}, {}},
        {"a content match outside the workspaces", {{2}, QStringLiteral("zzz"), true, {items[3].url}}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(namesOf(RecentPageModel::filtered(items, c.filter)), c.expected) << c.title;
}

TEST(RecentPageRules, SelectionMovesWithoutWrapping)
{
    const QList<RecentItem> items{namedItem("a", 3), namedItem("b", 2), namedItem("c", 1)};
    // Stands for a selection that has left the list, for example after a filter change.
    const RecentItem gone = namedItem("gone", 9);
    struct Case {
        std::optional<RecentItem> selected;
        bool forward;
        const char* expected;
    };
    // With no selection, or one that is not in the list, both directions land on the first item.
    // At the ends the selection stays: forward from c gives c, back from a gives a.
    const std::vector<Case> cases{
        {std::nullopt, true, "a"}, {std::nullopt, false, "a"}, {gone, true, "a"},   {gone, false, "a"},
        {items[0], true, "b"},     {items[1], false, "a"},     {items[2], true, "c"}, {items[0], false, "a"},
    };
    for (const Case& c : cases) {
        const std::optional<RecentItem> moved = RecentPageModel::moved(items, c.selected, c.forward);
        ASSERT_TRUE(moved.has_value());
        EXPECT_EQ(moved->name, QString::fromUtf8(c.expected))
            << (c.selected ? c.selected->name : QStringLiteral("none")).toStdString() << " " << c.forward;
    }
    // An empty list has nothing to select, so even a given selection yields no item.
    EXPECT_FALSE(RecentPageModel::moved({}, items[0], true).has_value());
}

// ---- The model on a real store ----

// Two file trees: the vault with a.md in workspace 0, and workspace 2's root
// with b.md and c.md.
class RecentPageModelTest : public StoreTestFixture {
protected:
    // The times 30, 20 and 10 fix the date order as a.md, b.md, c.md, which the tests rely on when
    // they pick items by index. The trees and the root path go into the preferences here, before
    // makeModel creates the store.
    RecentPageModelTest()
        : StoreTestFixture(QStringLiteral("recent.page.model"))
    {
        vault.file(QStringLiteral("a.md"), 30);
        work.file(QStringLiteral("b.md"), 20);
        work.file(QStringLiteral("c.md"), 10);
        prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.root(), std::nullopt, false, true),
                             FileTreeConfig::make(QUuid::createUuid(), work.root(), std::nullopt, false, true)});
        // Ties the second tree to workspace 2, so its notes are listed with that index while those
        // of the vault get 0.
        prefs->setRootPath(work.root(), 2);
        prefs->setTabGroupVisibleCount(3);
    }

    // Starts the store in the given workspace and returns a model that has been reloaded once and
    // whose tree walks are done, so a test can use items() at once.
    std::unique_ptr<RecentPageModel> makeModel(int group = 0)
    {
        makeStore(group);
        auto model = std::make_unique<RecentPageModel>(*store, *prefs, RecentReadGate::reader(gate));
        model->reload();
        // The second tree is read in the background; the model follows the
        // store's announcement when it lands.
        waitForTreeWalks();
        return model;
    }

    // Writes each note as file name and workspace index, such as "b.md@2", after the model's
    // filters have been applied.
    QStringList listed(const RecentPageModel& model) const
    {
        QStringList names;
        for (const RecentItem& item : model.filteredItems())
            names.append(item.url.fileName() + u'@' + QString::number(item.groupIndex));
        return names;
    }

    TempVault work;
    std::shared_ptr<RecentReadGate> gate = std::make_shared<RecentReadGate>();
};

TEST_F(RecentPageModelTest, TheFirstWorkspaceListsAllAndAnotherOnlyItsOwn)
{
    const auto model = makeModel(0);
    EXPECT_TRUE(model->listsAllWorkspaces());
    EXPECT_EQ(listed(*model), (QStringList{"a.md@0", "b.md@2", "c.md@2"}));
    const auto other = makeModel(2);
    EXPECT_FALSE(other->listsAllWorkspaces());
    EXPECT_EQ(listed(*other), (QStringList{"b.md@2", "c.md@2"}));
}

TEST_F(RecentPageModelTest, ChangingTheWorkspaceResetsTheChoicesAndReloads)
{
    const auto model = makeModel(0);
    // Gives the old selection's preview a text to load, so the check at the end would notice if
    // that load were still delivered.
    gate->texts.insert(vault.path(QStringLiteral("a.md")), QStringLiteral("text"));
    model->setShowPreview(true);
    model->setSortOrder(RecentPageModel::SortOrder::name);
    model->setSearchInContent(true);
    model->setSelectedItem(model->items().first());
    model->toggleWorkspaceFilter(2);
    model->setSearchQuery(QStringLiteral("b"));
    // Made after the setup, so it counts just what the switch of workspace causes.
    QSignalSpy reloaded(model.get(), &RecentPageModel::itemsChanged);

    // The reset and the reload happen inside this call: the checks that follow run before the
    // event loop does.
    store->tabs().switchToGroup(2);
    EXPECT_EQ(reloaded.size(), 1);
    EXPECT_FALSE(model->selectedItem().has_value());
    EXPECT_FALSE(model->previewContent().has_value());
    EXPECT_TRUE(model->workspaceFilters().isEmpty());
    EXPECT_TRUE(model->searchQuery().isEmpty());
    EXPECT_TRUE(model->contentMatches().isEmpty());
    // The content search switch, the preview switch and the sort order survive the change, while
    // the selection, filters, query and matches do not.
    EXPECT_TRUE(model->searchInContent());
    EXPECT_TRUE(model->showPreview());
    EXPECT_EQ(model->sortOrder(), RecentPageModel::SortOrder::name);
    EXPECT_EQ(listed(*model), (QStringList{"b.md@2", "c.md@2"}));
    // Lets the load begun for a.md finish, since a late result could otherwise arrive unseen after
    // the test.
    MirelTest::settle({.turns = 5, .waitForWorkers = true});
    EXPECT_FALSE(model->previewContent().has_value()) << "the load for the old selection is dropped";
}

// The list follows the notes on disk: a rescan that finds the same notes
// leaves it alone; a note another program wrote, or a tree added, reloads it.
TEST_F(RecentPageModelTest, OnlyAChangeOfTheListedNotesReloads)
{
    const auto model = makeModel(0);
    QSignalSpy reloaded(model.get(), &RecentPageModel::itemsChanged);
    store->rescan(); // the same notes
    EXPECT_EQ(reloaded.size(), 0);
    vault.file(QStringLiteral("elsewhere.md"), 50);
    store->rescan();
    // The first tree is reread within the call, so the reload has already been counted here.
    ASSERT_EQ(reloaded.size(), 1);
    EXPECT_TRUE(listed(*model).contains(QStringLiteral("elsewhere.md@0"))) << listed(*model).join(u',').toStdString();
    TempVault other;
    other.file(QStringLiteral("d.md"), 40);
    // The two existing entries are passed on unchanged, so the added tree is the one difference.
    prefs->setFileTrees({prefs->fileTrees()[0], prefs->fileTrees()[1],
                         FileTreeConfig::make(QUuid::createUuid(), other.root(), std::nullopt, false, true)});
    store->rescan();
    // The new tree is walked in the background, so its reload has to be waited for; one came
    // before, hence more than 1.
    EXPECT_TRUE(QTest::qWaitFor([&reloaded] { return reloaded.size() > 1; }, 5000));
    // No workspace has the new tree as its root, so its note is listed under 0.
    EXPECT_TRUE(listed(*model).contains(QStringLiteral("d.md@0")));
}

TEST_F(RecentPageModelTest, OpeningFromTheFirstWorkspaceSwitchesFirst)
{
    const auto model = makeModel(0);
    std::vector<QString> calls;
    QObject::connect(store.get(), &NoteStore::activeGroupChanged, [&calls](int group) { calls.push_back(QStringLiteral("switch %1").arg(group)); });
    // The signal may also fire for other tab changes, so "open" is noted just when b.md is among
    // the open tabs.
    QObject::connect(store.get(), &NoteStore::openTabsChanged, [&calls, this] {
        if (store->openTabs().contains(work.url(QStringLiteral("b.md"))))
            calls.push_back(QStringLiteral("open"));
    });
    const RecentItem b = model->items()[1];
    model->open(b);
    ASSERT_FALSE(calls.empty());
    // The switch has to come first, so that the note opens in its own workspace 2 and not in
    // workspace 0.
    EXPECT_EQ(calls.front(), QStringLiteral("switch 2"));
    EXPECT_EQ(calls.back(), QStringLiteral("open"));
    EXPECT_EQ(store->activeGroup(), 2);
    EXPECT_EQ(store->selectedURL(), std::optional(b.url));
}

TEST_F(RecentPageModelTest, OpeningInOwnWorkspaceOnlyOpensAndReturnNeedsASelection)
{
    const auto model = makeModel(2);
    QSignalSpy switched(store.get(), &NoteStore::activeGroupChanged);
    // Nothing is selected yet, so there is nothing to open and the call reports false.
    EXPECT_FALSE(model->openSelection());
    // Without a selection, moving on picks the first item, here b.md, the newer of the two notes
    // in workspace 2.
    model->selectNext();
    ASSERT_TRUE(model->selectedItem().has_value());
    EXPECT_TRUE(model->openSelection());
    EXPECT_EQ(switched.size(), 0);
    EXPECT_EQ(store->selectedURL(), std::optional(work.url(QStringLiteral("b.md"))));
}

TEST_F(RecentPageModelTest, AClickSelectsWhileThePreviewShowsElseOpens)
{
    const auto model = makeModel(0);
    gate->texts.insert(work.path(QStringLiteral("c.md")), QStringLiteral("# C"));
    model->setShowPreview(true);
    const RecentItem c = model->items()[2];
    model->handleTap(c);
    // The workspace is still 0, so the tap has selected c.md without opening it.
    EXPECT_EQ(store->activeGroup(), 0);
    ASSERT_TRUE(model->selectedItem().has_value());
    EXPECT_FALSE(model->previewContent().has_value()) << "loading";
    // The text is delivered once the event loop runs, so a spy made after the tap still catches
    // it.
    QSignalSpy loaded(model.get(), &RecentPageModel::previewContentChanged);
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(model->previewContent(), std::optional(QStringLiteral("# C")));

    // Turning the preview off clears the selection and the text as well, so the next tap starts
    // from nothing and opens the note.
    model->setShowPreview(false);
    EXPECT_FALSE(model->selectedItem().has_value());
    EXPECT_FALSE(model->previewContent().has_value());
    model->handleTap(c);
    EXPECT_EQ(store->activeGroup(), 2);
    EXPECT_EQ(store->selectedURL(), std::optional(c.url));
}

TEST_F(RecentPageModelTest, ContentMatchesFollowTheSwitchAndTheQuery)
{
    const auto model = makeModel(0);
    gate->texts.insert(work.path(QStringLiteral("c.md")), QStringLiteral("the secret word"));
    model->setSearchQuery(QStringLiteral("SECRET"));
    // No file name contains "secret", so the name filter alone leaves nothing.
    EXPECT_TRUE(listed(*model).isEmpty());
    // The query is already set, so turning the switch on has to start the search by itself.
    model->setSearchInContent(true);
    QSignalSpy matched(model.get(), &RecentPageModel::contentMatchesChanged);
    ASSERT_TRUE(matched.wait(5000));
    // The upper-case query finds the lower-case word in the text, and the filter now lets c.md
    // through.
    EXPECT_EQ(listed(*model), QStringList{"c.md@2"});
    model->setSearchInContent(false);
    EXPECT_TRUE(listed(*model).isEmpty()) << "off removes the content matches at once";
    EXPECT_TRUE(model->contentMatches().isEmpty());
}

// Over a large vault the list is built off the window's thread: a reload
// keeps the rows shown until the store hands the new list, and a note written
// meanwhile is listed once the rescan's list arrives.
TEST_F(RecentPageModelTest, OverALargeVaultTheRowsStayUntilTheStoreHandsTheNewList)
{
    // These files alone reach the limit, so the list is not built in place. Their time of 5 is
    // older than the 30 of a.md, which therefore stays first.
    for (qsizetype at = 0; at < RecentNotes::builtInPlaceBelow; ++at)
        vault.file(QStringLiteral("many/n%1.md").arg(at), 5);
    // makeModel is not used, since it reloads and waits before a spy could be attached.
    makeStore(0);
    RecentPageModel model(*store, *prefs, RecentReadGate::reader(gate));
    QSignalSpy reloaded(&model, &RecentPageModel::itemsChanged);
    model.reload();
    EXPECT_EQ(reloaded.size(), 0) << "not built inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&reloaded] { return reloaded.size() == 1; }, 10'000)) << "the list arrives";
    // Kept to compare with the rows after the rescan.
    const QList<RecentItem> shown = model.items();
    EXPECT_EQ(shown.first().url.fileName(), QStringLiteral("a.md"));

    vault.file(QStringLiteral("newest.md"), 100);
    store->rescan();
    // Checked before the event loop runs again, so the finished list cannot have been delivered
    // yet.
    EXPECT_EQ(model.items().size(), shown.size()) << "the rows stay while the new list is built";
    EXPECT_EQ(model.items().first().url, shown.first().url);
    ASSERT_TRUE(QTest::qWaitFor([&reloaded] { return reloaded.size() == 2; }, 10'000)) << "the new list arrives";
    // Its time of 100 is later than the 30 of a.md, so the new note takes the first place.
    EXPECT_EQ(model.items().first().url.fileName(), QStringLiteral("newest.md"));
}

} // namespace
