// What the user sees of the navigator's result rows in a real X11 window: a
// new note, a counted change, a count still being worked out, a missing file,
// a starred and a hovered row, in a dark and a light theme.
#include "MirelNotes/Navigator/NavigatorResultsList.h"
#include "MirelNotes/Navigator/NavigatorResultsModel.h"
#include "MirelNotes/Navigator/NavigatorRowBadge.h"
#include "MirelNotes/Navigator/NavigatorRowDelegate.h"
#include "MirelNotes/Navigator/NavigatorViewState.h"
#include "MirelNotes/Platform/FileRevealer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/App/RecordingRevealer.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"
#include "Support/TreeWalks.h"
#include "Support/XvfbApp.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUuid>

namespace {

// Gives the tests a store, preferences and view state on a real X server. The list and its host
// widget are left to the test, which first has to put its files in place.
class ResultRowsOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        // Without a server everything below stays null. The return ends SetUp and not the test, so
        // the test body has to ask serverReady() again; TearDown copes because resetting an empty
        // pointer does nothing.
        if (!serverReady())
            return;
        // A new name for each run, so settings saved by an earlier run, such as a theme, cannot
        // change the pictures.
        const QString suite = QStringLiteral("navigator.rows.x11.") + QUuid::createUuid().toString(QUuid::Id128);
        defaults = UserDefaults::suite(MirelTest::settings(), suite).defaults;
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), suite + QStringLiteral(".prefs"));
        store = std::make_unique<NoteStore>(MirelTest::settings(), *defaults, 0, prefs.get(), documents);
        store->start();
        MirelTest::waitForTreeWalks(*store);
        navState = std::make_unique<NavigatorState>(*defaults);
        state = std::make_unique<NavigatorViewState>(*store, *prefs, *navState, *defaults);
    }
    void TearDown() override
    {
        // The list is a child of the host but is owned by its own pointer. Deleted first, it takes
        // itself out of the host; the other way round the host would delete it and the pointer
        // would delete it again.
        list.reset();
        host.reset();
        state.reset();
        MirelTest::settle({.waitForWorkers = true, .deferredDeletes = true});
        store.reset();
    }
    // Names may contain a folder, as in "Projects/Counted plan.md"; the folder is made first. The
    // text is closed and on disk before the URL is returned.
    QUrl note(const QString& name)
    {
        const QString path = store->vaultURL().toLocalFile() + u'/' + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("text");
        file.close();
        return QUrl::fromLocalFile(path);
    }
    // The counts as the user last saw them: one counted note, one not yet.
    void restartCounting(const QUrl& counted)
    {
        // An earlier scan has to end first, or its results could replace the counts set below.
        ASSERT_TRUE(waitUntil([this] { return !store->isDiffScanActive(); }));
        MirelTest::settle({.waitForWorkers = true});
        // Gives a count to one note and none to the others, so a tracked note without one shows as
        // still being counted.
        store->setPreviewDiffCounts({{counted, 12}});
        store->navigatorTracking().markPreviewChanged(counted);
        store->changeScans().scanDiffCounts();
        // The spinner depends on a running scan, so a scan that failed to start is caught here and
        // not in the picture.
        ASSERT_TRUE(store->isDiffScanActive());
    }

    std::shared_ptr<UserDefaults> defaults;
    std::unique_ptr<AppPreferences> prefs;
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    std::unique_ptr<NavigatorState> navState;
    std::unique_ptr<NavigatorViewState> state;
    // Declared before the list, so that on destruction, too, the list goes before its parent.
    std::unique_ptr<QWidget> host;
    std::unique_ptr<NavigatorResultsList> list;
    AppState appState;
    RecordingRevealer revealer;
};

TEST_F(ResultRowsOnX11, RowsWithEveryMarkInADarkAndALightTheme)
{
    if (!serverReady())
        return;
    // Only the test's notes: the store's welcome note goes.
    const QDir vaultDir(store->vaultURL().toLocalFile());
    for (const QString& name : vaultDir.entryList({QStringLiteral("*.md")}, QDir::Files))
        ASSERT_TRUE(QFile::remove(vaultDir.filePath(name)));
    // One note for each look of a row. The names also cover a subfolder, an upper-case extension
    // and a text too long for the row.
    const QUrl fresh = note(QStringLiteral("Fresh idea.md"));
    const QUrl counted = note(QStringLiteral("Projects/Counted plan.md"));
    const QUrl pending = note(QStringLiteral("Pending.md"));
    const QUrl gone = note(QStringLiteral("Gone away.md"));
    const QUrl starred = note(QStringLiteral("Starred.MD"));
    const QUrl plain = note(QStringLiteral("A very long name that will not fit into the row at all, really.md"));
    store->rescan();
    MirelTest::settle({.waitForWorkers = true});
    // Auto-tracking is what gives this note its "new" badge. The three notes below are tracked as
    // previewed instead, and one of them is then marked as changed.
    store->navigatorTracking().autoTrackNewURL(fresh);
    for (const QUrl& url : {counted, pending, gone})
        store->navigatorTracking().notePreviewedURL(url);
    store->navigatorTracking().markPreviewChanged(counted);
    store->stars().toggleStar(starred);
    // Removed after the rescan, so the note has already been found. It still counts among the six
    // rows expected below.
    ASSERT_TRUE(QFile::remove(gone.toLocalFile()));

    // The list stands on the theme's background, as in the navigator.
    host = std::make_unique<QWidget>();
    host->setAutoFillBackground(true);
    // Seven row heights for six rows, so all of them are in the picture without scrolling.
    host->setGeometry(60, 60, 560, 7 * NavigatorRowDelegate::rowHeight());
    list = std::make_unique<NavigatorResultsList>(*state, appState, revealer.revealer, NavigatorResultsList::Actions{},
                                                  host.get());
    list->setGeometry(0, 0, host->width(), host->height());
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    state->refreshItems({});
    ASSERT_EQ(list->resultsModel().rowCount(), 6);
    // Loading a note marks it seen, so the focus goes to a note without a badge.
    state->setSelectedURL(starred);
    // Makes a multiple selection, so both pictures also show more than one selected row.
    state->setSelectedURLs({starred, pending});

    const int hovered = list->resultsModel().indexOf(plain).value_or(-1);
    // xdotool moves the real pointer and needs screen coordinates, unlike the simulated moves sent
    // to a viewport.
    const QPoint target = list->viewport()->mapToGlobal(list->rowRect(hovered).center());
    ASSERT_TRUE(server().xdotool({QStringLiteral("mousemove"), QString::number(target.x()),
                                  QString::number(target.y())}));
    // The move comes back through the X server as an event, so the hover appears some time after
    // the command returns.
    ASSERT_TRUE(waitUntil([&] { return list->hoveredRow() == hovered; }));

    const NavigatorResultsModel& model = list->resultsModel();
    QList<QImage> shots;
    for (const Theme theme : {Theme::dark, Theme::light}) {
        prefs->setTheme(theme);
        // The host is a plain widget that fills itself from its palette, so its background is
        // changed by hand to go with the theme.
        QPalette colours = host->palette();
        colours.setColor(QPalette::Window, ShadeStyle::themeBackground(theme));
        host->setPalette(colours);
        // Repeated for each theme, because the scan of the first pass may have ended by the second
        // and would have replaced the count and the spinner.
        restartCounting(counted);
        // Rendered at once, while the scan still runs and the spinner shows.
        const QImage shot = host->grab().toImage();
        const QString name = theme == Theme::dark ? QStringLiteral("navigator-rows-dark")
                                                  : QStringLiteral("navigator-rows-light");
        ASSERT_TRUE(shot.save(MirelTest::screenshotPath(name)));
        shots.append(shot);

        // Looks the row up anew on each call, so the badge reflects the model as it stands. The
        // note must be listed, because value() throws on an empty result.
        const auto badgeOf = [&model](const QUrl& url) {
            return NavigatorRowBadge::of(model.row(model.indexOf(url).value()), Qt::gray);
        };
        ASSERT_TRUE(badgeOf(fresh));
        EXPECT_EQ(badgeOf(fresh)->label, QStringLiteral("new"));
        ASSERT_TRUE(badgeOf(counted));
        // The 12 is the count set in restartCounting.
        EXPECT_EQ(badgeOf(counted)->label, QStringLiteral("±12"));
        EXPECT_TRUE(badgeOf(counted)->highlighted);
        ASSERT_TRUE(badgeOf(pending));
        // No count is known yet, so the sign stands alone and the spinner shows that the work goes
        // on.
        EXPECT_EQ(badgeOf(pending)->label, QStringLiteral("±"));
        EXPECT_TRUE(badgeOf(pending)->spinner);
        // This note was tracked like the pending one, but its missing file leaves it without a
        // badge.
        EXPECT_FALSE(badgeOf(gone));
        EXPECT_FALSE(model.row(model.indexOf(gone).value()).fileExists);
        // The upper-case extension stays in the displayed name.
        EXPECT_EQ(model.data(model.index(model.indexOf(starred).value()), Qt::DisplayRole).toString(),
                  QStringLiteral("Starred.MD"));
    }
    EXPECT_NE(shots.at(0), shots.at(1)) << "the theme changes the rows";
}

} // namespace
