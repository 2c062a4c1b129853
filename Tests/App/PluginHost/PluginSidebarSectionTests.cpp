/*
 * Checks the plug-ins section against live stores: which rows and headings it shows, how a row
 * looks in each state, and what clicks and menu items do to tabs, files and the store. Most tests
 * follow one path: start() with some plug-in files, a change through the store, the tabs or a
 * menu, a settle, then a look at rows and stores together. The settle matters because the section
 * catches up with store changes through the event loop. Rows are fetched by id again after a
 * change, since a redraw may replace them.
 */
#include "PluginSectionWorld.h"

#include "MirelNotes/Renderer/QtStyleConversion.h"

#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Platform/Trash.h"
#include "MirelNotesCore/Settings/SemanticThemeMapping.h"

#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

using State = PluginSidebarRow::State;

class PluginSidebarSectionTest : public PluginSectionWorld {
protected:
    // The ids are read from the store and not listed here, so a new built-in plug-in does not
    // break the tests that compare against them.
    QStringList builtinIDs() const
    {
        QStringList ids;
        for (const PluginDefinition& each : plugins().plugins())
            if (each.isBuiltin)
                ids.append(each.id);
        return ids;
    }

    // The URL is built from the plug-in's id and its name in the store, so the plug-in must still
    // be there. Tests that remove it work out the URL beforehand.
    QUrl tabOf(const QString& id) const { return TabAddress::pluginURL(id, plugin(id).name); }

    // Alpha takes the default version 1.0 and beta has 2.5, which the trailing text of a row can
    // show.
    const QByteArray alpha = pluginText(QStringLiteral("user.alpha"), QStringLiteral("Alpha"));
    const QByteArray beta = pluginText(QStringLiteral("user.beta"), QStringLiteral("Beta"), QStringLiteral("2.5"));
};

TEST_F(PluginSidebarSectionTest, BuiltinsOnlyShowTheirGroupAndNoInstalledHeader)
{
    start();
    // With no built-ins at all, the comparison below would hold for two empty lists and prove
    // nothing.
    ASSERT_FALSE(builtinIDs().isEmpty());
    EXPECT_EQ(rowIDs(), builtinIDs());
    const QStringList texts = labels();
    EXPECT_EQ(texts.mid(0, 2), (QStringList{QStringLiteral("Plugins"), QStringLiteral("Built-in")}));
    EXPECT_FALSE(texts.contains(QStringLiteral("Installed")));
    EXPECT_FALSE(texts.contains(QStringLiteral("No plugins installed")));
}

TEST_F(PluginSidebarSectionTest, UserPluginsFollowEveryBuiltinInTheStoresOrder)
{
    // Beta is written before alpha, yet alpha is expected first, so the order cannot come from the
    // order of writing.
    start({{QStringLiteral("b.md"), beta}, {QStringLiteral("a.md"), alpha}});
    QStringList expected;
    for (const PluginDefinition& each : plugins().plugins())
        expected.append(each.id);
    EXPECT_EQ(rowIDs(), expected);
    // Skipping as many ids as there are built-ins leaves only the user's plug-ins, which also
    // shows that no built-in comes after them.
    EXPECT_EQ(rowIDs().mid(builtinIDs().size()), (QStringList{QStringLiteral("user.alpha"), QStringLiteral("user.beta")}));
    const QStringList texts = labels();
    // Comparing the whole list shows that each heading appears once and that the empty state's
    // texts are gone.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Plugins"), QStringLiteral("Built-in"), QStringLiteral("Installed")}));
}

// Without a controller, or without a plug-in store, the same empty state shows.
TEST_F(PluginSidebarSectionTest, NoControllerOrNoStoreShowsTheEmptyState)
{
    start();
    // Three ways of having no plug-ins to show: a source that gives an empty access, one that
    // gives a note store but a null plug-in store, and a source that holds no function, which the
    // section must not call.
    const QList<std::pair<const char*, PluginAccessSource>> cases{
        {"no controller", [] { return PluginAccess{}; }},
        {"no plug-in store", [this] { return PluginAccess{nullptr, &services->noteStore()}; }},
        {"no access at all", PluginAccessSource{}},
    };
    for (const auto& [name, access] : cases) {
        SCOPED_TRACE(name);
        makeSection(access);
        EXPECT_TRUE(section->rows().isEmpty());
        EXPECT_EQ(labels(), (QStringList{QStringLiteral("Plugins"), QStringLiteral("No plugins installed"),
                                         QStringLiteral("Add .md files to plugins/ folder")}));
        EXPECT_NE(section->widget()->findChild<QLabel*>(QStringLiteral("puzzlepiece")), nullptr);
    }
    // The section left by the last case has no access to any store, so the controller can go
    // before it. The new section's source then finds no controller and gives an empty access.
    controller.reset();
    makeSection(controllerAccess());
    EXPECT_TRUE(section->rows().isEmpty()) << "the controller is gone";
    EXPECT_TRUE(labels().contains(QStringLiteral("No plugins installed")));
}

TEST_F(PluginSidebarSectionTest, RowsShowOpenEnabledAndDisabledInTheThemesColours)
{
    start({{QStringLiteral("a.md"), alpha}, {QStringLiteral("b.md"), beta}});
    // One plug-in is put into each state: beta is disabled, alpha has the selected tab, and the
    // kanban built-in is left enabled without a tab.
    plugins().setEnabled(plugin(QStringLiteral("user.beta")), false);
    notes().tabs().openTab(tabOf(QStringLiteral("user.alpha")));
    MirelTest::settle();

    PluginSidebarRow* open = row(QStringLiteral("user.alpha"));
    PluginSidebarRow* enabled = row(QStringLiteral("builtin.kanban"));
    PluginSidebarRow* disabled = row(QStringLiteral("user.beta"));
    ASSERT_TRUE(open && enabled && disabled);
    EXPECT_EQ(open->state(), State::open);
    EXPECT_EQ(enabled->state(), State::enabled);
    EXPECT_EQ(disabled->state(), State::disabled);

    const Theme theme = prefs->theme();
    const QColor muted = QtStyleConversion::toQColor(paletteColor(theme, SemanticToken::muted));
    const QColor accent = QtStyleConversion::toQColor(paletteColor(theme, SemanticToken::accent));
    const QColor foreground = QtStyleConversion::toQColor(paletteColor(theme, SemanticToken::foreground));
    EXPECT_EQ(open->iconColor(), accent);
    EXPECT_EQ(enabled->iconColor(), muted);
    // rgb() leaves the alpha out, so the dimmed icon is first compared as a plain colour and its
    // opacity checked separately below.
    EXPECT_EQ(disabled->iconColor().rgb(), muted.rgb());
    EXPECT_NEAR(disabled->iconColor().alphaF(), 0.4, 0.01);
    EXPECT_EQ(open->nameColor(), foreground);
    EXPECT_EQ(enabled->nameColor(), foreground);
    EXPECT_NEAR(disabled->nameColor().alphaF(), 0.5, 0.01);
    EXPECT_EQ(open->backgroundColor().rgb(), accent.rgb());
    // The tolerance allows for alpha being rounded to steps of 1/255: 0.12 becomes 31/255, about
    // 0.1216, which is well within 0.01.
    EXPECT_NEAR(open->backgroundColor().alphaF(), 0.12, 0.01);
    EXPECT_EQ(enabled->backgroundColor().alpha(), 0);
    EXPECT_EQ(open->trailingText(), QStringLiteral("v1.0"));
    // A disabled row shows "off" in the place of its version, here 2.5.
    EXPECT_EQ(disabled->trailingText(), QStringLiteral("off"));
    EXPECT_EQ(open->iconName(), QStringLiteral("star"));

    // The highlight is painted: the open row's inset differs from a plain row's.
    const QImage openImage = open->grab().toImage();
    const QImage plainImage = enabled->grab().toImage();
    // The point lies four pixels from the left edge at half height, where the background shows and
    // neither icon nor name covers it.
    const QPoint inset(4, open->height() / 2);
    EXPECT_NE(openImage.pixelColor(inset), plainImage.pixelColor(inset));
    section->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-sidebar-section-states")));
}

TEST_F(PluginSidebarSectionTest, TheHighlightFollowsTheSelectedTabAndAPluginDisabledElsewhere)
{
    start({{QStringLiteral("a.md"), alpha}});
    notes().tabs().openTab(tabOf(QStringLiteral("user.alpha")));
    MirelTest::settle();
    EXPECT_EQ(row(QStringLiteral("user.alpha"))->state(), State::open);

    // Alpha's tab stays open but is no longer selected, and its row falls back to enabled. A row's
    // open state therefore means the selected tab, not just any open one.
    notes().tabs().openTab(tabOf(QStringLiteral("builtin.kanban")));
    MirelTest::settle();
    EXPECT_EQ(row(QStringLiteral("user.alpha"))->state(), State::enabled);
    EXPECT_EQ(row(QStringLiteral("builtin.kanban"))->state(), State::open);

    // Disabled from somewhere else while its tab stays selected.
    plugins().setEnabled(plugin(QStringLiteral("builtin.kanban")), false);
    MirelTest::settle();
    // Disabling through the store leaves the tab alone, unlike the menu's Disable, which closes
    // it. The plug-in is now both selected and disabled, and disabled wins: the row loses its
    // highlight.
    EXPECT_EQ(notes().selectedURL(), std::optional(tabOf(QStringLiteral("builtin.kanban"))));
    EXPECT_EQ(row(QStringLiteral("builtin.kanban"))->state(), State::disabled);
    EXPECT_EQ(row(QStringLiteral("builtin.kanban"))->backgroundColor().alpha(), 0);

    // A plug-in added to the store shows without any other redraw.
    writeFile(vault.path(QStringLiteral("incoming.md")), beta);
    // The file lies outside the plug-ins folder and comes in through install(), so no scan() is
    // called here and the section has only the store's own change to go by.
    ASSERT_TRUE(plugins().install(QUrl::fromLocalFile(vault.path(QStringLiteral("incoming.md")))));
    MirelTest::settle();
    EXPECT_NE(row(QStringLiteral("user.beta")), nullptr);
}

TEST_F(PluginSidebarSectionTest, AClickOpensAnEnabledPluginAndNothingForADisabledOne)
{
    start({{QStringLiteral("a.md"), alpha}, {QStringLiteral("b.md"), beta}});
    plugins().setEnabled(plugin(QStringLiteral("user.beta")), false);
    MirelTest::settle();

    PluginSidebarRow* disabled = row(QStringLiteral("user.beta"));
    ASSERT_NE(disabled, nullptr);
    QTest::mouseClick(disabled, Qt::LeftButton, {}, disabled->rect().center());
    MirelTest::settle();
    // start() closed every tab, so an empty list proves that the click opened nothing.
    EXPECT_TRUE(notes().openTabs().isEmpty());

    PluginSidebarRow* enabled = row(QStringLiteral("user.alpha"));
    QTest::mouseClick(enabled, Qt::LeftButton, {}, enabled->rect().center());
    MirelTest::settle();
    EXPECT_EQ(notes().selectedURL(), std::optional(tabOf(QStringLiteral("user.alpha"))));
    EXPECT_EQ(row(QStringLiteral("user.alpha"))->state(), State::open);
}

TEST_F(PluginSidebarSectionTest, EachKindOfPluginHasItsMenu)
{
    start({{QStringLiteral("a.md"), alpha}, {QStringLiteral("b.md"), beta}});
    // Together with the untouched kanban and alpha, these two calls give all four combinations of
    // built-in or user plug-in, enabled or disabled.
    plugins().setEnabled(plugin(QStringLiteral("builtin.tasks")), false);
    plugins().setEnabled(plugin(QStringLiteral("user.beta")), false);
    MirelTest::settle();
    const QString divider = QStringLiteral("—");
    const QList<std::pair<QString, QStringList>> cases{
        {QStringLiteral("builtin.kanban"), {QStringLiteral("Disable"), divider, QStringLiteral("View Definition")}},
        {QStringLiteral("builtin.tasks"), {QStringLiteral("Enable"), divider, QStringLiteral("View Definition")}},
        {QStringLiteral("user.alpha"),
         {QStringLiteral("Disable"), divider, QStringLiteral("View Definition"), QStringLiteral("Edit Source"),
          QStringLiteral("Uninstall")}},
        {QStringLiteral("user.beta"),
         {QStringLiteral("Enable"), divider, QStringLiteral("View Definition"), QStringLiteral("Edit Source"),
          QStringLiteral("Uninstall")}},
    };
    for (const auto& [id, expected] : cases) {
        SCOPED_TRACE(id.toStdString());
        PluginSidebarRow* target = row(id);
        ASSERT_NE(target, nullptr);
        // The menu is built but never shown. It lives until the end of this statement, which is
        // enough because menuTexts() returns copies of the texts.
        EXPECT_EQ(menuTexts(*section->makeMenu(*target)), expected);
    }
}

TEST_F(PluginSidebarSectionTest, DisableClosesThatPluginsTabOnlyAndEnableOpensNone)
{
    start({{QStringLiteral("a.md"), alpha}});
    const QUrl kanban = tabOf(QStringLiteral("builtin.kanban"));
    const QUrl alphaTab = tabOf(QStringLiteral("user.alpha"));
    // Kanban is opened first and alpha second, so the tab that Disable has to close is the
    // selected one and the other must survive.
    notes().tabs().openTab(kanban);
    notes().tabs().openTab(alphaTab);
    MirelTest::settle();

    choose(QStringLiteral("user.alpha"), QStringLiteral("Disable"));
    EXPECT_FALSE(plugins().isEnabled(plugin(QStringLiteral("user.alpha"))));
    EXPECT_EQ(notes().openTabs(), QList<QUrl>{kanban});

    choose(QStringLiteral("builtin.tasks"), QStringLiteral("Disable"));
    EXPECT_EQ(notes().openTabs(), QList<QUrl>{kanban}) << "a plug-in without a tab leaves the tabs alone";

    choose(QStringLiteral("user.alpha"), QStringLiteral("Enable"));
    EXPECT_TRUE(plugins().isEnabled(plugin(QStringLiteral("user.alpha"))));
    EXPECT_EQ(notes().openTabs(), QList<QUrl>{kanban});
    // Enabling brings the row back as enabled, not open, because the closed tab does not return.
    EXPECT_EQ(row(QStringLiteral("user.alpha"))->state(), State::enabled);
}

TEST_F(PluginSidebarSectionTest, EditSourceOpensThePluginFile)
{
    start({{QStringLiteral("a.md"), alpha}});
    const QUrl source = plugin(QStringLiteral("user.alpha")).sourceURL;
    choose(QStringLiteral("user.alpha"), QStringLiteral("Edit Source"));
    ASSERT_TRUE(notes().selectedURL().has_value());
    // Canonical paths are compared because the vault may be reached through a symbolic link, which
    // would make two spellings of the same file differ.
    EXPECT_EQ(QFileInfo(notes().selectedURL()->toLocalFile()).canonicalFilePath(),
              QFileInfo(source.toLocalFile()).canonicalFilePath());
}

TEST_F(PluginSidebarSectionTest, UninstallClosesTheTabAndTrashesTheFileWithoutAsking)
{
    start({{QStringLiteral("a.md"), alpha}});
    // The URL is taken now because the plug-in is no longer in the store after the uninstall, and
    // plugin() would then record a failure.
    const QUrl alphaTab = tabOf(QStringLiteral("user.alpha"));
    notes().tabs().openTab(alphaTab);
    MirelTest::settle();
    QStringList alerts;
    // The alert is replaced by one that notes the title, so a failure shows up in the list instead
    // of a dialog. It refers to a local list and must not be called once the test has returned.
    section->uninstaller().setAlert([&](const QString& title, const QString&) { alerts.append(title); });

    choose(QStringLiteral("user.alpha"), QStringLiteral("Uninstall"));
    EXPECT_TRUE(QApplication::activeModalWidget() == nullptr) << "no dialog";
    EXPECT_TRUE(notes().openTabs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pluginsPath() + QStringLiteral("/a.md")));
    // The home trash keeps trashed files in its "files" folder. The name stays a.md as long as
    // nothing there already has it.
    QFile trashed(Trash::homeTrashPath() + QStringLiteral("/files/a.md"));
    ASSERT_TRUE(trashed.open(QIODevice::ReadOnly));
    EXPECT_EQ(trashed.readAll(), alpha);
    // The row is gone without the test asking for a scan.
    EXPECT_EQ(row(QStringLiteral("user.alpha")), nullptr);
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(PluginSidebarSectionTest, AnUninstallTheTrashRefusesIsTold)
{
    start({{QStringLiteral("a.md"), alpha}});
    // A file where the trash folder should be: the trash takes nothing.
    const QString trash = Trash::homeTrashPath();
    // The folder has to go before a file can take its path. removeRecursively() also succeeds when
    // there was no folder.
    ASSERT_TRUE(QDir(trash).removeRecursively());
    writeFile(trash, "not a folder");
    QStringList alerts;
    section->uninstaller().setAlert([&](const QString& title, const QString&) { alerts.append(title); });

    choose(QStringLiteral("user.alpha"), QStringLiteral("Uninstall"));
    EXPECT_TRUE(QFileInfo::exists(pluginsPath() + QStringLiteral("/a.md")));
    // Exactly one alert is expected, and the plug-in's file stays where it was.
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Uninstall Failed")});
    // The blocking file is removed so that the trash folder can be made again at this path by
    // whatever uses it next.
    QFile::remove(trash);
}

// Names, versions and icon names come from files: shown as plain text on the
// row's one line, an unknown icon as the puzzle piece, never a wider or taller row.
TEST_F(PluginSidebarSectionTest, OutsideTextNeverBreaksARow)
{
    // The name mixes markup, a right-to-left override character and 2000 wide letters, 2012
    // characters in all, far more than a row of a 260-pixel section can show.
    const QString name = QStringLiteral("<b>Bold</b>\u202E") + QString(2000, u'W');
    const QString version = QString(500, u'9');
    const QByteArray text = QStringLiteral("---\nplugin: user.wide\nname: \"%1\"\nversion: \"%2\"\nicon: ../../etc/passwd\n---\n")
                                .arg(name, version)
                                .toUtf8();
    start({{QStringLiteral("a.md"), alpha}, {QStringLiteral("w.md"), text}});
    PluginSidebarRow* wide = row(QStringLiteral("user.wide"));
    PluginSidebarRow* plain = row(QStringLiteral("user.alpha"));
    ASSERT_TRUE(wide && plain);
    // Only the beginning is compared, so the test holds whether or not a long name is shortened on
    // its way in.
    EXPECT_TRUE(wide->plugin().name.startsWith(QStringLiteral("<b>Bold</b>\u202EWWW")));
    // The accessible name carries the plug-in's name as stored, even where the drawn text has to
    // be cut.
    EXPECT_EQ(wide->accessibleName(), wide->plugin().name);
    EXPECT_EQ(wide->iconName(), QStringLiteral("puzzlepiece"));
    EXPECT_EQ(wide->height(), plain->height());
    EXPECT_LE(wide->width(), section->viewport()->width());
    // A maximum of zero means there is nothing to scroll sideways to, so the long texts did not
    // widen the content.
    EXPECT_EQ(section->horizontalScrollBar()->maximum(), 0);
    section->grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-sidebar-section-outside-text")));
}

} // namespace
