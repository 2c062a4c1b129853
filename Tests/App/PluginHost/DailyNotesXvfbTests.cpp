// The daily-notes page in the running shade on a real X server: opened from
// the sidebar's plug-ins tab with the real pointer, its journal over several
// days, one row expanded by a click on its chevron.
#include "MirelNotes/PluginHost/PluginSidebarRow.h"
#include "MirelNotes/PluginHost/PluginSidebarSection.h"
#include "MirelNotes/PluginHost/PluginTimelineView.h"
#include "MirelNotes/PluginHost/TimelineRow.h"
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
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <chrono>

namespace {

class DailyNotesOnX11 : public XvfbAppTest, protected ShadeRig<TempVault> {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        makePrefs(QStringLiteral("daily.notes.x11."));
        const QDate today = QDate::currentDate();
        const auto day = [&today](int back) { return today.addDays(-back).toString(Qt::ISODate); };
        writeDayNote(QStringLiteral("daily/morning.md"), day(0), "mood: great\ntags: [journal, focus]\n",
                     "# Morning pages\n\nSlept well and planned the week.\nThe garden needs water.\nA third line.\n");
        writeDayNote(QStringLiteral("daily/standup.md"), day(0), "mood: okay\n", "# Standup\n\nShipped the release notes.\n");
        writeDayNote(QStringLiteral("daily/review.md"), day(1), "tags: [work]\n",
                     "# Weekly review\n\nWhat went well: the migration.\n\n## Next\nWhat to change: fewer meetings.\n"
                     "Keep the Friday demo.\n");
        writeDayNote(QStringLiteral("daily/walk.md"), day(3), "mood: Tired\n", "# Long walk\n\nTwelve kilometres along the river.\n");
        writeDayNote(QStringLiteral("daily/trip.md"), day(9), "", "# Trip plans\n\nTrains booked, hotel pending.\n");
    }

    void TearDown() override
    {
        closeShade();
        prefs.reset();
    }

    void writeDayNote(const QString& relative, const QString& date, const char* frontMatter, const char* body) const
    {
        QDir().mkpath(QFileInfo(vault.path(relative)).path());
        QFile file(vault.path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("---\ntype: daily\ndate: " + date.toUtf8() + "\n" + frontMatter + "---\n\n" + body);
    }

    void start()
    {
        MirelTest::pinRendererPrefs(*prefs, Theme::dark);
        appState.setSidebarVisible(true);
        makeShade(quietOptions());
        ASSERT_NO_FATAL_FAILURE(waitForFirstIndex());
        services->noteStore().tabs().closeAllTabs();
        controller->expandShade(false);
        MirelTest::settle();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller->window()));
    }

    bool click(QWidget& widget, QPoint local) const { return MirelTest::clickWith(server(), widget, local); }

    PluginSidebarSection* openPluginsTab()
    {
        return MirelTest::openPluginsTab(server(), controller->window(), appState);
    }

    PluginTimelineView* shownJournal() const
    {
        for (PluginTimelineView* journal : controller->window().findChildren<PluginTimelineView*>())
            if (journal->isVisible())
                return journal;
        return nullptr;
    }
};

TEST_F(DailyNotesOnX11, TheSidebarRowOpensTheJournalAndAChevronExpandsARow)
{
    start();
    PluginSidebarSection* section = openPluginsTab();
    ASSERT_NE(section, nullptr);
    PluginSidebarRow* daily = nullptr;
    for (PluginSidebarRow* row : section->rows())
        if (row->plugin().id == QStringLiteral("builtin.daily-notes"))
            daily = row;
    ASSERT_NE(daily, nullptr) << "the plug-ins tab lists Daily Notes";
    ASSERT_TRUE(click(*daily, daily->rect().center()));
    const QUrl tabURL = TabAddress::pluginURL(QStringLiteral("builtin.daily-notes"), QStringLiteral("Daily Notes"));
    ASSERT_TRUE(waitUntil([&] { return services->noteStore().selectedURL() == std::optional(tabURL); }));
    ASSERT_TRUE(waitUntil([&] { return shownJournal() && shownJournal()->rows().size() == 5; }));
    MirelTest::settle();

    PluginTimelineView& journal = *shownJournal();
    QStringList days;
    for (const TimelineModel::DayGroup& group : journal.dayGroups())
        days.append(group.dateStr);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(days, (QStringList{today.toString(Qt::ISODate), today.addDays(-1).toString(Qt::ISODate),
                                 today.addDays(-3).toString(Qt::ISODate), today.addDays(-9).toString(Qt::ISODate)}));
    EXPECT_TRUE(journal.sortBar().isVisible()) << "today holds two notes";

    TimelineRow* review = journal.rows().at(2);
    ASSERT_EQ(review->title().text(), QStringLiteral("Weekly review"));
    ASSERT_TRUE(click(review->chevron(), review->chevron().rect().center()));
    ASSERT_TRUE(waitUntil([&] { return review->isExpanded(); }));
    ASSERT_TRUE(waitUntil([&] { return review->bodyView() && review->bodyView()->isVisible(); }));
    EXPECT_TRUE(review->bodyView()->toPlainText().contains(QStringLiteral("## Next")));
    EXPECT_TRUE(controller->window().grab().save(MirelTest::screenshotPath(QStringLiteral("daily-notes-shade"))));
    EXPECT_TRUE(journal.grab().save(MirelTest::screenshotPath(QStringLiteral("daily-notes-journal"))));

    // The title under the real pointer opens its note.
    TimelineRow* walk = journal.rows().at(3);
    ASSERT_EQ(walk->title().text(), QStringLiteral("Long walk"));
    journal.scrollArea().ensureWidgetVisible(&walk->title());
    MirelTest::settle();
    ASSERT_TRUE(click(walk->title(), QPoint(6, walk->title().height() / 2)));
    EXPECT_TRUE(waitUntil([&] {
        return services->noteStore().selectedURL() == std::optional(vault.url(QStringLiteral("daily/walk.md")));
    }));
}

} // namespace
