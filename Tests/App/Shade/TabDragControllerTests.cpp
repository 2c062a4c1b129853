/*
 * Drives the drag controller directly against a real note store, without a window or mouse events.
 * `start` names the dragged tab, each `enter` moves it in the store and reports whether the order
 * changed, and `drop` or `end` forgets it. The order is checked both in the store and in the
 * settings file, since a move is expected to be saved at once.
 */
#include "TabBarWorld.h"

#include "MirelNotes/Shade/TabDragController.h"

#include <QSignalSpy>

namespace {

class TabDragControllerTest : public ::testing::Test {
protected:
    TabBarWorld world{QStringLiteral("tabbar.drag")};
    // Holds on to the world's store, so it must be declared after `world`: it is then built later
    // and destroyed earlier.
    TabDragController drag{*world.store};
};

TEST_F(TabDragControllerTest, EnteringTabsMovesTheDraggedOneBeforeEachAndSavesTheOrder)
{
    world.openTabs({"a", "b", "c", "d"}, "a");
    drag.start(world.tab("d"));
    struct Step {
        const char* entered;
        bool moves;
        QStringList order;
    };
    // The steps build on each other, each starting from the order the previous one left. Entering
    // b while d stands left of it moves d to the right, but still places it just before b.
    const QList<Step> steps{
        {"c", true, {"Home", "a", "b", "d", "c"}},
        {"d", false, {"Home", "a", "b", "d", "c"}}, // itself
        {"b", true, {"Home", "a", "d", "b", "c"}},
        {"a", true, {"Home", "d", "a", "b", "c"}},
        {"b", true, {"Home", "a", "d", "b", "c"}}, // back to the right
        {"e", true, {"Home", "a", "b", "c", "d"}}, // not open: to the end
    };
    for (const Step& step : steps) {
        const QStringList before = world.storeNames();
        EXPECT_EQ(drag.enter(world.tab(QString::fromLatin1(step.entered))), step.order != before) << step.entered;
        EXPECT_EQ(world.storeNames(), step.order) << step.entered;
        EXPECT_EQ(world.savedOnDisk(), step.order) << step.entered;
    }
    EXPECT_EQ(drag.draggingURL(), world.tab("d"));
    drag.drop();
    EXPECT_EQ(drag.draggingURL(), std::nullopt);
    EXPECT_FALSE(drag.enter(world.tab("a"))) << "after the drop nothing moves";
    EXPECT_EQ(world.storeNames(), (QStringList{"Home", "a", "b", "c", "d"}));
}

TEST_F(TabDragControllerTest, DragsThatAreNotOpenTabsOrNotStartedMoveNothing)
{
    world.openTabs({"a", "b"}, "a");
    const QStringList order = world.storeNames();
    EXPECT_FALSE(drag.enter(world.tab("a"))) << "no drag";
    // `start` takes a tab that isn't open; it is `enter` that then finds nothing to move.
    drag.start(world.tab("e")); // closed since the drag began
    EXPECT_FALSE(drag.enter(world.tab("a")));
    EXPECT_FALSE(drag.enter(QUrl(QStringLiteral("https://example.com/a.md"))));
    EXPECT_EQ(world.storeNames(), order);
    EXPECT_EQ(world.savedOnDisk(), order);
}

TEST_F(TabDragControllerTest, TheStateIsAnnouncedOnceEachWay)
{
    QSignalSpy changes(&drag, &TabDragController::draggingURLChanged);
    // Four calls, two signals: `start` sets the URL and the first `end` clears it. The second
    // `end` and the `drop` find it already empty and stay silent.
    drag.start(world.tab("a"));
    drag.end();
    drag.end();
    drag.drop();
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).value<std::optional<QUrl>>(), world.tab("a"));
    EXPECT_EQ(changes.at(1).at(0).value<std::optional<QUrl>>(), std::nullopt);
}

} // namespace
