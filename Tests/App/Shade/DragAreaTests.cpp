/*
 * Runs the same press, move and release scripts against three draggable widgets and checks the
 * notifications they post. The fixture builds its own preferences and note store, makes the widget
 * picked by the test parameter and hangs a recorder on it, which turns notifications into strings.
 * Mouse events go straight to the widget, so the recorded list shows deltas and ends in the order
 * they came. The last test takes no parameter and checks how the divider looks with and without
 * the pointer over it.
 */
#include "MirelNotes/Shade/ChromeDragTracker.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Shade/SidebarDivider.h"
#include "MirelNotes/Shade/TabBarDragArea.h"
#include "MirelNotes/Shade/ToolbarDragArea.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include "Support/TestEnvironment.h"

#include <QEnterEvent>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The notifications of one handle, in the order they came: deltas, then "end".
struct Recorder : QObject {
    QStringList events;

    // Both observers append to one list, which is what lets a test see that an end came after the
    // last delta and not before it.
    Recorder(const QString& step, const QString& end)
    {
        NotificationCenter& center = NotificationCenter::defaultCenter();
        center.addObserver(step, this, [this](const QVariantMap& info, QObject*) {
            const std::optional<double> delta = NotificationUserInfo::doubleValue(info, NotificationUserInfo::deltaX);
            // QString::number writes a whole double without decimals, so -20.0 is recorded as
            // "-20". A notification without the value is recorded as "no delta" and makes the
            // comparison fail instead of going unnoticed.
            events.append(delta ? QString::number(*delta) : QStringLiteral("no delta"));
        });
        center.addObserver(end, this, [this](const QVariantMap&, QObject*) { events.append(QStringLiteral("end")); });
    }
};

// Sends a move with the left button held. The point is local to the widget and may lie outside it,
// as in a real drag, because the event is delivered directly and not by position.
void moveTo(QWidget& widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
}

// One widget under test with the two notifications expected from it. The factory is given the
// store and the preferences for the divider's sake; the other two ignore them.
struct Handle {
    const char* name;
    QString step;
    QString end;
    std::function<std::unique_ptr<QWidget>(NoteStore&, AppPreferences&)> make;
};

class DragAreaTest : public ::testing::TestWithParam<int> {
protected:
    DragAreaTest()
    {
        // The fresh UUID gives each fixture a name of its own, so preferences written under it by
        // one test are not met by another.
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(),
                                                 QStringLiteral("drag.") + QUuid::createUuid().toString(QUuid::Id128));
        store = std::make_unique<NoteStore>(MirelTest::settings(), prefs->defaults(), 3, prefs.get(), documents);
    }

    static const QList<Handle>& handles()
    {
        static const QList<Handle> list{
            {"toolbar", Notifications::toolbarDragging, Notifications::toolbarDragEnded,
             [](NoteStore&, AppPreferences&) { return std::make_unique<ToolbarDragArea>(); }},
            {"tab bar", Notifications::toolbarDragging, Notifications::toolbarDragEnded,
             [](NoteStore&, AppPreferences&) { return std::make_unique<TabBarDragArea>(); }},
            {"sidebar divider", Notifications::sidebarResizeDragging, Notifications::sidebarResizeEnded,
             [](NoteStore& store, AppPreferences& prefs) { return std::make_unique<SidebarDivider>(store, prefs); }},
        };
        return list;
    }

    std::unique_ptr<QWidget> makeHandle(Recorder*& recorder)
    {
        // The test parameter is the index into handles().
        const Handle& handle = handles()[GetParam()];
        auto widget = handle.make(*store, *prefs);
        widget->resize(12, 40);
        widget->show();
        // Created after show(), so the list starts empty whatever showing the widget may post. As
        // a child of the widget it dies with it, and the raw pointer is valid just as long as the
        // returned handle.
        recorder = new Recorder(handle.step, handle.end);
        recorder->setParent(widget.get());
        return widget;
    }

    // Members are destroyed in reverse order, so the store goes first, before the registry and the
    // preferences it was built with.
    std::unique_ptr<AppPreferences> prefs;
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
};

// Deltas count from the press, not from the previous move. With the press at x 6, a move to -14
// gives -20, one to -24 gives -30, and going back to -14 gives -20 again, not +10. The changes in
// y do not show up.
TEST_P(DragAreaTest, MovesPostTheTravelSinceThePressThenOneEnd)
{
    Recorder* recorder = nullptr;
    auto handle = makeHandle(recorder);
    QTest::mousePress(handle.get(), Qt::LeftButton, {}, QPoint(6, 20));
    moveTo(*handle, QPoint(-14, 20));
    moveTo(*handle, QPoint(-24, 22));
    moveTo(*handle, QPoint(-14, 30));
    QTest::mouseRelease(handle.get(), Qt::LeftButton, {}, QPoint(-14, 30));
    EXPECT_EQ(recorder->events, (QStringList{"-20", "-30", "-20", "end"}));
}

// The end comes even if no delta did. The later move carries the left button and still posts
// nothing, so tracking hangs on a press having been seen, not on the button state in the event.
TEST_P(DragAreaTest, APressWithoutMovementPostsOnlyTheEnd)
{
    Recorder* recorder = nullptr;
    auto handle = makeHandle(recorder);
    QTest::mouseClick(handle.get(), Qt::LeftButton, {}, QPoint(6, 20));
    EXPECT_EQ(recorder->events, QStringList{"end"});
    moveTo(*handle, QPoint(30, 20)); // not tracking any more
    EXPECT_EQ(recorder->events, QStringList{"end"});
}

TEST_P(DragAreaTest, ALostGestureEndsOnce)
{
    Recorder* recorder = nullptr;
    auto handle = makeHandle(recorder);
    QTest::mousePress(handle.get(), Qt::LeftButton, {}, QPoint(6, 20));
    moveTo(*handle, QPoint(16, 20));
    // Hiding the widget mid-drag posts the end itself. The release after it finds no drag open and
    // must not post a second one.
    handle->hide();
    QTest::mouseRelease(handle.get(), Qt::LeftButton, {}, QPoint(16, 20));
    EXPECT_EQ(recorder->events, (QStringList{"10", "end"}));

    // A second press without a release means the first one's release went elsewhere.
    handle->show();
    QTest::mousePress(handle.get(), Qt::LeftButton, {}, QPoint(6, 20));
    moveTo(*handle, QPoint(9, 20));
    // This press arrives while the drag from the one before is still open. It closes that drag
    // with an end and starts a new one, which the release ends without a delta: hence "3", "end",
    // "end" after the first half's events.
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(6, 20), handle->mapToGlobal(QPoint(6, 20)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle.get(), &press);
    QTest::mouseRelease(handle.get(), Qt::LeftButton, {}, QPoint(6, 20));
    EXPECT_EQ(recorder->events, (QStringList{"10", "end", "3", "end", "end"}));
}

// The range has to match the length of handles(): a widget added there is not run until the upper
// bound is raised.
INSTANTIATE_TEST_SUITE_P(Handles, DragAreaTest, ::testing::Range(0, 3));

TEST(SidebarDivider, HoverLooksCursorAndGroupColour)
{
    auto prefs = std::make_unique<AppPreferences>(MirelTest::settings(),
                                                  QStringLiteral("divider.") + QUuid::createUuid().toString(QUuid::Id128));
    DocumentRegistry documents;
    NoteStore store(MirelTest::settings(), prefs->defaults(), 3, prefs.get(), documents);
    SidebarDivider divider(store, *prefs);
    divider.resize(SidebarDivider::dividerWidth, 200);
    divider.show();
    EXPECT_EQ(divider.width(), 12);
    EXPECT_EQ(divider.cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(divider.groupColor(), ShadeStyle::groupColor(3, false));
    EXPECT_EQ(divider.lineOpacity(), 0.5);

    QEnterEvent enter(QPointF(6, 6), QPointF(6, 6), QPointF(6, 6));
    QCoreApplication::sendEvent(&divider, &enter);
    EXPECT_TRUE(divider.isHovering());
    EXPECT_EQ(divider.groupColor(), ShadeStyle::groupColor(3, true));
    // The opacity may take a while to arrive, so it is waited for, while the hover flag and the
    // colour have to be right as soon as the event is handled. The comparison is exact, so the
    // value has to land on 0.9 itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return divider.lineOpacity() == 0.9; }));
    const QImage hovered = divider.grab().toImage();
    // Compares the middle of the 12 px strip with its left edge. It asks for a difference, not for
    // particular colours.
    EXPECT_EQ(hovered.pixelColor(6, 100).rgb() != hovered.pixelColor(0, 100).rgb(), true);
    EXPECT_TRUE(hovered.save(MirelTest::screenshotPath(QStringLiteral("sidebar-divider-hovered"))));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&divider, &leave);
    ASSERT_TRUE(QTest::qWaitFor([&] { return divider.lineOpacity() == 0.5; }));
    // The divider must give the new group's colour right after the switch, with no wait, and in
    // the plain variant since the pointer has left.
    store.tabs().switchToGroup(5);
    EXPECT_EQ(divider.groupColor(), ShadeStyle::groupColor(5, false));
}

} // namespace
