/*
 * Checks the row of workspace dots through three layers: parsing dragged text into a position,
 * mapping an x coordinate to a place, and sending real Qt events to the widgets. Most widget tests
 * fill the preferences, build the row over them with open(), deliver a drag or click, then read
 * the result back from the preferences rather than the row. Signal spies count the writes and
 * capture the reported permutation. beginDrag and endDrag bracket a drag of the row's own, and
 * what dragged text means depends on whether such a drag is running.
 */
#include "MirelNotes/Preferences/WorkspaceDotRow.h"

#include "WorkspacesFixture.h"

#include "MirelNotes/Preferences/PlainTextButton.h"
#include "MirelNotes/Preferences/WorkspaceDot.h"
#include "MirelNotes/Ui/GroupColor.h"

#include <QDropEvent>
#include <QUuid>

#include <cstdlib>
#include <limits>

#include <gtest/gtest.h>

namespace {

class WorkspaceDotRowTest : public WorkspacesTest {
protected:
    // Must run before dot(), which dereferences the pointer set here. Changes to the preferences
    // made before this call are what the new row first shows; later ones reach it while it is
    // alive.
    WorkspaceDotRow& open() { return *(row = &place(new WorkspaceDotRow(*prefs))); }
    // Looks the dot up afresh on each call, so a test that changes the workspaces does not hold on
    // to a dot the row may have replaced. The position must lie within the current row.
    WorkspaceDot& dot(qsizetype position) const { return *row->dots().at(position); }

    WorkspaceDotRow* row = nullptr;
};

// Parsing is strict about form but knows nothing of the row's length: "-3" comes back as -3, and
// rejecting positions outside the row is left to the caller. Overflow gives no value instead of
// wrapping, so the largest 64-bit number is read while the one after it is not. Leading zeros stay
// decimal, making "007" seven.
TEST(WorkspaceDotText, OnlyAnOptionalSignAndAsciiDigitsReadAsAPosition)
{
    const struct {
        QString text;
        std::optional<qint64> position;
    } cases[] = {
        {QStringLiteral("3"), 3},
        {QStringLiteral("+3"), 3},
        {QStringLiteral("-3"), -3},
        {QStringLiteral("007"), 7},
        {QStringLiteral("9223372036854775807"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("-9223372036854775808"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("9223372036854775808"), std::nullopt},
        {QStringLiteral("99999999999999999999999"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("+"), std::nullopt},
        {QStringLiteral("-"), std::nullopt},
        {QStringLiteral(" 3"), std::nullopt},
        {QStringLiteral("3 "), std::nullopt},
        {QStringLiteral("3\n"), std::nullopt},
        {QStringLiteral("+-3"), std::nullopt},
        {QStringLiteral("3.0"), std::nullopt},
        {QStringLiteral("0x3"), std::nullopt},
        {QStringLiteral("\u0663"), std::nullopt},       // Arabic-Indic three
        {QStringLiteral("\uFF13"), std::nullopt},       // full-width three
        {QStringLiteral("\u00B3"), std::nullopt},       // superscript three
        {QString(1 << 20, u'1'), std::nullopt},         // a megabyte of digits
    };
    for (const auto& c : cases) {
        // Cuts the label to 40 characters, or a failure on the last case would print the whole
        // megabyte.
        SCOPED_TRACE(c.text.left(40).toStdString());
        EXPECT_EQ(WorkspaceDotRow::positionFromText(c.text), c.position);
    }
}

// Twenty dots 20 px wide, 8 px apart: centres at 10, 38, 66, … 542. Each
// place takes the pixels nearer its centre than any other, and of two as
// near the left one; every pixel from far left to far right is checked.
TEST(WorkspaceDotPlaces, ADropGoesToThePlaceOfTheNearestDot)
{
    QList<int> centres;
    for (int place = 0; place < 20; ++place)
        centres.append(10 + 28 * place);
    // Neighbouring centres are 28 apart, so the midpoint is a whole pixel and ties do occur: 24 is
    // 14 from both 10 and 38 and goes left to place 0, while 25 is 13 from 38 and goes to place 1.
    // The first and last spans run far past the row, where the end places still apply.
    const struct {
        int first;
        int last;
        qint64 place;
    } spans[] = {
        {-200, 24, 0},
        {25, 52, 1},
        {53, 80, 2},
        {81, 108, 3},
        {109, 136, 4},
        {137, 164, 5},
        {165, 192, 6},
        {193, 220, 7},
        {221, 248, 8},
        {249, 276, 9},
        {277, 304, 10},
        {305, 332, 11},
        {333, 360, 12},
        {361, 388, 13},
        {389, 416, 14},
        {417, 444, 15},
        {445, 472, 16},
        {473, 500, 17},
        {501, 528, 18},
        {529, 900, 19},
    };
    int expectedFirst = spans[0].first;
    for (const auto& span : spans) {
        // Each span must start right after the one before it, so a typing slip in the table stops
        // the test instead of leaving pixels unchecked or checked twice.
        ASSERT_EQ(span.first, expectedFirst) << "the table leaves no pixel out";
        for (int x = span.first; x <= span.last; ++x)
            EXPECT_EQ(WorkspaceDotRow::dropPlace(x, centres), span.place) << "x " << x;
        expectedFirst = span.last + 1;
    }
    // With no dots there is no place at all, which differs from place 0.
    EXPECT_EQ(WorkspaceDotRow::dropPlace(5, {}), std::nullopt);
}

// Our own dot dragged from the end of a row of twenty and let go at every
// pixel along it, as the window system delivers a drag whose pointer jumped
// there: to the widget under the pointer, an enter, a move and the drop.
// The dot lands in the place of the dot drawn nearest the pointer.
TEST_F(WorkspaceDotRowTest, ADropAtEveryPixelOfTheRowPutsTheDotAtTheNearestPlace)
{
    setWorkspaceCount(20);
    const QList<WorkspaceConfig> original = prefs->workspaces();
    open();
    host->resize(760, host->height()); // room for the twenty dots
    // Applies the new width at once; without it the geometries read next could still be those from
    // before the resize.
    host->layout()->activate();
    const QRect first = dot(0).geometry();
    const QRect last = dot(19).geometry();
    ASSERT_EQ(row->dots().size(), 20);
    // Dragging from both ends covers moves to the left and to the right. The leftward pass tries
    // every pixel, the rightward one every fifth.
    for (const qint64 from : {qint64(19), qint64(0)}) {
        const QString dragged = QStringLiteral("W%1").arg(from);
        for (int x = first.left() - 14; x <= last.right() + 14; x += from == 19 ? 1 : 5) {
            // Each drop starts from the untouched order, since the previous pixel's drop has
            // already rearranged the row.
            prefs->setWorkspaces(original);
            qint64 nearest = 0;
            for (qint64 place = 1; place < 20; ++place) {
                const auto distance = [&](qint64 p) { return std::abs(x - dot(p).geometry().center().x()); };
                // The strict comparison keeps the earlier place on a tie, matching the rule that
                // the left dot wins. The nearest place is worked out before any event is sent,
                // independently of dropPlace.
                if (distance(place) < distance(nearest))
                    nearest = place;
            }
            const QPoint at(x, first.center().y());
            QWidget* under = row->childAt(at);
            // In the gaps between dots childAt finds no dot, and the cast of a null pointer is
            // null too, so the row itself receives the events there.
            QWidget& target = qobject_cast<WorkspaceDot*>(under) ? *under : static_cast<QWidget&>(*row);
            // Drag events carry positions in the receiver's own coordinates, so a point over a dot
            // must be translated from the row's.
            const QPoint local = target.mapFrom(row, at);
            QMimeData mime;
            mime.setText(QString::number(from));
            row->beginDrag(from);
            QDragEnterEvent enter(local, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&target, &enter);
            QDragMoveEvent move(local, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&target, &move);
            QDropEvent drop(QPointF(local), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&target, &drop);
            row->endDrag();
            EXPECT_TRUE(drop.isAccepted()) << "x " << x;
            EXPECT_EQ(names().indexOf(dragged), nearest) << "from " << from << ", x " << x;
        }
    }
}

TEST_F(WorkspaceDotRowTest, DotsShowEachWorkspacesColourByIndexAndDimTheHiddenOnes)
{
    QList<WorkspaceConfig> workspaces = prefs->workspaces();
    workspaces[0].colorIndex = 7;
    // Out-of-range indexes are clamped to 0 to 19, not wrapped: -4 shows colour 0, and 400 shows
    // colour 19 where a remainder by 20 would give 0.
    workspaces[1].colorIndex = -4;
    workspaces[2].colorIndex = 400;
    prefs->setWorkspaces(workspaces);
    open();
    ASSERT_EQ(row->dots().size(), 6);
    EXPECT_EQ(dot(0).color(), groupColor(7)) << "the colour index, not the position";
    EXPECT_EQ(dot(1).color(), groupColor(0));
    EXPECT_EQ(dot(2).color(), groupColor(19));
    EXPECT_EQ(dot(0).size(), QSize(20, 20));
    EXPECT_EQ(dot(2).opacity(), 1);
    EXPECT_EQ(dot(3).opacity(), 0.25);
    setWorkspaceCount(2);
    // Objects released with deleteLater live until this event is delivered, and no event loop runs
    // here to do it. Flushing it also shows that the shortened row survives the deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(row->dots().size(), 2) << "fewer workspaces, fewer dots";
}

// The first dot onto the second swaps them; the third onto
// the second swaps those; text "3" from another program onto the first dot
// brings the fourth to the front.
TEST_F(WorkspaceDotRowTest, TextEnteringADotMovesTheWorkspaceItNames)
{
    open();
    const QSignalSpy reordered(prefs.get(), &AppPreferences::tabGroupsReordered);
    EXPECT_TRUE(enterWithText(dot(1), QStringLiteral("0")));
    EXPECT_EQ(names(), QStringList({"W1", "W0", "W2", "W3", "W4", "W5"}));
    ASSERT_EQ(reordered.count(), 1);
    // Entry i holds the old position of the workspace now at i. A swap reads the same in both
    // directions, so the reset test further down is the one that pins the direction.
    EXPECT_EQ(reordered.at(0).at(0).value<QList<qint64>>(), QList<qint64>({1, 0, 2, 3, 4, 5}));
    EXPECT_TRUE(enterWithText(dot(1), QStringLiteral("2")));
    EXPECT_EQ(names(), QStringList({"W1", "W2", "W0", "W3", "W4", "W5"}));
    EXPECT_TRUE(enterWithText(dot(0), QStringLiteral("3")));
    EXPECT_EQ(names(), QStringList({"W3", "W1", "W2", "W0", "W4", "W5"}));
    EXPECT_EQ(dot(0).color(), groupColor(3)) << "the dots follow the order";
}

TEST_F(WorkspaceDotRowTest, TextThatNamesNoOtherPositionChangesNothing)
{
    open();
    const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
    // The dot's own position, 2, is a valid number yet moves nothing; 6 is one past the last of
    // the six workspaces.
    for (const QString& text : {QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("-1"), QStringLiteral("+"),
                                QStringLiteral(" 1"), QStringLiteral("\u0661"), QStringLiteral(""),
                                QStringLiteral("99999999999999999999"), QString(1 << 20, u'x')}) {
        SCOPED_TRACE(text.left(20).toStdString());
        enterWithText(dot(2), text);
    }
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(names(), QStringList({"W0", "W1", "W2", "W3", "W4", "W5"}));
}

// The drag's text stays the position it began at; our own drag follows the
// workspace it carries instead, so crossing three dots moves it three places.
TEST_F(WorkspaceDotRowTest, OurDragAcrossSeveralDotsKeepsMovingTheDraggedWorkspace)
{
    open();
    row->beginDrag(0);
    // After the first step W0 stands at position 1 and the text "0" would name W1. Reading the
    // text again would swap the first two back and forth instead of carrying W0 on to position 3.
    for (qsizetype target : {1, 2, 3}) {
        SCOPED_TRACE(target);
        EXPECT_TRUE(enterWithText(dot(target), QStringLiteral("0")));
    }
    EXPECT_EQ(names(), QStringList({"W1", "W2", "W3", "W0", "W4", "W5"}));
    EXPECT_TRUE(enterWithText(dot(1), QStringLiteral("0")));
    EXPECT_EQ(names(), QStringList({"W1", "W0", "W2", "W3", "W4", "W5"})) << "and back left";
    const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
    EXPECT_TRUE(enterWithText(dot(1), QStringLiteral("0"))) << "the dragged dot over itself";
    EXPECT_EQ(writes.count(), 0);
    row->endDrag();
    // With the drag ended, "2" means whatever stands at position 2 now, which is W2, and it moves
    // to the front.
    EXPECT_TRUE(enterWithText(dot(0), QStringLiteral("2"))) << "after the drag, text is read again";
    EXPECT_EQ(names(), QStringList({"W2", "W1", "W0", "W3", "W4", "W5"}));
}

TEST_F(WorkspaceDotRowTest, OnlyTextIsAcceptedAndAlwaysAsACopy)
{
    open();
    QMimeData image;
    image.setData(QStringLiteral("image/png"), QByteArrayLiteral("\x89PNG"));
    // Both actions are offered here and in the drop below, so ending up with a copy is the
    // receiver's choice and not the only possibility.
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction | Qt::CopyAction, &image, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dot(0), &enter);
    EXPECT_FALSE(enter.isAccepted());
    const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
    EXPECT_TRUE(enterWithText(dot(0), QStringLiteral("file:///tmp/1"))) << "a file's address offers text";
    EXPECT_EQ(writes.count(), 0) << "which names no position";
    QMimeData text;
    text.setText(QStringLiteral("1"));
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction | Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dot(0), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction) << "a move would tell the other program to delete its text";
}

// After reorders by drag and by text, a click on "Reset Order" puts the
// workspaces back in their first order, each whole with its name, folder,
// home page, stars and visibility; the positions reported move each one's
// tabs with it.
TEST_F(WorkspaceDotRowTest, ResetOrderPutsTheWorkspacesBackInTheirFirstOrder)
{
    QList<WorkspaceConfig> workspaces = prefs->workspaces();
    // Gives three workspaces distinct contents, so a reset that restored only the names or colours
    // would fail the full comparison below.
    workspaces[2].homePage = QStringLiteral("/notes/home.md");
    workspaces[4].starredPaths = {QStringLiteral("/notes/a.md")};
    workspaces[5].fileTreeID = QUuid::createUuid();
    prefs->setWorkspaces(workspaces);
    const QList<WorkspaceConfig> first = prefs->workspaces();
    open();
    row->beginDrag(0);
    for (qsizetype target : {1, 2, 3})
        enterWithText(dot(target), QStringLiteral("0"));
    row->endDrag();
    enterWithText(dot(0), QStringLiteral("5"));
    // The drag leaves W1 W2 W3 W0 W4 W5; "5" brings W5 to the front, and "4" then takes W0, by now
    // at position 4, to position 2.
    enterWithText(dot(2), QStringLiteral("4"));
    ASSERT_EQ(names(), QStringList({"W5", "W1", "W0", "W2", "W3", "W4"}));
    const QSignalSpy reordered(prefs.get(), &AppPreferences::tabGroupsReordered);
    QTest::mouseClick(&row->resetButton(), Qt::LeftButton);
    EXPECT_EQ(prefs->workspaces(), first);
    ASSERT_EQ(reordered.count(), 1);
    // W0 returns to the front from position 2, hence the leading 2, and W5 goes last from position
    // 0, hence the final 0.
    EXPECT_EQ(reordered.at(0).at(0).value<QList<qint64>>(), QList<qint64>({2, 1, 3, 4, 5, 0}))
        << "where each workspace, and so its tabs, came from";
    EXPECT_EQ(dot(0).color(), groupColor(0)) << "the dots follow";

    QTest::mouseClick(&row->resetButton(), Qt::LeftButton);
    EXPECT_EQ(prefs->workspaces(), first) << "in the first order, nothing moves";
    EXPECT_EQ(row->resetButton().text(), QStringLiteral("Reset Order"));
}

} // namespace
