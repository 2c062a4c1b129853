// The sidebar's plug-ins tab in the running shade on a real X server: reached
// by clicking its tab button, a row clicked with the real pointer opening the
// plug-in's tab, and how the section looks in a dark and a light theme.
#include "MirelNotes/PluginHost/PluginSidebarSection.h"
#include "MirelNotes/Sidebar/SidebarTabButton.h"
#include "MirelNotes/Sidebar/SidebarView.h"
#include "MirelNotes/Ui/AppState.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Plugins/PluginStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include "Support/App/PinnedRendererPrefs.h"
#include "Support/App/PluginsTabClicks.h"
#include "Support/App/ShadeRig.h"
#include "Support/Settle.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QFile>
#include <QTest>

#include <chrono>

namespace {

class PluginSectionOnX11 : public XvfbAppTest, protected ShadeRig<TempVault> {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        // Without a server no preferences are made. TearDown() still runs then, so it has to cope
        // with prefs being null.
        if (!serverReady())
            return;
        makePrefs(QStringLiteral("plugin.section.x11."));
    }

    void TearDown() override
    {
        // The shade was built on the preferences, so it closes before they go.
        closeShade();
        prefs.reset();
    }

    void start(Theme theme)
    {
        // Theme and sidebar visibility are set before makeShade(), so the shade is built with them
        // already in place.
        MirelTest::pinRendererPrefs(*prefs, theme);
        appState.setSidebarVisible(true);
        makeShade(quietOptions());
        const QString folder = services->noteStore().vaultURL().toLocalFile() + QStringLiteral("/plugins");
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/acme.md"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("---\nplugin: acme.notes\nname: Acme Notes\nversion: 0.3\nicon: star\n---\n# Acme Notes\n");
        // Closing flushes the buffered text to disk. The file object is still in scope at the
        // scan, which could otherwise read an incomplete file.
        file.close();
        services->pluginStore().scan();
        // Disabling the first plug-in puts an "off" row in the pictures. Built-ins come before
        // user plug-ins in the store, so this is not acme.notes, which must stay enabled for the
        // click to open it.
        services->pluginStore().setEnabled(services->pluginStore().plugins().front(), false);
        services->noteStore().tabs().closeAllTabs();
        controller->expandShade(false);
        MirelTest::settle();
        // A real pointer click needs the window to be on the server's screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller->window()));
    }

    // The point is in the widget's own coordinates.
    bool click(QWidget& widget, QPoint local) const { return MirelTest::clickWith(server(), widget, local); }

    PluginSidebarSection* openPluginsTab()
    {
        return MirelTest::openPluginsTab(server(), controller->window(), appState);
    }

    PluginSidebarRow* row(PluginSidebarSection& section, const QString& id) const
    {
        for (PluginSidebarRow* each : section.rows())
            if (each->plugin().id == id)
                return each;
        return nullptr;
    }

    void shoot(PluginSidebarSection& section, const QString& name) const
    {
        EXPECT_TRUE(section.grab().save(MirelTest::screenshotPath(name)));
    }

};

TEST_F(PluginSectionOnX11, TheTabButtonShowsTheSectionAndARowClickOpensThePlugin)
{
    // Each theme gets a full round from start() to closeShade(), over the same preferences with
    // the theme pinned anew.
    for (const auto& [theme, name] : {std::pair{Theme::dark, "dark"}, std::pair{Theme::light, "light"}}) {
        SCOPED_TRACE(name);
        start(theme);
        PluginSidebarSection* section = openPluginsTab();
        ASSERT_NE(section, nullptr);
        shoot(*section, QStringLiteral("plugin-sidebar-section-%1").arg(QLatin1String(name)));

        PluginSidebarRow* acme = row(*section, QStringLiteral("acme.notes"));
        ASSERT_NE(acme, nullptr);
        ASSERT_TRUE(click(*acme, acme->rect().center()));
        const QUrl tabURL = TabAddress::pluginURL(QStringLiteral("acme.notes"), QStringLiteral("Acme Notes"));
        // The click travels through the X server and arrives later as an event, so the selection
        // is waited for, not read at once.
        EXPECT_TRUE(waitUntil([&] { return services->noteStore().selectedURL() == std::optional(tabURL); }));
        MirelTest::settle();
        // The row is looked up again because the section may have rebuilt its rows when the tab
        // opened.
        PluginSidebarRow* open = row(*section, QStringLiteral("acme.notes"));
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->state(), PluginSidebarRow::State::open);
        shoot(*section, QStringLiteral("plugin-sidebar-section-open-%1").arg(QLatin1String(name)));
        EXPECT_TRUE(controller->window().grab().save(
            MirelTest::screenshotPath(QStringLiteral("plugin-sidebar-shade-%1").arg(QLatin1String(name)))));
        // The next round makes its own shade, so this one has to be closed first. If an assertion
        // leaves the test early, TearDown() closes it instead.
        closeShade();
    }
}

} // namespace
