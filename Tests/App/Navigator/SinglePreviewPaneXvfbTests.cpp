// What the user sees of a preview pane and of the diff list in real X11
// windows: numbers, change marks and the hover panel of a deletion, and the
// list's two pills.
#include "App/Navigator/PaneTestSources.h"
#include "MirelNotes/HistoryPanels/FloatingPill.h"
#include "MirelNotes/HistoryPanels/GutterHoverPanel.h"
#include "MirelNotes/HistoryPanels/DiffContentView.h"
#include "MirelNotes/HistoryPanels/DiffGutterView.h"
#include "MirelNotes/HistoryPanels/GutterAttachment.h"
#include "MirelNotes/Navigator/NavigatorViewSettings.h"
#include "MirelNotes/Navigator/SinglePreviewPane.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/App/PinnedRendererPrefs.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QFile>
#include <QGuiApplication>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QAbstractAnimation>

namespace {

using namespace std::chrono_literals;

// Grabs the whole screen (window 0) cut down to `area`, which is in screen coordinates, so one
// picture can hold several top-level windows as the server composed them. The ASSERT leaves only
// this helper: a failed save marks the test failed, but the caller runs on.
void saveScreen(const QRect& area, const QString& name)
{
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    ASSERT_TRUE(shot.save(MirelTest::screenshotPath(name)));
}

// Each test starts by asking serverReady() again, because SetUp returns early without a server and
// then `store`, `prefs` and `settings` are still null. The node and the pane are left to the test
// that needs them.
class PreviewPaneOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        // A fresh UUID in the suite's name keeps settings stored by another test or an earlier run
        // out of this one.
        const QString suite = QStringLiteral("preview.pane.x11.") + QUuid::createUuid().toString(QUuid::Id128);
        defaults = UserDefaults::suite(MirelTest::settings(), suite).defaults;
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), suite + QStringLiteral(".prefs"));
        MirelTest::pinRendererPrefs(*prefs, Theme::dark);
        prefs->setPreviewBackend(PreviewBackend::wholeNote);
        store = std::make_unique<NoteStore>(MirelTest::settings(), *defaults, 0, prefs.get(), documents);
        settings = std::make_unique<NavigatorViewSettings>(*defaults);
    }
    void TearDown() override
    {
        // The pane goes first because it was built on references to the node and the store.
        pane.reset();
        node.reset();
        store.reset();
    }

    // Members die in reverse order, so what others are built on is declared before them:
    // `defaults` before `settings`, and `prefs` and `documents` before `store`.
    std::shared_ptr<UserDefaults> defaults;
    std::unique_ptr<NavigatorViewSettings> settings;
    AppState appState;
    ImageLoader imageLoader;
    std::unique_ptr<AppPreferences> prefs;
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    QTemporaryDir folder;
    std::unique_ptr<PreviewPaneNode> node;
    std::unique_ptr<SinglePreviewPane> pane;
};

TEST_F(PreviewPaneOnX11, NumbersMarksAndTheHoverPanelOfADeletion)
{
    if (!serverReady())
        return;
    const QString file = QStringLiteral(
        "# Weekly plan\n\nMonday: review the draft\nTuesday: call the printer\nWednesday: **ship it**\n"
        "Friday: rest\n\n- [ ] buy paper\n- [x] book the room\n\nA closing line that is long enough to wrap "
        "around in a narrow pane, so that its number shows on every row it takes.\n");
    QFile note(folder.filePath(QStringLiteral("plan.md")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write(file.toUtf8());
    note.close();
    auto history = std::make_shared<PaneTestHistory>();
    history->newest = QStringLiteral(
        "# Weekly plan\n\nMonday: review the draft\nTuesday: call the print shop\nWednesday: **ship it**\n"
        "Old Thursday line\nAnother removed line\nFriday: rest\n\n- [ ] buy paper\n\nA closing line that is "
        "long enough to wrap around in a narrow pane, so that its number shows on every row it takes.\n");
    auto tracker = std::make_shared<PaneTestTracker>();
    const QUrl url = QUrl::fromLocalFile(note.fileName());
    // The store has to be told directly, since PaneTestTracker drops this call; without it the
    // header would hide its change buttons.
    store->navigatorTracking().notePreviewedURL(url);
    node = std::make_unique<PreviewPaneNode>(PreviewPaneNode::Delays{250ms, 3000ms}, nullptr);
    node->setShowLineNumbers(true);
    node->setShowDiffMarkers(true);
    pane = std::make_unique<SinglePreviewPane>(*node, *store, *prefs, appState, imageLoader, *settings, false,
                                               SinglePreviewPane::Actions{});
    // The pane is kept narrow so that the note's long closing line wraps.
    pane->setGeometry(40, 40, 520, 460);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    node->load(url, false, {history, tracker}, {});
    ASSERT_TRUE(waitUntil([&] { return tracker->counts > 0; }));
    DiffGutterView* gutter = nullptr;
    // The gutter follows the pointer one turn after it painted its marks:
    // a move sent before that reaches no hover.
    ASSERT_TRUE(waitUntil([&] {
        // Fetched again on each poll, as there may be no gutter yet. The pointer is set through
        // the capture and used below once the wait has succeeded.
        gutter = pane->gutters().gutter();
        return gutter && !gutter->deletionHitRects().empty() && gutter->hasMouseTracking();
    }));
    const QPoint target = gutter->mapToGlobal(gutter->deletionHitRects().front().rect.center().toPoint());
    // Stopping 30 pixels above the mark first makes the second move a real change of position,
    // even if the pointer already rested on the target.
    ASSERT_TRUE(server().xdotool({QStringLiteral("mousemove"), QString::number(target.x()),
                                  QString::number(target.y() - 30)}));
    ASSERT_TRUE(server().xdotool(
        {QStringLiteral("mousemove"), QString::number(target.x()), QString::number(target.y())}));
    ASSERT_TRUE(waitUntil([&] { return gutter->hoverPanel() != nullptr && gutter->hoverPanel()->isVisible(); }));
    // Both drawn through to the server, which the grab asks after them.
    pane->repaint();
    gutter->hoverPanel()->repaint();
    // The panel is a window of its own and may reach past the pane, so the picture covers both
    // frames and a margin of 10 pixels.
    const QRect area = pane->frameGeometry().united(gutter->hoverPanel()->frameGeometry()).adjusted(-10, -10, 10, 10);
    saveScreen(area, QStringLiteral("navigator-preview-pane-marks-hover"));
}

TEST_F(PreviewPaneOnX11, TheDiffListWithBothPills)
{
    if (!serverReady())
        return;
    std::vector<DiffEntry> rows;
    // Rows 37, 74 and 111 are added, 41 and 82 removed, and the other 115 are context. No number
    // up to 120 is a multiple of both 37 and 41, so the order of the two checks doesn't matter.
    // Changes thus lie on both sides of the middle, which both pills need.
    for (int i = 1; i <= 120; ++i) {
        DiffEntry entry;
        entry.kind = i % 37 == 0 ? DiffEntry::Kind::added : i % 41 == 0 ? DiffEntry::Kind::removed
                                                                          : DiffEntry::Kind::context;
        // A removed row has no new line number and an added row no old one; context has both, here
        // simply the same `i`.
        if (entry.kind != DiffEntry::Kind::removed)
            entry.newLine = i;
        if (entry.kind != DiffEntry::Kind::added)
            entry.oldLine = i;
        entry.text = QStringLiteral("line %1 of the note").arg(i);
        rows.push_back(entry);
        // The separator follows row 60 and makes 121 entries in all. Its 14 hidden lines are only
        // a figure to show: the numbering goes on at 61.
        if (i == 60) {
            DiffEntry gap;
            gap.kind = DiffEntry::Kind::separator;
            gap.hiddenLines = 14;
            rows.push_back(gap);
        }
    }
    DiffContentView view(true);
    // On the dark theme's background, as the pane shows it.
    QPalette dark = view.palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    view.setPalette(dark);
    // Without this the widget would not fill itself with the palette's Window colour.
    view.setAutoFillBackground(true);
    view.setEntries(rows);
    view.setGeometry(40, 40, 480, 360);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Done after the window is exposed, since the scroll bar's maximum depends on the laid-out
    // rows; half of it leaves rows out of sight above and below.
    view.list().verticalScrollBar()->setValue(view.list().verticalScrollBar()->maximum() / 2);
    ASSERT_TRUE(waitUntil([&] { return view.topPill().isPresent() && view.bottomPill().isPresent(); }));
    // Looks at the first animation found among the pill's descendants; a pill that has none counts
    // as not fading.
    const auto fading = [](const FloatingPill& pill) {
        const auto* fade = pill.findChild<QAbstractAnimation*>();
        return fade && fade->state() == QAbstractAnimation::Running;
    };
    // Being present is not enough for the picture: a pill caught in mid-fade would come out half
    // transparent.
    ASSERT_TRUE(waitUntil([&] { return !fading(view.topPill()) && !fading(view.bottomPill()); })) << "the pills have faded in";
    view.repaint();
    saveScreen(view.frameGeometry(), QStringLiteral("navigator-diff-list-pills"));
}

} // namespace
