#include "MirelNotes/Preferences/PreferencesView.h"

#include "PreferencesControlsFixture.h"

#include "MirelNotes/Preferences/PreferencesTabs.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QSet>
#include <QTabBar>
#include <QTabWidget>

#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace {

class PreferencesViewTest : public PreferencesControlsTest {
protected:
    PreferencesView& open() { return place(new PreferencesView({*prefs, appState, history})); }

    AppState appState;
    NoteHistoryStore history{UserDefaults::suite(QStringLiteral("preferences.view.history")).defaults};
};

TEST(PreferencesTabs, EightTabsInDisplayOrderWithTagsThatAreNotPositions)
{
    const std::vector<PreferencesTab>& tabs = PreferencesTabs::all();
    ASSERT_EQ(tabs.size(), 8u);
    const QStringList titles{"Appearance", "Workspaces", "Editor", "Shortcuts", "Plugins", "Vault", "History",
                             "Revision History"};
    const QList<int> tags{0, 7, 1, 2, 3, 4, 5, 6};
    QSet<QString> symbols;
    for (size_t i = 0; i < tabs.size(); ++i) {
        SCOPED_TRACE(tabs[i].title.toStdString());
        EXPECT_EQ(tabs[i].position, int(i) + 1);
        EXPECT_EQ(tabs[i].title, titles.at(qsizetype(i)));
        EXPECT_EQ(tabs[i].tag, tags.at(qsizetype(i)));
        EXPECT_TRUE(SymbolIcons::contains(tabs[i].symbol)) << tabs[i].symbol.toStdString();
        symbols.insert(tabs[i].symbol);
    }
    EXPECT_EQ(symbols.size(), 8) << "the eighth symbol is one no other tab uses";
}

TEST_F(PreferencesViewTest, ShowsTheBuiltTabsInOrderAndSelectsByTag)
{
    PreferencesView& view = open();
    QList<int> built;
    for (const PreferencesTab& tab : PreferencesTabs::all()) {
        if (tab.make)
            built.append(tab.tag);
    }
    EXPECT_EQ(view.tags(), built);
    ASSERT_GE(view.tags().size(), 2);
    EXPECT_EQ(view.tags().mid(0, 2), QList<int>({0, 7}));
    EXPECT_EQ(view.tabs().tabText(1), QStringLiteral("Workspaces"));
    EXPECT_EQ(view.selectedTag(), 0);
    view.selectTab(7);
    EXPECT_EQ(view.selectedTag(), 7);
    EXPECT_EQ(view.tabs().currentIndex(), 1) << "tag 7 is the second tab";
    view.selectTab(42);
    EXPECT_EQ(view.selectedTag(), 7) << "an unknown tag changes nothing";
    EXPECT_NE(view.tabContent(7), nullptr);
    EXPECT_EQ(view.tabContent(42), nullptr);
}

// Stored values of any kind or range are shown as they are: opening every
// tab writes nothing back.
TEST_F(PreferencesViewTest, OpeningEveryTabWithStrayValuesWritesNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::function<void(AppPreferences&)> strays[] = {
        [](AppPreferences& p) { p.setAwningTabWidth(25); },
        [nan](AppPreferences& p) { p.setAwningTabWidth(nan); },
        [](AppPreferences& p) { p.setAwningTabWidth(-30); },
        [](AppPreferences& p) { p.setAwningInactiveOpacity(0.333); },
        [](AppPreferences& p) { p.setAwningInactiveOpacity(7); },
        [](AppPreferences& p) { p.setChromeBorderWidth(0.26); },
        [](AppPreferences& p) { p.setChromeBorderWidth(-1); },
        [](AppPreferences& p) { p.setTriggerPadding(32.7); },
        [nan](AppPreferences& p) { p.setTriggerPadding(nan); },
        [](AppPreferences& p) { p.setTriggerPadding(1e308); },
        [](AppPreferences& p) { p.setWindowMaterial(WindowMaterial::opaque); },
        [](AppPreferences& p) {
            QList<WorkspaceConfig> workspaces = p.workspaces();
            for (WorkspaceConfig& w : workspaces)
                w.isVisible = false;
            p.setWorkspaces(workspaces);
        },
        [](AppPreferences& p) {
            QList<WorkspaceConfig> three = p.workspaces().mid(0, 3);
            three[2].id = three[0].id;
            three[1].colorIndex = -9;
            three[1].fileTreeID = QUuid::createUuid();
            p.setWorkspaces(three);
        },
    };
    for (qsizetype i = 0; i < qsizetype(std::size(strays)); ++i) {
        SCOPED_TRACE(i);
        strays[i](*prefs);
        const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
        auto* view = new PreferencesView({*prefs, appState, history});
        place(view);
        for (const int tag : view->tags())
            view->selectTab(tag);
        QCoreApplication::processEvents();
        EXPECT_EQ(writes.count(), 0);
        delete view;
    }
}

TEST_F(PreferencesViewTest, UnknownEnumerationValuesReadAsDefaultsAndShowWithoutWriting)
{
    store->set(QStringLiteral("awningStyle"), 9);
    store->set(QStringLiteral("scrollDirection"), QStringLiteral("sideways"));
    store->set(QStringLiteral("stickyCollapseSnap"), QStringLiteral("never"));
    store->set(QStringLiteral("theme"), QStringLiteral("plaid"));
    prefs = make();
    const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
    PreferencesView& view = open();
    view.selectTab(7);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(store->object(QStringLiteral("scrollDirection")).toString(), QStringLiteral("sideways"));
}

} // namespace
