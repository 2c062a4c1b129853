// The right sidebar as a user clicks it: pills and the close button only report,
// tabs are built anew, and the theme recolours at once.
#include "MirelNotes/HistoryPanels/LogPanelView.h"
#include "MirelNotes/HistoryPanels/NoteOutlineView.h"
#include "MirelNotes/HistoryPanels/OutlineLogSidebar.h"
#include "MirelNotes/HistoryPanels/SidebarEmptyState.h"
#include "MirelNotes/HistoryPanels/SidebarPill.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "Support/TestEnvironment.h"

#include "MirelNotesCore/Navigator/PreviewSources.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// A history source without files or processes. Every revision reads as "old", which differs from
// the current content "new" used below, and the list of revisions stays empty because the tests
// hand theirs in through the inputs.
class FixedTextHistory : public PreviewHistorySource {
public:
    void cancelLowPriorityOp() override {}
    QList<NoteRevision> revisions(const QString&, const QList<FileTreeConfig>&) override { return {}; }
    std::optional<QString> content(const QString&, const QList<FileTreeConfig>&, const NoteRevision&) override
    {
        return QStringLiteral("old\n");
    }
    void record(const QString&, const QList<FileTreeConfig>&, const QString&) override {}
};

class RightSidebar : public ::testing::Test {
protected:
    // A new identifier for each fixture keeps the preferences of one test from being read by
    // another.
    AppPreferences prefs{MirelTest::settings(),
                         QStringLiteral("right.sidebar.") + QUuid::createUuid().toString(QUuid::Id128)};
    QList<NavigatorSidebarTab> tabChanges;
    int closes = 0;
    std::unique_ptr<OutlineLogSidebar> sidebar;

    void SetUp() override { prefs.setTheme(Theme::dark); }
    void TearDown() override
    {
        // Work still running in the global pool is finished before the sidebar goes, so no job
        // runs on while the view it may serve is being destroyed. The sidebar is then released by
        // hand, ahead of the preferences it was built with.
        QThreadPool::globalInstance()->waitForDone();
        sidebar.reset();
    }

    // Without a note only the tab and the structure are set, so the history tab has no file to
    // show while the outline still has its two headings.
    static OutlineLogSidebar::Inputs inputs(NavigatorSidebarTab tab, bool withNote)
    {
        OutlineLogSidebar::Inputs in;
        in.tab = tab;
        if (withNote) {
            in.historyURL = QUrl::fromLocalFile(QStringLiteral("/vault/n.md"));
            NoteRevision revision;
            revision.id = QStringLiteral("abc1234567");
            revision.summary = QStringLiteral("Edited");
            in.historyRevisions = {revision};
            in.historyCurrentContent = QStringLiteral("new\n");
        }
        in.structure = DocumentStructure::scan(QStringLiteral("# One\n## Two\n"));
        return in;
    }

    // The callbacks only record what they are told and never call setInputs. The sidebar therefore
    // sees a host that ignores requests, and any change of tab in a test comes from the test
    // itself.
    void open(OutlineLogSidebar::Inputs in)
    {
        OutlineLogSidebar::Actions actions;
        actions.onTabChange = [this](NavigatorSidebarTab tab) { tabChanges.append(tab); };
        actions.onClose = [this] { ++closes; };
        sidebar = std::make_unique<OutlineLogSidebar>(prefs, std::make_shared<FixedTextHistory>(),
                                                          LogStore::shared(), actions, std::move(in));
        sidebar->resize(300, 500);
        sidebar->show();
    }
};

TEST_F(RightSidebar, PillsAndTheCloseButtonOnlyReport)
{
    open(inputs(NavigatorSidebarTab::history, false));
    QTest::mouseClick(&sidebar->pill(NavigatorSidebarTab::log), Qt::LeftButton);
    QTest::mouseClick(&sidebar->pill(NavigatorSidebarTab::outline), Qt::LeftButton);
    // The history pill is already the chosen one, yet its click is reported like the others; it is
    // up to the host to ignore it.
    QTest::mouseClick(&sidebar->pill(NavigatorSidebarTab::history), Qt::LeftButton);
    EXPECT_EQ(tabChanges, (QList<NavigatorSidebarTab>{NavigatorSidebarTab::log, NavigatorSidebarTab::outline,
                                                      NavigatorSidebarTab::history}));
    // The host changed nothing: the same tab and content stay.
    EXPECT_TRUE(sidebar->pill(NavigatorSidebarTab::history).isChosen());
    EXPECT_FALSE(sidebar->pill(NavigatorSidebarTab::log).isChosen());
    ASSERT_NE(sidebar->emptyState(), nullptr);
    EXPECT_EQ(sidebar->emptyState()->message(), QStringLiteral("Select a file to view history"));
    EXPECT_EQ(sidebar->emptyState()->symbol(), QStringLiteral("clock"));

    EXPECT_EQ(sidebar->closeButton().toolTip(), QStringLiteral("Close sidebar"));
    QTest::mouseClick(&sidebar->closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
    // Still the three reports from the pills: closing is a separate report and does not pass as a
    // change of tab.
    EXPECT_EQ(tabChanges.size(), 3);
}

TEST_F(RightSidebar, SwitchingTabsAndBackStartsHistoryAndLogFilterEmpty)
{
    open(inputs(NavigatorSidebarTab::history, true));
    HistoryContentView* history = sidebar->historyView();
    ASSERT_NE(history, nullptr);
    // Loading ends later, through the event loop, which qWaitFor keeps running for up to five
    // seconds. The row is clicked only after that, so the click cannot land on a list that is
    // still loading.
    ASSERT_TRUE(QTest::qWaitFor([history] { return !history->isLoading(); }, 5000));
    QListWidget& rows = history->revisionList();
    // Gives the view a state that differs from a fresh one: a second pick is set. Its absence
    // after returning to this tab shows that the old picks were dropped.
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, rows.visualItemRect(rows.item(0)).center());
    EXPECT_EQ(history->picks().secondID(), HistoryPicks::currentID);

    sidebar->setInputs(inputs(NavigatorSidebarTab::log, true));
    ASSERT_NE(sidebar->logView(), nullptr);
    EXPECT_TRUE(sidebar->pill(NavigatorSidebarTab::log).isChosen());
    QTest::keyClicks(&sidebar->logView()->filterField(), QStringLiteral("git"));
    EXPECT_EQ(sidebar->logView()->filter(), QStringLiteral("git"));

    sidebar->setInputs(inputs(NavigatorSidebarTab::outline, true));
    ASSERT_NE(sidebar->outlineView(), nullptr);
    EXPECT_EQ(sidebar->outlineView()->list().count(), 2);

    // Returning to the log by way of another tab must give an empty filter, although "git" was
    // typed before. The view is asked for again since the earlier one belonged to the content that
    // was replaced.
    sidebar->setInputs(inputs(NavigatorSidebarTab::log, true));
    ASSERT_NE(sidebar->logView(), nullptr);
    EXPECT_EQ(sidebar->logView()->filter(), QString());

    sidebar->setInputs(inputs(NavigatorSidebarTab::history, true));
    ASSERT_NE(sidebar->historyView(), nullptr);
    // Picks afresh: the newest version only, as on first appearing.
    EXPECT_EQ(sidebar->historyView()->picks().selectedID(), QStringLiteral("abc1234567"));
    EXPECT_EQ(sidebar->historyView()->picks().secondID(), std::nullopt);

    // The same tab with new inputs keeps its content.
    QPointer<QWidget> before = sidebar->content();
    sidebar->setInputs(inputs(NavigatorSidebarTab::history, true));
    EXPECT_EQ(sidebar->content(), before.data());
    // No note any more: the empty state.
    sidebar->setInputs(inputs(NavigatorSidebarTab::history, false));
    // No events are processed after setInputs, so the old content has to be gone by the time that
    // call returns; a deletion left to the event loop would fail here.
    EXPECT_TRUE(before.isNull());
    EXPECT_NE(sidebar->emptyState(), nullptr);
}

TEST_F(RightSidebar, AThemeChangeRecoloursAtOnce)
{
    open(inputs(NavigatorSidebarTab::history, false));
    // Where only the background shows, as 8-bit colour.
    const auto centre = [this] { return sidebar->grab().toImage().pixelColor(sidebar->width() - 4, 250).rgb(); };
    EXPECT_EQ(sidebar->themeBg(), ShadeStyle::color(palette(Theme::dark).background));
    EXPECT_EQ(centre(), ShadeStyle::color(palette(Theme::dark).background).rgb());
    // Only the preference is changed; the sidebar gets no call of its own and no event loop runs
    // before the next check, so it must react to the change directly.
    prefs.setTheme(Theme::solarizedLight);
    EXPECT_EQ(centre(), ShadeStyle::color(palette(Theme::solarizedLight).background).rgb());
    EXPECT_EQ(sidebar->emptyState()->color(), ShadeStyle::color(palette(Theme::solarizedLight).dim));
    // Guards the check above it: if both themes had the same dim colour, that check would pass
    // without any recolouring.
    EXPECT_NE(palette(Theme::dark).dim, palette(Theme::solarizedLight).dim);
    sidebar->grab().save(MirelTest::screenshotPath(QStringLiteral("right-sidebar-light-empty")));
}

} // namespace
