// The right sidebar's three tabs in real X11 windows, in a dark and a light
// theme, with the divider on its left edge dragged by the pointer.
#include "MirelNotes/HistoryPanels/HistoryContentView.h"
#include "MirelNotes/HistoryPanels/LogPanelView.h"
#include "MirelNotes/HistoryPanels/OutlineLogSidebar.h"
#include "MirelNotes/HistoryPanels/ResizableSidebar.h"
#include "MirelNotes/HistoryPanels/SidebarDividerView.h"
#include "Support/App/PinnedRendererPrefs.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Navigator/PreviewSources.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QThreadPool>
#include <QUuid>

namespace {

// Gives revisions whose id starts with "a" a longer text than the others. Both texts also differ
// from the current content in the inputs, so whichever two versions are compared, there is a
// difference to draw.
class ScreenshotRevisions : public PreviewHistorySource {
public:
    void cancelLowPriorityOp() override {}
    QList<NoteRevision> revisions(const QString&, const QList<FileTreeConfig>&) override { return {}; }
    std::optional<QString> content(const QString&, const QList<FileTreeConfig>&, const NoteRevision& revision) override
    {
        if (revision.id.startsWith(u'a'))
            return QStringLiteral("# Plans\n\nShip the sidebar.\nTest it.\n\nOld closing line\n");
        return QStringLiteral("# Plans\n\nShip it.\n");
    }
    void record(const QString&, const QList<FileTreeConfig>&, const QString&) override {}
};

// Builds a revision with a date as well, since these rows end up in screenshots. The caller lists
// the later date first.
NoteRevision screenshotRevision(const QString& id, double date, const QString& summary)
{
    NoteRevision revision;
    revision.id = id;
    revision.date = date;
    revision.summary = summary;
    return revision;
}

class RightSidebarOnX11 : public XvfbAppTest {
protected:
    AppPreferences prefs{MirelTest::settings(),
                         QStringLiteral("right.sidebar.x11.") + QUuid::createUuid().toString(QUuid::Id128)};
    QList<double> storedWidths;

    void SetUp() override
    {
        XvfbAppTest::SetUp();
        // When the server is not ready the shared log is left as it was, and none of the entries
        // below are added.
        if (!serverReady())
            return;
        LogStore::shared().clear();
        // Fixed times keep the log screenshots the same from run to run.
        const QDateTime base(QDate(2026, 12, 14), QTime(9, 30, 0));
        // Covers all five levels, plus one info entry with a duration of 0.42, which is above the
        // 0.1 limit and so appears in the slow colour. Together the lines show every colour the
        // log can give an entry.
        const struct {
            const char* message;
            const char* category;
            LogEntry::Level level;
            std::optional<double> duration;
        } lines[] = {
            {"Opened vault", "fileIO", LogEntry::Level::info, std::nullopt},
            {"Saved Plans.md", "fileIO", LogEntry::Level::success, std::nullopt},
            {"scanDiffCounts: cancelled", "navigator", LogEntry::Level::cancelled, std::nullopt},
            {"History back end is starting", "history", LogEntry::Level::warning, std::nullopt},
            {"Rescan took long", "navigator", LogEntry::Level::info, 0.42},
            {"git exited with 128", "history", LogEntry::Level::error, std::nullopt},
        };
        int second = 0;
        for (const auto& line : lines) {
            LogEntry entry = LogEntry::make(QString::fromUtf8(line.message), QString::fromUtf8(line.category),
                                            line.level, std::nullopt, line.duration);
            // The step is added before use, so the six entries run from 9:30:07 to 9:30:42 in
            // steps of seven seconds. The time must be set before the append, which is given the
            // finished entry.
            entry.timestamp = base.addSecs(second += 7);
            LogStore::shared().append(entry);
        }
    }
    void TearDown() override
    {
        // The sidebars of a test are gone by now, but pool jobs they started may not be. They end
        // here, before the fixture's own members are destroyed.
        QThreadPool::globalInstance()->waitForDone();
        LogStore::shared().clear();
    }

    OutlineLogSidebar::Inputs inputs(NavigatorSidebarTab tab) const
    {
        OutlineLogSidebar::Inputs in;
        in.tab = tab;
        in.historyURL = QUrl::fromLocalFile(QStringLiteral("/vault/Plans.md"));
        in.historyRevisions = {screenshotRevision(QStringLiteral("a1b2c3d4e5"), 818'000'000, QStringLiteral("Edit Plans")),
                               screenshotRevision(QStringLiteral("f6e5d4c3b2"), 817'900'000, QStringLiteral("Create Plans"))};
        in.historyCurrentContent = QStringLiteral("# Plans\n\nShip the sidebar.\nTest it well.\n\n## Later\n\nMore.\n");
        // The content ends in a line feed, so the added "### Details" starts a line of its own and
        // is read as a heading. The outline then has headings of three depths and a second one at
        // the top level.
        in.structure = DocumentStructure::scan(in.historyCurrentContent
                                               + QStringLiteral("### Details\n\n# Appendix\n"));
        return in;
    }

    void saveWindow(QWidget& window, const QString& name)
    {
        // Drawn through to the server now; the grab below asks the server
        // after it on the same connection.
        window.repaint();
        const QRect area = window.frameGeometry();
        // Window 0 stands for the whole screen, so the picture is cut out of what the server
        // displays and not painted again by the widget, as QWidget::grab() would do.
        const QPixmap shot =
            QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        // A failed assertion leaves only this helper: the test is marked as failed but goes on
        // after the call.
        ASSERT_TRUE(shot.save(MirelTest::screenshotPath(name)));
    }
};

TEST_F(RightSidebarOnX11, ThreeTabsInADarkAndALightTheme)
{
    for (const Theme theme : {Theme::dark, Theme::light}) {
        MirelTest::pinRendererPrefs(prefs, theme);
        for (const NavigatorSidebarTab tab :
             {NavigatorSidebarTab::history, NavigatorSidebarTab::outline, NavigatorSidebarTab::log}) {
            // Each of the six pairs of theme and tab gets its own window and sidebar, so nothing
            // such as a pick or a scroll position carries over from one screenshot to the next.
            QWidget window;
            window.setGeometry(100, 100, 420, 560);
            auto* sidebar = new OutlineLogSidebar(prefs, std::make_shared<ScreenshotRevisions>(),
                                                      LogStore::shared(), {}, inputs(tab));
            // The first function supplies the stored width and the second would save a new one;
            // nothing is dragged here, so it does nothing. The live width of 360 checked below
            // comes from the first, not from the 420 the container is given.
            auto* container = new ResizableSidebar({[] { return 360.0; }, [](double) {}}, sidebar, &window);
            // The container is told about the scheme separately, while the sidebar inside takes
            // its theme from the preferences.
            container->setDark(isDark(theme));
            container->setGeometry(0, 0, 420, 560);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            EXPECT_EQ(container->liveWidth(), 360);
            // The accessor gives null unless that tab is shown, so these checks run only for the
            // history tab, and those on the log only for its own. Waiting for the load also keeps
            // a half-filled view out of the screenshot.
            if (HistoryContentView* history = sidebar->historyView()) {
                ASSERT_TRUE(QTest::qWaitFor([history] { return !history->isLoading(); }, 5000));
                EXPECT_FALSE(history->diffEntries().empty());
            }
            if (LogPanelView* log = sidebar->logView()) {
                EXPECT_EQ(log->filter(), QString());
            }
            saveWindow(window, QStringLiteral("right-sidebar-%1-%2").arg(rawValue(tab), rawValue(theme)));
        }
    }
}

TEST_F(RightSidebarOnX11, ThePointerDragsTheDivider)
{
    MirelTest::pinRendererPrefs(prefs, Theme::dark);
    QWidget window;
    window.setGeometry(100, 100, 800, 500);
    auto* sidebar = new OutlineLogSidebar(prefs, std::make_shared<ScreenshotRevisions>(), LogStore::shared(), {},
                                              inputs(NavigatorSidebarTab::outline));
    // Here the second function records every width it is asked to save, which lets the test tell a
    // live change from a stored one.
    auto* container = new ResizableSidebar({[] { return 300.0; }, [this](double width) { storedWidths.append(width); }},
                                           sidebar, &window);
    // The container ends at 800, the right edge of the window, and starts at 100, so the divider
    // has room to move left.
    container->setGeometry(100, 0, 700, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isActiveWindow(); }, 3000));
    // A point two pixels into the divider, turned into screen coordinates because xdotool moves
    // the pointer on the screen and knows nothing of widgets.
    const QPoint strip = container->divider().mapToGlobal(QPoint(2, 200));
    server().xdotool({QStringLiteral("mousemove"), QString::number(strip.x()), QString::number(strip.y())});
    // The pointer's events come back through the X server some time after the command, so each
    // stage waits for its effect. The resize cursor shows that the pointer has reached the
    // divider; pressing earlier could miss it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return container->divider().showsResizeCursor(); }, 3000));
    server().xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    server().xdotool({QStringLiteral("mousemove"), QString::number(strip.x() - 40), QString::number(strip.y())});
    // Positions are measured from the starting point, so the two moves make 80 pixels, not 120.
    // The sidebar lies to the right of its divider and grows as that moves left: 300 plus 80 gives
    // 380.
    server().xdotool({QStringLiteral("mousemove"), QString::number(strip.x() - 80), QString::number(strip.y())});
    ASSERT_TRUE(QTest::qWaitFor([&] { return container->liveWidth() == 380; }, 3000));
    // While the button is down only the live width changes; nothing may be stored yet.
    EXPECT_TRUE(storedWidths.isEmpty());
    server().xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !storedWidths.isEmpty(); }, 3000));
    // Exactly one value: the release stores the final width once, and the steps on the way leave
    // no trace.
    EXPECT_EQ(storedWidths, (QList<double>{380}));
    saveWindow(window, QStringLiteral("right-sidebar-dragged-wider"));
}

} // namespace
