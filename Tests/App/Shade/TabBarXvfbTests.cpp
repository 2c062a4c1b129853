// The tab bar in a real window on a private X server: drags through Qt's own
// drag loop and the pointer, and what the bar looks like.
#include "TabBarWorld.h"

#include "MirelNotes/Shade/RestoreFromMinimizeButton.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Shade/TabCloseButton.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Fixture that puts a TabBarWorld's bar into a host window on the X server. A test opens tabs in
// the world first, then calls `show`, and only then uses the helpers that look up tab items. Drags
// come in two kinds: `dragInsideTheLoop` sends synthetic events to the widgets, while word lists
// from `moveTo` go to xdotool, which moves the server's pointer.
class TabBarOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        // Without a ready server `world` stays null, so no settings, vault or widgets are set up.
        if (!serverReady())
            return;
        world = std::make_unique<TabBarWorld>(QStringLiteral("tabbar.x11"));
    }

    // The bar on a body of the theme's colour, as the shade shows it.
    TabBar& show(int width)
    {
        // The host owns its child bar as a QObject parent, and `world->bar` owns it too. Deleting
        // an old host first would delete the bar and leave the unique_ptr to delete it again. This
        // matters when a test calls `show` more than once.
        world->bar.reset(); // before the host that holds it
        host = std::make_unique<QWidget>();
        host->setAutoFillBackground(true);
        paintHost();
        host->setGeometry(100, 100, width, 30);
        // The bar is a child of a still hidden host here, so it appears only with `host->show()`.
        // Waiting for exposure then makes sure the window is on screen before a pointer is sent to
        // it.
        TabBar& bar = world->makeBar(width, host.get());
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        return bar;
    }

    void paintHost() const
    {
        QPalette palette = host->palette();
        palette.setColor(QPalette::Window, ShadeStyle::themeBackground(world->prefs->theme()));
        host->setPalette(palette);
    }

    void setDark(bool dark) const
    {
        // The theme is held in both the preferences and the app state, so both are set to agree.
        // Before the first `show` there is no host to repaint; `show` paints its own from the
        // preferences.
        world->prefs->setTheme(dark ? Theme::dark : Theme::light);
        world->appState.setIsDarkTheme(dark);
        if (host)
            paintHost();
    }

    // Looks the item up anew on each call. The tab must be in the bar, because the result is
    // dereferenced unchecked.
    TabItem& item(const QString& name) const { return *world->bar->item(world->tab(name)); }

    // A point on the tab's title, clear of its close button.
    QPoint onTitle(const QString& name) const
    {
        const TabItem& tab = item(name);
        // Global coordinates, because xdotool moves the pointer in screen space rather than within
        // a widget.
        return tab.mapToGlobal(QPoint(TabItem::horizontalPadding + 2, tab.height() / 2));
    }

    // Arguments for one pointer move followed by a 0.3 second pause. Several of these can be
    // joined into a single xdotool command, and the pause gives the application time to handle
    // each position before the next.
    static QStringList moveTo(QPoint at)
    {
        return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("sleep"),
                QStringLiteral("0.3")};
    }

    // Starts a drag of the tab through Qt's drag loop; `during` runs inside
    // that loop, then the drag is called off away from every tab.
    void dragInsideTheLoop(const QString& name, const std::function<void()>& during)
    {
        bool ran = false;
        // The timer must be armed before the mouse events, because the move that starts the drag
        // stays in the nested drag loop until the drag ends. The callback therefore fires inside
        // that loop, and its Escape is what lets the loop finish. It captures locals by reference,
        // so the function waits for `ran` before it returns.
        QTimer::singleShot(50, world->bar.get(), [&] {
            during();
            ran = true;
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, {});
            QCoreApplication::sendEvent(world->bar.get(), &escape);
        });
        TabItem& source = item(name);
        QTest::mousePress(&source, Qt::LeftButton, {}, QPoint(8, 8));
        // Goes 4 px beyond the start distance, so the movement counts as a drag and not as a
        // click. With a distance of 10, the pointer goes from x = 8 to x = 22.
        QTest::mouseMove(&source, QPoint(8 + QApplication::startDragDistance() + 4, 8));
        EXPECT_TRUE(waitUntil([&] { return ran; }));
    }

    void screenshot(const QString& name) const
    {
        world->bar->update();
        QApplication::processEvents();
        host->grab().save(MirelTest::screenshotPath(name));
    }

    std::unique_ptr<QWidget> host;
    std::unique_ptr<TabBarWorld> world;
};

// The tabs start as Home, a, b, c, d. Entering c gives Home, a, b, d, c; entering a gives Home, d,
// a, b, c; entering d and dropping on it change nothing. What happens inside the loop is recorded
// in `seen` and checked after the loop has ended.
TEST_F(TabBarOnX11, EnteringTabsDuringADragMovesTheTabLiveAndADropOnItselfEndsIt)
{
    world->openTabs({"a", "b", "c", "d"}, "a");
    show(900);
    struct Seen {
        QStringList order;
        QStringList saved;
        bool accepted;
        bool sliding = false;
    };
    QList<Seen> seen;
    std::optional<QUrl> dragging;
    bool dimmed = false;
    std::optional<QUrl> afterDrop;
    QMimeData payload;
    payload.setUrls({world->tab("d")});
    const auto enter = [&](const QString& name) {
        // sendEvent delivers synchronously, so the store, the settings file and the sliding state
        // read right after it already reflect this enter.
        QDragEnterEvent event(QPoint(4, 4), Qt::CopyAction, &payload, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&item(name), &event);
        seen.append({world->storeNames(), world->savedOnDisk(), event.isAccepted() && event.dropAction() == Qt::CopyAction,
                     world->bar->isSliding()});
    };
    dragInsideTheLoop(QStringLiteral("d"), [&] {
        dragging = world->bar->dragController().draggingURL();
        dimmed = item("d").look().dragged;
        enter(QStringLiteral("c"));
        enter(QStringLiteral("a"));
        enter(QStringLiteral("d"));
        QDropEvent drop(QPointF(4, 4), Qt::CopyAction, &payload, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&item("d"), &drop);
        afterDrop = world->bar->dragController().draggingURL();
        // The drop's entry leaves the saved order empty and `sliding` at its default; only its
        // order and acceptance are checked.
        seen.append({world->storeNames(), {}, drop.isAccepted() && drop.dropAction() == Qt::CopyAction});
    });
    EXPECT_EQ(dragging, world->tab("d"));
    EXPECT_TRUE(dimmed) << "the dragged tab is drawn at half opacity";
    ASSERT_EQ(seen.size(), 4);
    const QStringList dc{"Home", "a", "b", "d", "c"};
    const QStringList da{"Home", "d", "a", "b", "c"};
    EXPECT_EQ(seen[0].order, dc);
    EXPECT_EQ(seen[0].saved, dc);
    EXPECT_TRUE(seen[0].sliding) << "the tabs ease into their new places";
    EXPECT_EQ(seen[1].order, da);
    EXPECT_EQ(seen[1].saved, da);
    EXPECT_EQ(seen[2].order, da) << "entering itself moves nothing";
    EXPECT_EQ(seen[3].order, da) << "the drop itself moves nothing";
    for (const Seen& step : seen)
        EXPECT_TRUE(step.accepted) << "accepted as a copy";
    EXPECT_EQ(afterDrop, std::nullopt);
    // While the tabs slide, their x positions are in between, so the comparison of d and a has to
    // wait for the end.
    EXPECT_TRUE(waitUntil([&] { return !world->bar->isSliding(); }));
    EXPECT_EQ(world->shownNames(), (QStringList{"Home", "d", "a", "b", "c"}));
    EXPECT_LT(item("d").x(), item("a").x());
}

TEST_F(TabBarOnX11, ADragThatEndsOutsideTheBarForgetsTheDraggedTab)
{
    world->openTabs({"a", "b"}, "a");
    show(600);
    std::optional<QUrl> during;
    dragInsideTheLoop(QStringLiteral("b"), [&] { during = world->bar->dragController().draggingURL(); });
    EXPECT_EQ(during, world->tab("b"));
    EXPECT_TRUE(waitUntil([&] { return !world->bar->dragController().draggingURL(); }));
    EXPECT_FALSE(item("b").look().dragged);

    // A later drag from elsewhere in the application moves no tab.
    QMimeData note;
    // The payload names an open tab, yet nothing may move: the tab to move comes from the
    // controller's dragging URL, which is empty by now, and not from the mime data.
    note.setUrls({world->tab("b")});
    QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &note, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&item("a"), &enter);
    EXPECT_EQ(world->storeNames(), (QStringList{"Home", "a", "b"}));
}

TEST_F(TabBarOnX11, ARealDragAcrossTwoTabsMovesTheTabBeforeEach)
{
    world->openTabs({"a", "b", "c", "d", "e"}, "a");
    show(900);
    // The points are taken before the drag because the whole gesture runs as one command. They
    // stay good: putting e before d gives Home, a, b, c, e, d, which leaves c where it was, and
    // entering c then gives Home, a, b, e, c, d.
    const QPoint from = onTitle(QStringLiteral("e"));
    const QPoint overD = onTitle(QStringLiteral("d"));
    const QPoint overC = onTitle(QStringLiteral("c"));
    QStringList drag = moveTo(from);
    drag += {QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2")};
    // The `--` keeps xdotool from reading the negative offset as an option.
    drag += {QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("-8"), QStringLiteral("0"),
             QStringLiteral("sleep"), QStringLiteral("0.3")};
    drag += moveTo(overD);
    drag += moveTo(overC);
    drag += {QStringLiteral("mouseup"), QStringLiteral("1")};
    ASSERT_TRUE(server().xdotool(drag));
    const QStringList expected{"Home", "a", "b", "e", "c", "d"};
    EXPECT_TRUE(waitUntil([&] { return world->storeNames() == expected; })) << world->storeNames().join(u',').toStdString();
    EXPECT_EQ(world->savedOnDisk(), expected);
    EXPECT_TRUE(waitUntil([&] { return !world->bar->dragController().draggingURL(); })) << "the drop on a tab ends it";
    EXPECT_EQ(world->store->selectedURL(), world->tab("a")) << "a drag is no click";
}

TEST_F(TabBarOnX11, Screenshots)
{
    world->vault.file(QStringLiteral("Reading list.md"));
    world->openTabs({"board", "a", "Reading list", "b"}, "a");
    for (const bool dark : {true, false}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        setDark(dark);
        // A new host and bar for each scheme, so the restore button and the narrow width of the
        // previous pass don't carry over.
        TabBar& bar = show(720);
        ASSERT_TRUE(server().xdotool(moveTo(onTitle(QStringLiteral("b")))));
        ASSERT_TRUE(waitUntil([&] { return item("b").isHovering(); }));
        EXPECT_TRUE(item("b").closeButton().isVisible());
        screenshot(QStringLiteral("tab-bar-") + scheme);

        bar.setShowRestoreButton(true);
        screenshot(QStringLiteral("tab-bar-minimised-") + scheme);
        // No layout ties the bar to the host, so both are narrowed separately.
        host->setFixedWidth(300);
        bar.resize(300, 30);
        EXPECT_TRUE(bar.restoreButton().isVisible());
        screenshot(QStringLiteral("tab-bar-narrow-") + scheme);
        // Parks the pointer well below the host, which spans y 100 to 130, so the next pass
        // doesn't open its window under it.
        ASSERT_TRUE(server().xdotool(moveTo(QPoint(5, 700))));
    }
}

} // namespace
