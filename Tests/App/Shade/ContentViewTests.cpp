#include "ShadeViewFixture.h"

#include "MirelNotes/Shade/BorderOverlay.h"
#include "MirelNotes/Shade/ChromeDivider.h"
#include "MirelNotes/Shade/ContentPaneHost.h"
#include "MirelNotes/Shade/GroupDot.h"
#include "MirelNotes/Shade/GroupDotRow.h"
#include "MirelNotes/Shade/ShadeToolbar.h"
#include "MirelNotes/Shade/MinimizeRestoreOverlay.h"
#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Shade/SidebarDivider.h"
#include "MirelNotes/Shade/ToolbarStrip.h"
#include "MirelNotes/Ui/ToastOverlay.h"
#include "MirelNotes/Ui/ToastView.h"
#include "MirelNotes/Shade/BuildInfoOverlay.h"
#include "MirelNotes/Editor/EditorPane.h"
#include "MirelNotes/Editor/EditorPaneOptions.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"

#include "MirelNotesCore/Notes/RecoveryCopy.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Platform/UserDefaultsRegistry.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"
#include "Support/App/ImageDifference.h"
#include "Support/TestEnvironment.h"
#include "Support/TreeWalks.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace {

// The most a colour channel changes under the toast when what lies under it goes.
constexpr int toastSeeThrough = 24;

class ContentViewTest : public ShadeViewFixture {
protected:
    // Which pieces the user sees now.
    struct Seen {
        bool toolbar, tabBar, sidebar, restore, pullTab;
        friend bool operator==(const Seen&, const Seen&) = default;
    };

    Seen seen() const
    {
        return {view->toolbar().isVisibleTo(view), view->tabBarSlot().isVisibleTo(view),
                view->sidebar().isVisibleTo(view) && view->sidebarDivider().isVisibleTo(view),
                view->restoreOverlay().isPresent(), view->pullTabSlot().isVisibleTo(view)};
    }

    QColor pixel(QPoint at) const { return view->grab().toImage().pixelColor(at); }

    // The shade's own panes instead of the fakes: the real sidebar and editor.
    void makeWithEditor(QSize size = {900, 520})
    {
        window = std::make_unique<ShadeWindow>();
        std::unique_ptr<QWidget> content = ContentView::make(
            ShadeContentArguments{*store, appState, imageLoader, *prefs, store->historyStore(), desktop, conflictWindow, quit});
        view = static_cast<ContentView*>(content.get());
        window->setContent(std::move(content));
        window->resize(size);
        window->show();
        settle();
    }

    static QJsonObject settingsFile(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return QJsonDocument::fromJson(file.readAll()).object();
    }
};

TEST_F(ContentViewTest, PiecesFollowLiveChangesOfTheStoreAndTheState)
{
    make();
    EXPECT_EQ(seen(), (Seen{true, false, true, false, true}));
    store->tabs().openTab(note("a"));
    EXPECT_EQ(seen(), (Seen{true, false, true, false, true}));
    store->tabs().openTab(note("b"));
    EXPECT_EQ(seen(), (Seen{true, true, true, false, true}));

    appState.setIsMinimized(true); // two tabs: the tab bar carries the restore button
    EXPECT_EQ(seen(), (Seen{false, true, false, false, true}));
    store->tabs().closeTab(note("b"));
    EXPECT_EQ(seen(), (Seen{false, false, false, true, true}));

    appState.setIsMinimized(false);
    appState.setSidebarVisible(false);
    EXPECT_EQ(seen(), (Seen{true, false, false, false, true}));
    appState.setIsWindowMode(true);
    EXPECT_EQ(seen(), (Seen{true, false, false, false, false}));
    EXPECT_EQ(view->presence().bottomStrip, 0);
    EXPECT_TRUE(view->divider().isVisibleTo(view));
    EXPECT_TRUE(view->buildInfo().isVisibleTo(view));
}

TEST_F(ContentViewTest, OverlayFlagsAreIndependent)
{
    make();
    appState.setShowThemePicker(true);
    appState.setShowAltTabSwitcher(true);
    EXPECT_TRUE(view->presence().themePicker && view->presence().altTabSwitcher);
    EXPECT_FALSE(view->presence().keyboardShortcuts);
    EXPECT_TRUE(view->presence().buildInfo);
}

TEST_F(ContentViewTest, AWindowOneHighStaysOneHigh)
{
    make({900, 1});
    EXPECT_EQ(window->height(), 1);
    EXPECT_EQ(window->minimumHeight(), 0);
    store->tabs().openTab(note("a"));
    store->tabs().openTab(note("b"));
    settle();
    EXPECT_EQ(window->height(), 1);
    window->resize(900, 300);
    settle();
    EXPECT_EQ(window->height(), 300);
}

TEST_F(ContentViewTest, PluginTabsBuildAFreshPagePerVisit)
{
    make();
    store->tabs().openTab(board);
    store->tabs().openTab(chart);
    ASSERT_EQ(log.pages.size(), 2);
    EXPECT_EQ(log.pages[0], qMakePair(QStringLiteral("board"), board));
    EXPECT_EQ(log.pages[1], qMakePair(QStringLiteral("chart"), chart));
    // The first page left the stack when its tab was left, and went once the
    // event loop ran (it may have asked for the change from its own handler).
    EXPECT_EQ(view->contentPane().indexOf(log.pageWidgets[0].data()), -1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(log.pageWidgets[0].isNull());
    EXPECT_EQ(view->contentPane().currentWidget(), log.pageWidgets[1].data());

    store->tabs().openTab(note("a"));
    EXPECT_TRUE(view->contentPane().showsEditor());
    store->tabs().openTab(board);
    ASSERT_EQ(log.pages.size(), 3);
    EXPECT_EQ(log.pages[2].second, board);
    EXPECT_EQ(log.editorPanes, 1);
}

// A failure told while a plug-in page or a board shows must be seen: one toast
// layer lies over the content view, in the content pane's corner, above the
// editor, every page put in later and the build label that shares the corner,
// and its capsule covers what lies under it.
TEST_F(ContentViewTest, OneToastLiesOverWhateverTheContentPaneShows)
{
    make();
    ToastOverlay& toast = view->toastOverlay();
    toast.setAnimationDuration(1);
    QWidget& pane = view->contentPane();
    store->tabs().openTab(note("a"));
    appState.toast(QStringLiteral("Could not toggle the task: the note changed on disk"), 60, ToastKind::warning);
    for (const QUrl& tab : {board, chart, note("b")}) {
        SCOPED_TRACE(tab.toString().toStdString());
        store->tabs().openTab(tab);
        settle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return toast.isVisible() && !toast.isAnimating(); }));
        const QRect capsule(toast.toastView()->mapTo(view, QPoint(0, 0)), toast.toastView()->size());
        const QRect paneArea(pane.mapTo(view, QPoint(0, 0)), pane.size());
        EXPECT_TRUE(paneArea.contains(capsule));
        EXPECT_EQ(paneArea.bottomRight() - capsule.bottomRight(), QPoint(ToastOverlay::edgeInset, ToastOverlay::edgeInset));
        // What the view paints where the capsule lies changes when it goes, and
        // not when the build label goes.
        const QImage withToast = view->grab(capsule).toImage();
        // The capsule lets 6 % of what lies under it show through, and all of
        // it past its rounded corners.
        const QRect inside = capsule.adjusted(3, 3, -3, -3);
        const QImage insideWithToast = view->grab(inside).toImage();
        view->buildInfo().hide();
        EXPECT_LE(MirelTest::largestDifference(view->grab(inside).toImage(), insideWithToast), toastSeeThrough)
            << "the build label is drawn over the toast";
        view->buildInfo().show();
        toast.hide();
        const QImage withoutToast = view->grab(capsule).toImage();
        toast.show();
        EXPECT_NE(withToast, withoutToast);
    }
    EXPECT_EQ(view->findChildren<ToastOverlay*>().size(), 1);
}

// The application's own notices at start (here the copies of unsaved text a
// killed run left) wait for the user as the store's do: the shade opened long
// after the start shows the notice, naming the copy, on screen.
TEST_F(ContentViewTest, ACopyLeftByAKilledRunIsToldWhenTheShadeFirstOpens)
{
    QTemporaryDir recovery;
    ASSERT_TRUE(recovery.isValid());
    const QString left = recovery.filePath(QStringLiteral("a (unsaved).md"));
    {
        QFile copy(left);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write("typed before the kill\n");
    }
    store->start();
    MirelTest::waitForTreeWalks(*store);
    const std::optional<QString> notice = RecoveryCopy::leftOverNotice(recovery.path());
    ASSERT_TRUE(notice);
    store->postStartUpNotice(*notice);
    appState.setIsShadeOpen(false);
    make();
    view->toastOverlay().setAnimationDuration(1);
    settle();
    EXPECT_FALSE(appState.showToast()) << "nothing while the shade is closed";

    appState.setIsShadeOpen(true);
    EXPECT_TRUE(appState.toastMessage().contains(left)) << appState.toastMessage().toStdString();
    EXPECT_EQ(appState.toastKind(), ToastKind::warning);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return view->toastOverlay().toastView()->isVisible() && !view->toastOverlay().isAnimating();
    })) << "the toast is on screen";
    EXPECT_TRUE(view->toastOverlay().toastView()->message().contains(left));
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("content-recovery-copy-notice")));
    // The notice is logged as a warning too, and a started store's history
    // reader says it ended; only those may come.
    window.reset();
    store.reset();
    warnings().removeIf([&notice](const QString& warning) {
        return warning == *notice || warning.contains(QStringLiteral("cat-file process terminated"));
    });
}

// What went wrong at start, here a list of folders in the settings that cannot
// be read, is told once, in one warning toast, as soon as the shade is open,
// whether its content pane shows a page or a note. The list is kept and copied
// aside, and every other setting stays as it was.
TEST_F(ContentViewTest, StartUpNoticesShowOnceOverWhateverTheContentPaneShows)
{
    const QJsonObject damaged{{QStringLiteral("data"), QStringLiteral("%%% not base64 %%%")}};
    for (const QUrl& shown : {board, note("a")}) {
        SCOPED_TRACE(shown.toString().toStdString());
        window.reset();
        store.reset(); // before the preferences it reads
        appState.toast(QString(), 0);
        const QString suite = QStringLiteral("shade.view.damaged.") + QUuid::createUuid().toString(QUuid::Id128);
        const QString file = UserDefaultsRegistry::standardFolder() + u'/' + suite + QStringLiteral(".json");
        {
            const std::shared_ptr<UserDefaults> earlier = UserDefaults::suite(MirelTest::settings(), suite).defaults;
            AppPreferences(MirelTest::settings(), suite).setWorkspaces(
                {WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1)});
            earlier->set(QStringLiteral("bodyFontSize"), 18.0);
            earlier->setStoredForm(QStringLiteral("fileTrees"), damaged);
            ASSERT_TRUE(earlier->synchronize());
        }
        const QJsonObject before = settingsFile(file);

        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), suite);
        ASSERT_FALSE(NoteStore::storeDefaultVaultAsFirstTree(*prefs));
        store = std::make_unique<NoteStore>(MirelTest::settings(), prefs->defaults(), 1, prefs.get(), documents);
        store->start();
        MirelTest::waitForTreeWalks(*store);
        ASSERT_FALSE(store->startUpNotices().isEmpty());
        const QString firstNotice = store->startUpNotices().first();
        EXPECT_TRUE(firstNotice.startsWith(QStringLiteral("The list of folders in your settings could not be read")));
        store->tabs().openTab(shown);
        settle();
        EXPECT_TRUE(appState.toastMessage().isEmpty()) << "nothing while no shade window exists";

        appState.setIsShadeOpen(false);
        make();
        view->toastOverlay().setAnimationDuration(1);
        ASSERT_EQ(view->contentPane().showsEditor(), shown.isLocalFile());
        EXPECT_TRUE(appState.toastMessage().isEmpty()) << "nothing while the shade's window waits, closed";
        appState.setIsShadeOpen(true);
        EXPECT_TRUE(appState.toastMessage().contains(firstNotice)) << "every notice, in one toast";
        EXPECT_EQ(appState.toastKind(), ToastKind::warning);
        EXPECT_TRUE(store->startUpNotices().isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return view->toastOverlay().toastView()->isVisible() && !view->toastOverlay().isAnimating();
        })) << "the toast is on screen";
        view->grab().save(MirelTest::screenshotPath(QStringLiteral("content-start-up-notice-") +
                                                    (shown.isLocalFile() ? QStringLiteral("note") : QStringLiteral("page"))));

        QSignalSpy toasts(&appState, &AppState::toastMessageChanged);
        appState.setIsShadeOpen(false);
        window->hide();
        window->show();
        appState.setIsShadeOpen(true);
        settle();
        EXPECT_EQ(toasts.count(), 0) << "told once";

        ASSERT_TRUE(prefs->defaults().synchronize());
        QJsonObject after = settingsFile(file);
        EXPECT_EQ(after.value(QStringLiteral("fileTrees.unreadable")), damaged) << "set aside as it was";
        for (auto entry = before.begin(); entry != before.end(); ++entry)
            EXPECT_EQ(after.value(entry.key()), entry.value()) << "as it was: " << entry.key().toStdString();
    }
    // The notices are logged as warnings too, and a started store's history
    // reader says it ended; only those may come.
    window.reset();
    store.reset();
    warnings().removeIf([](const QString& warning) {
        return warning.contains(QStringLiteral("fileTrees")) || warning.startsWith(QStringLiteral("The list of folders"))
            || warning.startsWith(QStringLiteral("Your notes folder setting could not be read"))
            || warning.contains(QStringLiteral("cat-file process terminated"));
    });
}

TEST_F(ContentViewTest, NoteToNoteKeepsTheOneEditorPane)
{
    make();
    PressRecorder* editor = log.editorPane;
    store->tabs().openTab(note("a"));
    store->tabs().openTab(note("b"));
    EXPECT_EQ(log.editorPanes, 1);
    EXPECT_EQ(log.editorPane, editor);
    EXPECT_TRUE(view->contentPane().showsEditor());
    EXPECT_TRUE(log.pages.isEmpty());
}

TEST_F(ContentViewTest, AnUnknownPluginShowsTheEditor)
{
    make();
    store->tabs().openTab(TabAddress::pluginURL(QStringLiteral("missing"), QStringLiteral("Missing")));
    EXPECT_TRUE(view->contentPane().showsEditor());
    EXPECT_TRUE(log.pages.isEmpty());
}

TEST_F(ContentViewTest, ASettingChangeRepaintsWithoutAStoreChange)
{
    prefs->setTheme(Theme::dark);
    prefs->setTintEditorBackground(false);
    make();
    const QPoint sidebar(100, 300); // the body shows through the fake sidebar
    const QPoint editor(600, 300);
    EXPECT_EQ(pixel(sidebar).rgb(), ShadeStyle::themeBackground(Theme::dark).rgb());
    EXPECT_EQ(pixel(editor).rgb(), ShadeStyle::themeBackground(Theme::dark).rgb());
    prefs->setTheme(Theme::gruvboxLight);
    settle();
    EXPECT_EQ(pixel(sidebar).rgb(), ShadeStyle::themeBackground(Theme::gruvboxLight).rgb());
    EXPECT_EQ(pixel(editor).rgb(), ShadeStyle::themeBackground(Theme::gruvboxLight).rgb());
    prefs->setTintEditorBackground(true);
    settle();
    EXPECT_NE(pixel(editor).rgb(), ShadeStyle::themeBackground(Theme::gruvboxLight).rgb());
    EXPECT_EQ(pixel(sidebar).rgb(), ShadeStyle::themeBackground(Theme::gruvboxLight).rgb());
}

// Twenty workspaces of twenty colours, all shown, the second active; then
// the workspaces put in many orders (every rotation, each reversed, and
// random ones from a fixed seed). The active workspace goes with every
// move: the frame, the toolbar's tint, the pull tab and the toolbar's
// active dot keep its colour, and the store and the settings agree on it.
TEST_F(ContentViewTest, EveryOrderOfTwentyWorkspacesKeepsTheActiveOnesColours)
{
    ASSERT_EQ(prefs->workspaces().size(), 20);
    prefs->setTabGroupVisibleCount(20);
    prefs->setActiveTabGroup(1); // the store starts in the second
    prefs->setChromeBorderWidth(2);
    store->start(); // the store follows the settings from its start
    MirelTest::waitForTreeWalks(*store);
    make();
    const QUuid active = prefs->workspaces().at(1).id;
    const QPoint frame(0, 300);
    const QPoint tint(view->toolbar().width() * 3 / 5, 4);
    const QPoint tab = view->pullTabSlot().geometry().center();
    const QList<QRgb> seen{pixel(frame).rgb(), pixel(tint).rgb(), pixel(tab).rgb()};
    ASSERT_NE(seen.at(0), ShadeStyle::themeBackground(prefs->theme()).rgb()) << "a frame is drawn";

    QList<QList<QUuid>> orders;
    QList<QUuid> ids;
    for (const WorkspaceConfig& workspace : prefs->workspaces())
        ids.append(workspace.id);
    for (qsizetype turn = 0; turn < ids.size(); ++turn) {
        QList<QUuid> rotated = ids.mid(turn) + ids.mid(0, turn);
        orders.append(rotated);
        std::reverse(rotated.begin(), rotated.end());
        orders.append(rotated);
    }
    std::mt19937 random(31);
    for (int shuffle = 0; shuffle < 40; ++shuffle) {
        QList<QUuid> mixed = ids;
        std::shuffle(mixed.begin(), mixed.end(), random);
        orders.append(mixed);
    }
    for (const QList<QUuid>& wanted : orders) {
        QList<qint64> order; // each wanted workspace by its present place
        for (const QUuid& id : wanted) {
            const QList<WorkspaceConfig> now = prefs->workspaces();
            order.append(std::find_if(now.begin(), now.end(), [&id](const WorkspaceConfig& w) { return w.id == id; })
                         - now.begin());
        }
        prefs->setTabGroupOrder(order);
        settle();
        const qsizetype place = wanted.indexOf(active);
        SCOPED_TRACE(testing::Message() << "active workspace at place " << place);
        ASSERT_EQ(store->activeGroup(), place);
        EXPECT_EQ(prefs->activeTabGroup(), place);
        EXPECT_EQ((QList<QRgb>{pixel(frame).rgb(), pixel(tint).rgb(), pixel(tab).rgb()}), seen)
            << "the frame, the toolbar's tint and the pull tab";
        const QList<GroupDot*> dots = view->toolbarContent().groupDots().dots();
        ASSERT_EQ(dots.size(), 20);
        EXPECT_TRUE(dots.at(place)->isActive());
        EXPECT_EQ(dots.at(place)->color(), groupColor(1));
        EXPECT_EQ(std::count_if(dots.begin(), dots.end(), [](const GroupDot* dot) { return dot->isActive(); }), 1);
    }
}

TEST_F(ContentViewTest, TheBorderFollowsItsWidthSetting)
{
    prefs->setChromeBorderWidth(0);
    make();
    EXPECT_FALSE(view->border().path().has_value());
    prefs->setChromeBorderWidth(2);
    settle();
    ASSERT_TRUE(view->border().path().has_value());
    EXPECT_EQ(view->border().path()->boundingRect(), QRectF(1, 1, 898, 500));
    EXPECT_TRUE(view->border().testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(ContentViewTest, TheWindowIsShapedToTheBodyOutsideWindowMode)
{
    make();
    const QRegion shape = view->visibleRegion();
    EXPECT_TRUE(shape.contains(QPoint(450, 10)));
    EXPECT_TRUE(shape.contains(QPoint(450, 510)));  // the pull tab in the strip
    EXPECT_FALSE(shape.contains(QPoint(400, 510))); // the strip beside it
    EXPECT_FALSE(shape.contains(QPoint(0, 501)));   // a rounded corner
    appState.setIsWindowMode(true);
    EXPECT_TRUE(view->visibleRegion().isEmpty());
    appState.setIsWindowMode(false);
    EXPECT_FALSE(view->visibleRegion().isEmpty());
    window->resize(600, 300);
    settle();
    EXPECT_EQ(view->visibleRegion().boundingRect(), QRect(0, 0, 600, 300)) << "down to the pull tab's foot";
    EXPECT_FALSE(view->visibleRegion().contains(QPoint(100, 290)));
}

// A long note scrolled to its end, by the keyboard or by the scroll bar, shows
// its last line clear of the build label lying over the content pane's
// corner; once the label is dismissed the text ends where it always did.
TEST_F(ContentViewTest, TheLastLineOfALongNoteScrollsClearOfTheBuildLabel)
{
    QStringList lines;
    for (int line = 1; line <= 120; ++line)
        lines.append(QStringLiteral("Line %1 ").arg(line) + QStringLiteral("words to fill the row ").repeated(6));
    const QString text = lines.join(u'\n');
    {
        QFile file(vault.filePath(QStringLiteral("long.md")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }
    makeWithEditor();
    store->tabs().openTab(note("long"));
    settle();
    auto* pane = qobject_cast<EditorPane*>(view->contentPane().editorPane());
    ASSERT_TRUE(pane);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->editor() && pane->editor()->textView()->text() == text; }));
    EditorTextView& editor = *pane->editor()->textView();
    QScrollBar& bar = *editor.verticalScrollBar();
    // The last line as the content view shows it, across the text's width.
    const auto lastLine = [&] {
        const QRectF line = editor.geometry().lineRect(text.size());
        const QPoint top = editor.viewport()->mapTo(view, QPoint(0, int(std::floor(line.top()))));
        return QRect(top, QSize(editor.viewport()->width(), int(std::ceil(line.height()))));
    };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Ctrl+End", [&] { QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier); }},
        {"scroll bar", [&] { bar.setValue(bar.maximum()); }},
    };
    BuildInfoOverlay& label = view->buildInfo();
    ASSERT_TRUE(label.isVisible());
    for (const auto& [way, scrollToEnd] : ways) {
        SCOPED_TRACE(way);
        bar.setValue(0);
        scrollToEnd();
        settle();
        ASSERT_GT(bar.value(), 0);
        EXPECT_FALSE(lastLine().intersects(label.geometry()))
            << "last line " << lastLine().y() << "+" << lastLine().height() << ", label from " << label.geometry().y();
        EXPECT_TRUE(view->rect().contains(lastLine()));
    }
    view->grab().save(MirelTest::screenshotPath(QStringLiteral("content-long-note-end-above-build-label")));

    const auto bottomMargin = [&] { return editor.document()->rootFrame()->frameFormat().bottomMargin(); };
    EXPECT_GT(bottomMargin(), EditorPaneOptions::verticalInset);
    QTest::mouseClick(&label, Qt::LeftButton);
    ASSERT_FALSE(label.isVisible());
    EXPECT_EQ(bottomMargin(), EditorPaneOptions::verticalInset) << "without the label the text ends as it always did";
    bar.setValue(0);
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    settle();
    EXPECT_NEAR(editor.viewport()->height() - editor.geometry().lineRect(text.size()).bottom(), 0, 1)
        << "and Ctrl+End leaves the last line on the pane's foot";
}

struct ShotCase {
    const char* name;
    bool windowMode;
    bool minimized;
    double border;
    Theme theme;
};

TEST_F(ContentViewTest, Screenshots)
{
    const QList<ShotCase> shots{
        {"shade-normal", false, false, 0, Theme::dark},
        {"shade-window-mode", true, false, 0, Theme::dark},
        {"shade-minimised-one-tab", false, true, 0, Theme::dark},
        {"shade-border-2px", false, false, 2, Theme::nord},
        {"shade-light", false, false, 0, Theme::light},
    };
    make();
    store->tabs().openTab(note("a"));
    for (const ShotCase& shot : shots) {
        prefs->setTheme(shot.theme);
        prefs->setChromeBorderWidth(shot.border);
        appState.setIsDarkTheme(isDark(shot.theme));
        appState.setIsWindowMode(shot.windowMode);
        appState.setIsMinimized(shot.minimized);
        if (shot.minimized) {
            QEnterEvent enter({}, {}, {});
            QCoreApplication::sendEvent(&view->workArea(), &enter);
            EXPECT_TRUE(QTest::qWaitFor([this] { return view->restoreOverlay().opacity() == 1; }));
        }
        settle();
        QImage image = view->grab().toImage();
        EXPECT_TRUE(image.save(MirelTest::screenshotPath(QString::fromLatin1(shot.name))));
    }
}

} // namespace
