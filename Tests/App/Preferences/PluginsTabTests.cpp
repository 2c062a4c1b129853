/*
 * Shows the plug-ins tab over a real plug-in store and checks that rows, switches and menus agree
 * with that store in both directions. Most tests write plug-in files into a temporary vault, make
 * the store and then the tab, act on a row, let events settle and look the row up again. The
 * uninstall test works over the store of a running shade instead, and the last test reaches the
 * tab through the whole preferences window. Descriptions are also tested alone, from definitions
 * built by hand.
 */
#include "MirelNotes/Preferences/PluginsTab.h"

#include "PreferencesStores.h"

#include "MirelNotes/Preferences/PluginDescription.h"
#include "MirelNotes/Preferences/PluginToggleRow.h"
#include "MirelNotes/Preferences/PreferencesContext.h"
#include "MirelNotes/Preferences/PreferencesView.h"
#include "MirelNotes/Ui/ToggleSwitch.h"
#include "MirelNotes/Ui/AppState.h"

#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Plugins/PluginStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include "Support/App/RecordingRevealer.h"
#include "Support/App/ShadeRig.h"
#include "Support/EmptiedSuite.h"
#include "Support/Settle.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"

#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

// A minimal plug-in file: front matter with id, name, version and icon, then a heading. The
// two-argument arg() fills both places in one pass, so a "%1" inside a name would not be replaced
// again.
QByteArray tabPluginText(const QString& id, const QString& name)
{
    return QStringLiteral("---\nplugin: %1\nname: %2\nversion: 1.2\nicon: star\n---\n# %2\n").arg(id, name).toUtf8();
}

// A plug-in store over a temporary vault's plug-ins folder, and the tab over it.
class PluginsTabTest : public ::testing::Test, protected ShadeRig<TempVault> {
protected:
    // Files go in before makeStore(), as the tests that use it make no scan() call on that store
    // afterwards.
    void addPluginFile(const QString& name, const QByteArray& text) const
    {
        QDir().mkpath(vault.path(QStringLiteral("plugins")));
        QFile file(vault.path(QStringLiteral("plugins/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The random suite name gives each store its own settings, so a plug-in disabled in one test
    // is not found disabled in another.
    void makeStore()
    {
        store = std::make_unique<PluginStore>(vault.url(QStringLiteral("plugins")),
                                              MirelTest::emptiedSuite(QStringLiteral("plugins.tab.") +
                                                                      QUuid::createUuid().toString(QUuid::Id128)));
    }

    // The tab is shown and events are settled before it is returned, so tests can click it and
    // take pictures right away. Calling this again replaces the earlier tab.
    PluginsTab& makeTab(PluginStore& source)
    {
        tab = std::make_unique<PluginsTab>(source);
        tab->resize(520, 700);
        tab->show();
        MirelTest::settle();
        return *tab;
    }

    // Needs makeStore() first, since it dereferences `store`.
    PluginsTab& makeTab()
    {
        return makeTab(*store);
    }

    // Texts come in the order findChildren() walks the tree, which lets tests compare positions
    // and ask for the last one. Hidden labels and those without text, such as icons, are left out.
    QStringList labels() const
    {
        QStringList texts;
        for (QLabel* label : tab->findChildren<QLabel*>())
            if (label->isVisibleTo(tab.get()) && !label->text().isEmpty())
                texts.append(label->text());
        return texts;
    }

    // Returns null when the tab has no such row, which is how the uninstall test sees that it
    // went. Tests call this again after each change instead of relying on a pointer from before
    // it.
    PluginToggleRow* row(const QString& id) const
    {
        for (PluginToggleRow* each : tab->rows())
            if (each->plugin().id == id)
                return each;
        return nullptr;
    }

    // Searches `store`, not a store handed to makeTab(). An unknown id is recorded as a failure
    // and the first plug-in is returned in its place, which works because the built-ins keep the
    // list from being empty.
    const PluginDefinition& plugin(const QString& id) const
    {
        for (const PluginDefinition& each : store->plugins())
            if (each.id == id)
                return each;
        ADD_FAILURE() << id.toStdString();
        return store->plugins().front();
    }

    // The row must exist, since it is dereferenced. Separators read as a dash, so one list
    // comparison covers both the items and their grouping.
    QStringList menuTexts(const QString& id) const
    {
        QStringList texts;
        const std::unique_ptr<QMenu> menu = tab->makeMenu(*row(id));
        for (QAction* action : menu->actions())
            texts.append(action->isSeparator() ? QStringLiteral("—") : action->text());
        return texts;
    }

    // Triggers the menu item directly, without opening a popup that would wait for input. A text
    // that matches no item does nothing, and the caller's next check shows it.
    void choose(const QString& id, const QString& item)
    {
        ASSERT_NE(row(id), nullptr);
        std::unique_ptr<QMenu> menu = tab->makeMenu(*row(id));
        for (QAction* action : menu->actions())
            if (action->text() == item)
                action->trigger();
        // Gives the tab time to bring its rows up to date before the caller looks at them.
        MirelTest::settle();
    }

    // Declared before `tab` and so destroyed after it, because the tab works on this store.
    std::unique_ptr<PluginStore> store;
    std::unique_ptr<PluginsTab> tab;
    // Expected as the last visible text of the tab, whatever sections come before it.
    const QString info = QStringLiteral("Plugins are .md files in the plugins/ folder of your vault. Disabled plugins "
                                        "remain installed but won't appear in the sidebar.");
};

TEST_F(PluginsTabTest, BuiltinsOnlyShowTheirSectionAndTheNote)
{
    // No plug-in file was written, so the store holds the built-ins alone.
    makeStore();
    makeTab();
    const QStringList texts = labels();
    EXPECT_TRUE(texts.contains(QStringLiteral("Built-in Plugins")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Installed Plugins")));
    EXPECT_EQ(texts.last(), info);
    QStringList builtins;
    for (const PluginDefinition& each : store->plugins())
        builtins.append(each.id);
    QStringList shown;
    for (PluginToggleRow* each : tab->rows()) {
        shown.append(each->plugin().id);
        // Asserted because the badge is dereferenced next; rows of user plug-ins have none.
        ASSERT_NE(each->badge(), nullptr);
        EXPECT_EQ(each->badge()->text(), QStringLiteral("built-in"));
        EXPECT_TRUE(each->toggle().isChecked());
    }
    // Compares the order as well as the members: rows follow the store's own list.
    EXPECT_EQ(shown, builtins);
    // The icon is found by its object name, as it carries no text that labels() would return.
    EXPECT_NE(tab->findChild<QLabel*>(QStringLiteral("info.circle")), nullptr);
    tab->grab().save(MirelTest::screenshotPath(QStringLiteral("plugins-tab-builtins")));
}

TEST_F(PluginsTabTest, UserPluginsGetTheirOwnSectionAfterTheBuiltins)
{
    // Written in reverse order and with markup in the name, to test the ordering and the literal
    // text below.
    addPluginFile(QStringLiteral("z.md"), tabPluginText(QStringLiteral("user.zed"), QStringLiteral("<b>Zed</b>")));
    addPluginFile(QStringLiteral("a.md"), tabPluginText(QStringLiteral("user.ant"), QStringLiteral("Ant")));
    makeStore();
    makeTab();
    const QStringList texts = labels();
    const qsizetype builtins = texts.indexOf(QStringLiteral("Built-in Plugins"));
    const qsizetype installed = texts.indexOf(QStringLiteral("Installed Plugins"));
    // indexOf() gives -1 for a missing heading, so this check has to come before the two positions
    // are compared.
    ASSERT_GE(builtins, 0);
    ASSERT_GT(installed, builtins);
    EXPECT_EQ(texts.last(), info);
    QStringList order;
    for (PluginToggleRow* each : tab->rows())
        order.append(each->plugin().id);
    QStringList stores;
    for (const PluginDefinition& each : store->plugins())
        stores.append(each.id);
    EXPECT_EQ(order, stores);
    // Only membership of the last two places is checked here, hence the sets; the exact order was
    // compared with the store's just above.
    EXPECT_EQ(QSet<QString>(order.end() - 2, order.end()), (QSet<QString>{QStringLiteral("user.ant"), QStringLiteral("user.zed")}))
        << "the user's plug-ins come after every built-in";
    EXPECT_EQ(row(QStringLiteral("user.ant"))->badge(), nullptr);
    EXPECT_TRUE(texts.contains(QStringLiteral("<b>Zed</b>"))) << "a name is plain text";
    EXPECT_TRUE(texts.contains(QStringLiteral("v1.2")));
    tab->grab().save(MirelTest::screenshotPath(QStringLiteral("plugins-tab-installed")));
}

TEST_F(PluginsTabTest, TheSwitchDisablesAndTheRowComesBackDimmedWithTheRedLine)
{
    addPluginFile(QStringLiteral("a.md"), tabPluginText(QStringLiteral("user.ant"), QStringLiteral("Ant")));
    makeStore();
    makeTab();
    PluginToggleRow* before = row(QStringLiteral("user.ant"));
    ASSERT_NE(before, nullptr);
    // Colour and picture are copied before the click, so the later comparisons do not need the old
    // row.
    const QColor accent = before->iconColor();
    const QImage enabledIcon = before->icon().pixmap().toImage();
    QTest::mouseClick(&before->toggle(), Qt::LeftButton);
    MirelTest::settle();
    EXPECT_FALSE(store->isEnabled(plugin(QStringLiteral("user.ant"))));

    PluginToggleRow* after = row(QStringLiteral("user.ant"));
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->isPluginEnabled());
    EXPECT_FALSE(after->toggle().isChecked());
    EXPECT_EQ(after->iconColor().rgb(), after->palette().color(QPalette::PlaceholderText).rgb());
    // The dimming multiplies the colour's own opacity: a fully opaque placeholder colour ends at
    // 0.4, and one at 0.5 would end at 0.2. That is why rgb(), which leaves out alpha, is compared
    // separately.
    EXPECT_NEAR(after->iconColor().alphaF(), 0.4 * after->palette().color(QPalette::PlaceholderText).alphaF(), 0.01);
    EXPECT_NE(after->iconColor(), accent);
    // The red line crosses the icon's middle.
    const QImage disabledIcon = after->icon().pixmap().toImage();
    EXPECT_NE(disabledIcon, enabledIcon);
    // Searches the whole icon for one strongly red pixel, so the check does not depend on the
    // line's exact place, its width or the smoothing of its edges.
    bool reddish = false;
    for (int x = 0; x < disabledIcon.width(); ++x)
        for (int y = 0; y < disabledIcon.height(); ++y) {
            const QColor pixel = disabledIcon.pixelColor(x, y);
            reddish = reddish || (pixel.alpha() > 0 && pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80);
        }
    EXPECT_TRUE(reddish);
    EXPECT_EQ(menuTexts(QStringLiteral("user.ant")).first(), QStringLiteral("Enable"));

    tab->grab().save(MirelTest::screenshotPath(QStringLiteral("plugins-tab-disabled")));
    // The way back uses the keyboard, so Space on the focused switch is covered as well as the
    // mouse.
    after->toggle().setFocus();
    QTest::keyClick(&after->toggle(), Qt::Key_Space);
    MirelTest::settle();
    EXPECT_TRUE(store->isEnabled(plugin(QStringLiteral("user.ant"))));
    EXPECT_TRUE(row(QStringLiteral("user.ant"))->isPluginEnabled());
}

TEST_F(PluginsTabTest, MenusOfferUninstallOnlyForUserPlugins)
{
    addPluginFile(QStringLiteral("a.md"), tabPluginText(QStringLiteral("user.ant"), QStringLiteral("Ant")));
    makeStore();
    // Disabled before the tab is made, so its menu has to offer "Enable" from the start.
    store->setEnabled(plugin(QStringLiteral("builtin.tasks")), false);
    makeTab();
    // A built-in gets a single item and no separator; only the user's plug-in has "Uninstall"
    // behind one.
    EXPECT_EQ(menuTexts(QStringLiteral("builtin.kanban")), QStringList{QStringLiteral("Disable")});
    EXPECT_EQ(menuTexts(QStringLiteral("builtin.tasks")), QStringList{QStringLiteral("Enable")});
    EXPECT_EQ(menuTexts(QStringLiteral("user.ant")),
              (QStringList{QStringLiteral("Disable"), QStringLiteral("—"), QStringLiteral("Uninstall")}));

    choose(QStringLiteral("builtin.tasks"), QStringLiteral("Enable"));
    EXPECT_TRUE(store->isEnabled(plugin(QStringLiteral("builtin.tasks"))));
    choose(QStringLiteral("builtin.kanban"), QStringLiteral("Disable"));
    EXPECT_FALSE(store->isEnabled(plugin(QStringLiteral("builtin.kanban"))));
    // The switch in the row must follow a change made through the menu.
    EXPECT_FALSE(row(QStringLiteral("builtin.kanban"))->toggle().isChecked());
}

TEST_F(PluginsTabTest, DescriptionsFromATable)
{
    // Builds a definition with just the parts a description can draw on. The fields stay blank, as
    // the expected texts use only how many there are.
    const auto described = [](const QString& id, const QString& type, int fields) {
        PluginDefinition definition;
        definition.id = id;
        definition.schema.type = type;
        definition.schema.fields.resize(size_t(fields));
        return pluginDescription(definition);
    };
    // The built-ins have fixed sentences, so their type and field count do not show. Other ids are
    // described from the schema: "kanban-card" with 4 fields gives "type: kanban-card, 4 fields",
    // and an empty type reads as "all files".
    const QList<std::tuple<QString, QString, int, QString>> cases{
        {"builtin.daily-notes", "daily", 3, "One file per day, timeline view with weekly/monthly grouping"},
        {"builtin.kanban", "", 0, "Kanban board with drag-and-drop columns"},
        {"builtin.tasks", "task", 9, "Aggregates checkbox tasks across all files"},
        {"builtin.recent", "", 0, "Recently modified files of every workspace, with a preview"},
        {"builtin.obsidian-kanban", "kanban-board", 2, "Kanban boards kept in one Markdown file each, with a source view"},
        {"user.cards", "kanban-card", 4, "type: kanban-card, 4 fields"},
        {"user.one", "", 1, "all files, 1 fields"},
    };
    for (const auto& [id, type, fields, expected] : cases) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(described(id, type, fields), expected);
    }
}

// The rows the user reads: every built-in says what its page does, never the
// count of its schema's fields nor its note type.
TEST_F(PluginsTabTest, EveryBuiltinRowSaysWhatItsPageDoes)
{
    makeStore();
    makeTab();
    // Matches the wording made from a schema: "type: kanban-card, 4 fields" is caught by its start
    // and by the word "fields".
    static const QRegularExpression innards(QStringLiteral("\\bfields\\b|^type: |^all files,"));
    // Keeps the loop from passing over an empty list; a new built-in changes this number.
    ASSERT_EQ(tab->rows().size(), qsizetype(5));
    for (PluginToggleRow* each : tab->rows()) {
        SCOPED_TRACE(each->plugin().id.toStdString());
        EXPECT_FALSE(innards.match(each->description()).hasMatch()) << each->description().toStdString();
        // The shortest sentence, "Kanban board with drag-and-drop columns", has exactly five
        // words.
        EXPECT_GE(each->description().split(u' ').size(), 5);
    }
    tab->grab().save(MirelTest::screenshotPath(QStringLiteral("plugins-tab-descriptions")));
}

// The tab changes only the store: an uninstalled plug-in's row goes at once
// while its tab in the shade stays open.
TEST_F(PluginsTabTest, UninstallRemovesTheRowAndLeavesTheOpenTab)
{
    makePrefs(QStringLiteral("plugins.tab.shade."));
    // Sets up `services`, whose note store and plug-in store the rest of the test uses.
    makeShade(quietOptions());
    const QString folder = services->noteStore().vaultURL().toLocalFile() + QStringLiteral("/plugins");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/a.md"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(tabPluginText(QStringLiteral("user.ant"), QStringLiteral("Ant")));
    // Closed by hand, because the scan below runs while `file` is still in scope and buffered
    // bytes might not be on disk yet.
    file.close();
    PluginStore& shared = services->pluginStore();
    // This store already existed before the file was written, so it has to be told to look again.
    shared.scan();
    const QUrl tabURL = TabAddress::pluginURL(QStringLiteral("user.ant"), QStringLiteral("Ant"));
    // Opened before the uninstall, so there is an open tab that could wrongly be closed with it.
    services->noteStore().tabs().openTab(tabURL);

    makeTab(shared);
    ASSERT_NE(row(QStringLiteral("user.ant")), nullptr);
    std::unique_ptr<QMenu> menu = tab->makeMenu(*row(QStringLiteral("user.ant")));
    // "Uninstall" is the last item in a user plug-in's menu.
    menu->actions().last()->trigger();
    MirelTest::settle();
    EXPECT_EQ(row(QStringLiteral("user.ant")), nullptr);
    // Uninstalling deletes the file itself; a row that was merely hidden would come back with the
    // next scan.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/a.md")));
    EXPECT_TRUE(services->noteStore().openTabs().contains(tabURL));
    // The tab works on the shade's plug-in store, so it goes before the shade is closed.
    tab.reset();
    closeShade();
}

// The preferences window's "Plugins" tab is this tab, over the store the
// context hands in.
TEST_F(PluginsTabTest, ThePreferencesWindowOpensItInThePluginsTab)
{
    makeStore();
    // This test starts no shade, so it makes the preferences itself, in a suite of their own.
    prefs = std::make_unique<AppPreferences>(MirelTest::settings(),
                                             QStringLiteral("plugins.tab.window.") + QUuid::createUuid().toString(QUuid::Id128));
    NoteHistoryStore history(UserDefaults::suite(MirelTest::settings(),
                                                 QStringLiteral("plugins.tab.history")).defaults);
    const std::shared_ptr<UserDefaults> standardDefaults = UserDefaults::standard(MirelTest::settings());
    RecordingRevealer revealer;
    PreferencesStores spare;
    // All that the context refers to is declared before the view or belongs to the fixture, so it
    // outlives the view.
    PreferencesView view(
        {*prefs, appState, imageLoader, history, revealer.revealer, *standardDefaults, spare.revisions, *store});
    view.show();
    // The Plugins tab is selected by its tag, 3, and the same number fetches its content below.
    view.selectTab(3);
    MirelTest::settle();
    EXPECT_EQ(view.selectedTag(), 3);
    // The cast gives null for a widget of another class, so the next line proves that the page
    // really is this tab.
    auto* content = qobject_cast<PluginsTab*>(view.tabContent(3));
    ASSERT_NE(content, nullptr);
    // One row per plug-in shows that the view passed on this test's store.
    EXPECT_EQ(content->rows().size(), qsizetype(store->plugins().size()));
    view.grab().save(MirelTest::screenshotPath(QStringLiteral("preferences-plugins-tab")));
}

} // namespace
