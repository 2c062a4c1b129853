#include "MirelNotes/BuiltinPages/Recent/RecentView.h"

#include "MirelNotes/BuiltinPages/Recent/RecentChip.h"
#include "MirelNotes/BuiltinPages/Recent/RecentFilterBar.h"
#include "MirelNotes/BuiltinPages/Recent/RecentListModel.h"
#include "MirelNotes/BuiltinPages/Recent/RecentListPane.h"
#include "MirelNotes/BuiltinPages/Recent/RecentPageModel.h"
#include "MirelNotes/BuiltinPages/Recent/RecentPreviewPane.h"
#include "MirelNotes/BuiltinPages/Recent/RecentSearchBar.h"
#include "MirelNotes/BuiltinPages/Recent/RecentToolbar.h"
#include "MirelNotes/BuiltinPages/Recent/RecentWorkspaceDot.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/PluginHost/BuiltinPageFactory.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotes/Renderer/ImageLoader.h"

#include "MirelNotesCore/Notes/WelcomeNote.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include "Support/App/KeyLogWidget.h"
#include "Support/Settle.h"
#include "Support/StoreTestFixture.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTest>
#include <QToolButton>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

// Notes of workspace 0 in the vault and of workspace 2 in its own file tree,
// each with its text; the page over a real store.
class RecentViewTest : public StoreTestFixture {
protected:
    RecentViewTest()
        : StoreTestFixture(QStringLiteral("recent.view"))
    {
        prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.root(), std::nullopt, false, true),
                             FileTreeConfig::make(QUuid::createUuid(), work.root(), std::nullopt, false, true)});
        prefs->setRootPath(work.root(), 2);
        prefs->setTabGroupVisibleCount(3);
    }

    // "w2/" names a note of workspace 2's tree.
    QString notePath(const QString& relative) const
    {
        return relative.startsWith(QStringLiteral("w2/")) ? work.path(relative.mid(3)) : vault.path(relative);
    }

    void note(const QString& relative, const QByteArray& text, const QDateTime& modified)
    {
        QFile file(notePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    void someNotes()
    {
        const QDateTime now = QDateTime::currentDateTime();
        // Alpha and beta fall on today whatever the hour (in the first hours
        // after midnight, three hours ago is yesterday).
        const qint64 sinceMidnight = now.date().startOfDay().secsTo(now);
        note(QStringLiteral("alpha.md"), "# Alpha\n\nfirst", now.addSecs(-std::min<qint64>(120, sinceMidnight / 3)));
        note(QStringLiteral("w2/beta.md"), "# Beta\n\nsecond",
             now.addSecs(-std::min<qint64>(3 * 3600, 2 * sinceMidnight / 3)));
        note(QStringLiteral("w2/gamma.md"), "# Gamma\n\nthird", now.addDays(-20));
    }

    RecentView& show(int group = 0)
    {
        makeStore(group);
        view = std::make_unique<RecentView>(PageServices{*store, appState, {*prefs, imageLoader}}, *prefs);
        view->resize(720, 480);
        view->show();
        MirelTest::settle();
        return *view;
    }

    TempVault work;
    AppState appState;
    ImageLoader imageLoader;
    std::unique_ptr<RecentView> view;
};

TEST_F(RecentViewTest, TheEmptyStatesTell)
{
    // The start writes the welcome note into the empty vault; once it is gone
    // nothing is left to list.
    RecentView& page = show();
    EXPECT_FALSE(page.showsEmptyState());
    ASSERT_TRUE(QFile::remove(vault.path(WelcomeNote::baseName + QStringLiteral(".md"))));
    store->rescan();
    EXPECT_TRUE(QTest::qWaitFor([&page] { return page.showsEmptyState(); }));
    EXPECT_EQ(page.emptyText(), QStringLiteral("No recent notes"));

    someNotes();
    view.reset();
    RecentView& filled = show();
    EXPECT_FALSE(filled.showsEmptyState());
    filled.model().setSearchQuery(QStringLiteral("zzz"));
    EXPECT_TRUE(filled.showsEmptyState());
    EXPECT_EQ(filled.emptyText(), QStringLiteral("No matches"));
    filled.model().setSearchQuery(QString());
    filled.model().toggleWorkspaceFilter(1); // no notes there
    EXPECT_EQ(filled.emptyText(), QStringLiteral("No recent notes"));
}

// Until the vault's first walk has landed the page has read nothing: a
// spinner stands where "No recent notes" would say so, and a search typed
// meanwhile is kept and filters the notes when they come.
TEST_F(RecentViewTest, WhileTheVaultIsFirstReadASpinnerStandsInPlaceOfTheEmptyState)
{
    someNotes();
    startStore(0);
    ASSERT_TRUE(store->isWalkingTrees());
    view = std::make_unique<RecentView>(PageServices{*store, appState, {*prefs, imageLoader}}, *prefs);
    view->resize(720, 480);
    view->show(); // lists at once what the store has, before the walk can land
    QWidget* waiting = view->findChild<QWidget*>(QStringLiteral("recentLoadingState"));
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->isVisible()) << "a spinner while the notes are read";
    EXPECT_FALSE(view->showsEmptyState()) << "no \"No recent notes\" over notes not read yet";
    QTest::keyClicks(&view->searchBar().field(), QStringLiteral("alp"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->model().filteredItems().isEmpty(); }, 10'000));
    EXPECT_EQ(view->searchBar().field().text(), QStringLiteral("alp"));
    EXPECT_EQ(view->model().filteredItems().front().url.fileName(), QStringLiteral("alpha.md"));
    EXPECT_EQ(view->model().filteredItems().size(), 1) << "the search typed meanwhile holds";
    EXPECT_FALSE(waiting->isVisible());
    EXPECT_FALSE(view->showsEmptyState());
}

TEST_F(RecentViewTest, TheFirstWorkspaceListsAllWithItsFilterBar)
{
    someNotes();
    RecentView& page = show(0);
    EXPECT_EQ(page.toolbar().title().text(), QStringLiteral("All Recent Notes"));
    EXPECT_TRUE(page.property(BuiltinPageFactory::ownTitleRowProperty).toBool()) << "no host toolbar above it";
    EXPECT_TRUE(page.filterBar().isVisible());
    ASSERT_EQ(page.filterBar().dots().size(), 3);
        QStringList lines;
    for (const RecentListModel::Row& row : page.rows().rows())
        lines.append(row.text);
    EXPECT_EQ(lines, (QStringList{"Today", prefs->workspaceName(0), "alpha", prefs->workspaceName(2), "beta", "Older",
                                  prefs->workspaceName(2), "gamma"}));

    QTest::mouseClick(page.filterBar().dots()[2], Qt::LeftButton);
    EXPECT_EQ(page.model().workspaceFilters(), QSet<int>{2});
    EXPECT_FALSE(page.filterBar().allChip().isOn());
    EXPECT_EQ(page.filterBar().dots()[0]->targetOpacity(), 0.25);
    EXPECT_TRUE(page.filterBar().dots()[2]->isChosen());
    EXPECT_EQ(page.rows().rows().size(), 4) << "one workspace chosen: no sub-headers";
    QTest::mouseClick(&page.filterBar().allChip(), Qt::LeftButton);
    EXPECT_TRUE(page.model().workspaceFilters().isEmpty());
    EXPECT_EQ(page.filterBar().dots()[0]->targetOpacity(), 1.0);

    prefs->setWorkspaceName(QStringLiteral("<b>Work</b>"), 2);
    ASSERT_EQ(page.filterBar().dots().size(), 3);
    EXPECT_EQ(page.filterBar().dots()[2]->toolTip(), Qt::convertFromPlainText(QStringLiteral("<b>Work</b>")))
        << "a name is shown as typed, never as markup";

    store->tabs().switchToGroup(2);
    EXPECT_EQ(page.toolbar().title().text(), QStringLiteral("Recent Notes"));
    EXPECT_FALSE(page.filterBar().isVisible());
    EXPECT_EQ(page.rows().rows().size(), 4);
}

// The vault's workspace, rooted at the vault, keeps its page of every
// workspace's notes wherever a reorder puts it; the workspace put first in
// its place lists its own.
TEST_F(RecentViewTest, TheVaultsWorkspaceListsAllWhereverItIsMoved)
{
    someNotes();
    prefs->setRootPath(vault.root(), 0); // as a fresh start roots the first workspace
    RecentView& page = show(0);
    QList<qint64> order = prefs->tabGroupOrder();
    ASSERT_GE(order.size(), 3);
    order.move(0, 2); // the vault's workspace goes last of the three shown
    prefs->setTabGroupOrder(order);
    MirelTest::settle();
    ASSERT_EQ(store->activeGroup(), 2) << "the active workspace moved with it";
    EXPECT_EQ(page.toolbar().title().text(), QStringLiteral("All Recent Notes"));
    EXPECT_TRUE(page.filterBar().isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&page] { return page.rows().rows().size() == 8; }))
        << "every workspace's notes, under their workspaces";
    EXPECT_EQ(page.rows().rows()[1].text, prefs->workspaceName(2)) << "the vault's note under its workspace";
    EXPECT_EQ(page.rows().rows()[2].text, QStringLiteral("alpha"));

    store->tabs().switchToGroup(1); // the workspace of the other tree, now first but one
    EXPECT_EQ(page.toolbar().title().text(), QStringLiteral("Recent Notes"));
    EXPECT_FALSE(page.filterBar().isVisible());
    store->tabs().switchToGroup(0);
    EXPECT_EQ(page.toolbar().title().text(), QStringLiteral("Recent Notes"));
    EXPECT_FALSE(page.filterBar().isVisible());
}

// A tree list that cannot be read loads no tree, and the vault's workspace
// keeps its link to the lost one. Moved off first place, it still lists the
// vault's notes, filed under itself; the workspace put first lists none.
TEST_F(RecentViewTest, WithTheTreeListLostTheVaultsWorkspaceListsItsNotesWhereverItIsMoved)
{
    someNotes();
    prefs->setRootPath(vault.root(), 0); // as a fresh start roots the first workspace
    RecentView& page = show(0);
    prefs->setFileTrees({}); // what loading a list it cannot read leaves
    MirelTest::settle();
    QList<qint64> order = prefs->tabGroupOrder();
    order.move(0, 1);
    prefs->setTabGroupOrder(order);
    MirelTest::settle();
    ASSERT_EQ(store->activeGroup(), 1) << "the active workspace moved with it";
    const auto alphaGroup = [&page]() -> std::optional<int> {
        for (const RecentListModel::Row& row : page.rows().rows()) {
            if (row.item && row.text == QStringLiteral("alpha"))
                return row.item->groupIndex;
        }
        return std::nullopt;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return alphaGroup() == 1; }))
        << "the vault's note, under the vault's workspace: " << alphaGroup().value_or(-1);
    EXPECT_EQ(page.toolbar().title().text(), QStringLiteral("All Recent Notes"));

    store->tabs().switchToGroup(0);
    EXPECT_TRUE(QTest::qWaitFor([&page] { return page.showsEmptyState(); })) << "the workspace put first has no note";
}

// The vault's page lists another workspace's note; a click on its row opens
// it in that workspace, whose switch reloads the rows under the click.
TEST_F(RecentViewTest, AClickOnAnotherWorkspacesNoteOpensItThere)
{
    someNotes();
    prefs->setRootPath(vault.root(), 0);
    RecentView& page = show(0);
    const QUrl beta = work.url(QStringLiteral("beta.md"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.rows().rowOf(beta) >= 0; }));
    QListView& list = page.listPane().list();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(page.rows().index(page.rows().rowOf(beta))).center());
    EXPECT_EQ(store->activeGroup(), 2);
    EXPECT_EQ(store->selectedURL(), std::optional(beta));
}

// The first workspace bound to a second folder and the vault's workspace
// moved to a later place, then the tree list lost as an unreadable one leaves
// it: the vault's workspace still lists the vault's notes, filed under
// itself, with "All", and the first one lists none of them.
class RecentViewWithTheListLost : public RecentViewTest, public testing::WithParamInterface<int> {};

TEST_P(RecentViewWithTheListLost, TheVaultsWorkspaceListsItsNotesAfterTheFirstIsBoundElsewhere)
{
    const int place = GetParam();
    someNotes();
    prefs->setRootPath(vault.root(), 0); // as a fresh start roots the first workspace
    prefs->setRootPath(std::nullopt, 2);
    RecentView& page = show(0);
    QList<qint64> order = prefs->tabGroupOrder();
    order.move(0, place);
    prefs->setTabGroupOrder(order);
    prefs->setRootPath(work.root(), 0);
    MirelTest::settle();
    prefs->setFileTrees({});
    MirelTest::settle();
    store->tabs().switchToGroup(place);
    const auto alphaGroup = [&page]() -> std::optional<int> {
        for (const RecentListModel::Row& row : page.rows().rows()) {
            if (row.item && row.text == QStringLiteral("alpha"))
                return row.item->groupIndex;
        }
        return std::nullopt;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return alphaGroup() == place; }))
        << "the vault's note, under the vault's workspace: " << alphaGroup().value_or(-1);
    EXPECT_EQ(page.toolbar().title().text(), QStringLiteral("All Recent Notes"));

    // Its own folder lost with the list, the first one's sidebar shows the
    // vault's notes, and so does its list.
    store->tabs().switchToGroup(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alphaGroup() == place; })) << "the first workspace lists the vault's notes";
    EXPECT_FALSE(page.showsEmptyState());
}

INSTANTIATE_TEST_SUITE_P(EveryLaterPlace, RecentViewWithTheListLost, testing::Values(1, 2));

// A start with the vault's workspace (grey, the first colour) and one bound
// to a second folder (blue) in each order, and the tree list damaged in each
// way: whichever of the two is active, Recent Notes lists the vault's notes,
// as the notice and the sidebar say they are shown.
struct DamagedListShape {
    const char* name;
    bool vaultEntry;         // the vault's entry is in the list
    bool vaultEntryFolder;   // and names its folder
    bool secondEntry;        // the second folder's entry is in the list
    bool secondEntryFolder;  // and names its folder
    qint64 vaultPlace;       // where the grey workspace stands
    qint64 secondPlace;      // where the blue one stands
};

void PrintTo(const DamagedListShape& shape, std::ostream* out)
{
    *out << shape.name << ", grey at " << shape.vaultPlace << ", blue at " << shape.secondPlace;
}

class RecentViewAfterADamagedList : public RecentViewTest, public testing::WithParamInterface<DamagedListShape> {
protected:
    // The trees as the damage left them.
    static QList<FileTreeConfig> damaged(const FileTreeConfig& vaultTree, const FileTreeConfig& secondTree)
    {
        const DamagedListShape& shape = GetParam();
        const auto entry = [](FileTreeConfig tree, bool folder) {
            if (!folder)
                tree.rootPath.clear();
            return tree;
        };
        QList<FileTreeConfig> trees;
        if (shape.vaultEntry)
            trees.append(entry(vaultTree, shape.vaultEntryFolder));
        if (shape.secondEntry)
            trees.append(entry(secondTree, shape.secondEntryFolder));
        return trees;
    }

    // The grey workspace (made first) and the blue one (made second) moved
    // to their places, the others keeping their order around them.
    static QList<qint64> order(qsizetype count)
    {
        QList<qint64> rest;
        for (qint64 index = 2; index < count; ++index)
            rest.append(index);
        QList<qint64> placed;
        for (qint64 place = 0; place < count; ++place) {
            if (place == GetParam().vaultPlace)
                placed.append(0);
            else if (place == GetParam().secondPlace)
                placed.append(1);
            else
                placed.append(rest.takeFirst());
        }
        return placed;
    }

    // The workspace of the vault's note "alpha" among the rows, if listed.
    std::optional<int> alphaGroup() const
    {
        for (const RecentListModel::Row& row : view->rows().rows()) {
            if (row.item && row.text == QStringLiteral("alpha"))
                return row.item->groupIndex;
        }
        return std::nullopt;
    }
};

TEST_P(RecentViewAfterADamagedList, BothWorkspacesListTheVaultsNotes)
{
    const DamagedListShape& shape = GetParam();
    const FileTreeConfig vaultTree = FileTreeConfig::make(QUuid::createUuid(), vault.root(), std::nullopt, false, true);
    const FileTreeConfig secondTree = FileTreeConfig::make(QUuid::createUuid(), work.root(), std::nullopt, false, true);
    prefs->setFileTrees({vaultTree, secondTree});
    prefs->setRootPath(std::nullopt, 2);
    prefs->setRootPath(vault.root(), 0);
    prefs->setRootPath(work.root(), 1);
    ASSERT_EQ(prefs->workspaces().at(0).colorIndex, 0);
    ASSERT_EQ(prefs->workspaces().at(1).colorIndex, 1);
    prefs->setTabGroupOrder(order(prefs->workspaces().size()));
    ASSERT_EQ(prefs->rootPath(shape.secondPlace), std::optional(work.root()));
    prefs->setFileTrees(damaged(vaultTree, secondTree));

    RecentView& page = show(int(shape.secondPlace));
    // The vault the store falls back to when the list no longer names it.
    QFile alpha(QDir(store->vaultURL().toLocalFile()).filePath(QStringLiteral("alpha.md")));
    ASSERT_TRUE(alpha.open(QIODevice::WriteOnly));
    alpha.write("# Alpha\n\nfirst");
    alpha.close();
    store->rescan();
    // The blue workspace with its folder still listed lists its own notes.
    const bool blueKeepsItsFolder = shape.secondEntry && shape.secondEntryFolder;
    for (const qint64 active : {shape.secondPlace, shape.vaultPlace}) {
        if (active == shape.secondPlace && blueKeepsItsFolder)
            continue;
        SCOPED_TRACE(testing::Message() << "active: " << active);
        store->tabs().switchToGroup(int(active));
        EXPECT_TRUE(QTest::qWaitFor([&] { return alphaGroup().has_value(); }))
            << "Recent Notes says \"" << page.emptyText().toStdString() << "\"";
        EXPECT_FALSE(page.showsEmptyState());
    }
    page.grab().save(MirelTest::screenshotPath(QStringLiteral("recent-after-a-damaged-list")));
}

INSTANTIATE_TEST_SUITE_P(
    EveryShapeAndOrder, RecentViewAfterADamagedList,
    testing::Values(DamagedListShape{"Unreadable", false, false, false, false, 1, 0},
                    DamagedListShape{"Unreadable", false, false, false, false, 0, 1},
                    DamagedListShape{"Unreadable", false, false, false, false, 2, 0},
                    DamagedListShape{"Unreadable", false, false, false, false, 2, 1},
                    DamagedListShape{"SecondEntryLost", true, true, false, false, 1, 0},
                    DamagedListShape{"SecondEntryLost", true, true, false, false, 0, 1},
                    DamagedListShape{"SecondEntryWithoutFolder", true, true, true, false, 1, 0},
                    DamagedListShape{"VaultEntryWithoutFolder", true, false, true, true, 1, 0},
                    DamagedListShape{"VaultEntryWithoutFolder", true, false, true, true, 0, 1},
                    DamagedListShape{"BothWithoutFolders", true, false, true, false, 1, 0},
                    DamagedListShape{"BothWithoutFolders", true, false, true, false, 0, 1}),
    [](const testing::TestParamInfo<DamagedListShape>& shape) {
        return std::string(shape.param.name) + "Grey" + std::to_string(shape.param.vaultPlace) + "Blue"
               + std::to_string(shape.param.secondPlace);
    });

TEST_F(RecentViewTest, TheSearchBarFollowsTheModel)
{
    someNotes();
    RecentView& page = show();
    QLineEdit& field = page.searchBar().field();
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Filter by title\u2026"));
    EXPECT_EQ(page.searchBar().contentChip().toolTip(), QStringLiteral("Click to also search file contents"));
    EXPECT_TRUE(page.searchBar().clearButton().isHidden());
    QTest::keyClicks(&field, QStringLiteral("ALP"));
    EXPECT_EQ(page.model().searchQuery(), QStringLiteral("ALP"));
    EXPECT_FALSE(page.searchBar().clearButton().isHidden());
    EXPECT_EQ(page.model().filteredItems().size(), 1);
    QTest::mouseClick(&page.searchBar().clearButton(), Qt::LeftButton);
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_EQ(page.model().filteredItems().size(), 3);
    QTest::mouseClick(&page.searchBar().contentChip(), Qt::LeftButton);
    EXPECT_TRUE(page.model().searchInContent());
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Filter by title or content\u2026"));
    EXPECT_EQ(page.searchBar().contentChip().toolTip(), QStringLiteral("Searching title and content"));
}

TEST_F(RecentViewTest, KeysMoveOpenAndClearOnlyInsideThePage)
{
    someNotes();
    RecentView& page = show();
    QLineEdit& field = page.searchBar().field();
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_Up);
    ASSERT_TRUE(page.model().selectedItem().has_value());
    EXPECT_EQ(page.model().selectedItem()->name, QStringLiteral("alpha"));
    QTest::keyClick(&field, Qt::Key_Down);
    QTest::keyClick(&field, Qt::Key_Down);
    QTest::keyClick(&field, Qt::Key_Down);
    EXPECT_EQ(page.model().selectedItem()->name, QStringLiteral("gamma")) << "no wrap-around";

    QTest::keyClicks(&field, QStringLiteral("zz"));
    QTest::keyClick(&field, Qt::Key_Escape);
    EXPECT_TRUE(page.model().searchQuery().isEmpty());

    // Another window keeps its keys.
    KeyLogWidget other;
    other.show();
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Return, Qt::Key_Escape})
        QTest::keyClick(&other, key);
    EXPECT_EQ(other.keys, (QList<int>{Qt::Key_Down, Qt::Key_Return, Qt::Key_Escape}));
    EXPECT_EQ(page.model().selectedItem()->name, QStringLiteral("gamma"));
    EXPECT_EQ(store->activeGroup(), 0);

    QTest::keyClick(&field, Qt::Key_Enter);
    EXPECT_EQ(store->activeGroup(), 2) << "the note of workspace 2 opens there";
    EXPECT_EQ(store->selectedURL(), std::optional(work.url(QStringLiteral("gamma.md"))));
}

TEST_F(RecentViewTest, ThePreviewShowsTheSelectionAndNeverWrites)
{
    someNotes();
    RecentView& page = show();
    QToolButton& toggle = page.toolbar().previewToggle();
    EXPECT_EQ(toggle.toolTip(), QStringLiteral("Show preview"));
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(toggle.toolTip(), QStringLiteral("Hide preview"));
    EXPECT_TRUE(page.previewPane().isVisible());
    EXPECT_TRUE(page.previewPane().showsPlaceholder());

    const int row = page.rows().rowOf(work.url(QStringLiteral("beta.md")));
    QListView& list = page.listPane().list();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(page.rows().index(row)).center());
    ASSERT_TRUE(page.model().selectedItem().has_value());
    EXPECT_EQ(store->activeGroup(), 0) << "with the preview on a click only selects";
    EXPECT_TRUE(page.previewPane().showsSpinner() || page.model().previewContent().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&page] { return page.previewPane().editor() != nullptr; }, 5000));
    MarkdownEditorView* editor = page.previewPane().editor();
    EXPECT_EQ(editor->text(), QStringLiteral("# Beta\n\nsecond"));
    page.grab().save(MirelTest::screenshotPath(QStringLiteral("recent-view-preview")));

    editor->textView()->setFocus();
    QTest::keyClicks(editor->textView(), QStringLiteral("typed"));
    MirelTest::settle({.turns = 5, .waitForWorkers = true});
    QFile file(work.path(QStringLiteral("beta.md")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("# Beta\n\nsecond"));

    QTest::mouseClick(&page.previewPane().openButton(), Qt::LeftButton);
    EXPECT_EQ(store->activeGroup(), 2);
    EXPECT_EQ(store->selectedURL(), std::optional(work.url(QStringLiteral("beta.md"))));
}

TEST_F(RecentViewTest, TurningThePreviewOffClearsTheSelectionAndAClickThenOpens)
{
    someNotes();
    RecentView& page = show();
    page.model().setShowPreview(true);
    page.model().selectNext();
    page.model().setShowPreview(false);
    EXPECT_FALSE(page.model().selectedItem().has_value());
    EXPECT_FALSE(page.previewPane().isVisible());
    const int row = page.rows().rowOf(vault.url(QStringLiteral("alpha.md")));
    QListView& list = page.listPane().list();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(page.rows().index(row)).center());
    EXPECT_EQ(store->selectedURL(), std::optional(vault.url(QStringLiteral("alpha.md"))));
    EXPECT_EQ(store->activeGroup(), 0);
}

TEST_F(RecentViewTest, TheBucketAtTheTopStaysPinned)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < 30; ++i)
        note(QStringLiteral("old%1.md").arg(i), "old", now.addDays(-40 - i));
    note(QStringLiteral("today.md"), "new", now.addSecs(-30));
    RecentView& page = show();
    EXPECT_EQ(page.listPane().pinnedLabel(), QStringLiteral("Today"));
    QListView& list = page.listPane().list();
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    EXPECT_EQ(page.listPane().pinnedLabel(), QStringLiteral("Older"));
    page.model().setShowPreview(true);
    for (int i = 0; i < 25; ++i)
        page.model().selectNext();
    list.verticalScrollBar()->setValue(0);
    page.model().selectNext();
    const QRect selected = list.visualRect(page.rows().index(page.rows().rowOf(page.model().selectedItem()->url)));
    EXPECT_TRUE(list.viewport()->rect().contains(selected.center())) << "a new selection scrolls into view";
}

TEST(RecentViewGlyphs, ThePagesSymbolsDraw)
{
    for (const char* name : {"clock.arrow.circlepath", "magnifyingglass", "sidebar.right", "sidebar.right.fill", "clock",
                             "doc.text", "xmark.circle.fill"})
        EXPECT_TRUE(SymbolIcons::contains(QString::fromLatin1(name))) << name;
    const QImage outline = SymbolIcons::icon(QStringLiteral("sidebar.right"), Qt::black).pixmap(32, 32).toImage();
    const QImage filled = SymbolIcons::icon(QStringLiteral("sidebar.right.fill"), Qt::black).pixmap(32, 32).toImage();
    EXPECT_NE(outline, filled);
}

TEST(RecentPreviewOptions, ReadOnlyWithTheWorkspacesGutterOverThePreferences)
{
    MirelTest::emptiedSuite(QStringLiteral("recent.preview.options"));
    AppPreferences prefs(MirelTest::settings(), QStringLiteral("recent.preview.options"));
    prefs.setLineNumbersInReadOnly(true);
    const EditorOptions options = RecentPreviewPane::editorOptions(prefs, 25);
    EXPECT_TRUE(options.readOnly);
    EXPECT_FALSE(options.isShadeEditor);
    EXPECT_FALSE(options.autoContinueLists);
    EXPECT_EQ(options.tableAutoFormat, TableAutoFormat::never);
    EXPECT_TRUE(options.lineNumbersInReadOnly);
    EXPECT_EQ(options.editorVerticalInset, 24);
    EXPECT_EQ(options.gutterAccentColor, groupColor(19)) << "the workspace's colour, clamped";
    ASSERT_TRUE(options.checkTitleCollision);
    EXPECT_FALSE(options.checkTitleCollision(QStringLiteral("anything")));
}

} // namespace
