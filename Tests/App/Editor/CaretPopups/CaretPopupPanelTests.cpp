// The caret pop-up panels as windows: which screen and where they open, how
// a refill keeps them in place, what the rows hold and which lists scroll.
#include "MirelNotes/Editor/CaretPopups/CalloutTypePanel.h"
#include "MirelNotes/Editor/CaretPopups/EmojiPickerPanel.h"
#include "MirelNotes/Editor/CaretPopups/PopupScreenPlacement.h"
#include "MirelNotes/Editor/CaretPopups/SlashCommandPanel.h"
#include "Support/TestEnvironment.h"

#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using CaretPopups::PopupKeyAction;

// Tests the pop-up placement first as plain geometry, then through three real panel windows, and
// ends with the callout colour lookup and the emoji model on their own. The fixture gives each
// panel a fixed list of screens, so the expected rectangles do not depend on the monitors of the
// machine. A test calls show with entries, an anchor rectangle for the caret's line and a
// callback, then refills, moves the highlight or clicks, and reads back geometry, selected index
// and scroll position. Within one test a panel is shown repeatedly, each show replacing the rows
// and place of the one before.
const QRectF screen(0, 0, 1280, 800);
const QList<QRectF> oneScreen{screen};

QList<SlashCommand> firstCommands(qsizetype n)
{
    return SlashCommand::allCommands().mid(0, n);
}

// The codes run from code0 upwards, so emoji(6) equals the first six entries of emoji(10); the
// model test at the end relies on that.
QList<EmojiData::Match> emoji(qsizetype n)
{
    QList<EmojiData::Match> matches;
    for (qsizetype i = 0; i < n; ++i)
        matches.append({QStringLiteral("code%1").arg(i), QStringLiteral("🙂")});
    return matches;
}

// The anchor's centre picks the screen. When no screen holds it the first in the list is taken, so
// the order of the list matters, and an empty list gives the fallback frame.
TEST(PopupScreenPlacement, TheScreenHoldingTheAnchorWinsElseThePrimary)
{
    const QRectF left(0, 0, 1920, 1080);
    const QRectF right(1920, 0, 2560, 1440);
    // The screens meet at x = 1920. An anchor at 1919 that is 1 wide has its centre at 1919.5,
    // still on the left one.
    const struct {
        QRectF anchor;
        QList<QRectF> screens;
        QRectF expected;
    } cases[] = {
        {{100, 100, 1, 18}, {left, right}, left},
        {{2400, 900, 1, 18}, {left, right}, right},     // the second monitor
        {{1919, 10, 1, 18}, {left, right}, left},       // its centre still on the first
        {{5000, 100, 1, 18}, {left, right}, left},      // a monitor unplugged: the primary
        {{-300, -40, 1, 18}, {right, left}, right},     // off every screen: the first listed
        {{100, 100, 1, 18}, {}, PopupScreenPlacement::fallbackScreen},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PopupScreenPlacement::screenFrame(c.anchor, c.screens), c.expected) << c.anchor.x();
}

TEST(PopupScreenPlacement, AFrameIsMovedOntoItsScreenNeverResized)
{
    // In the third row the right edge would be 1200 + 280 = 1480, so x becomes 1280 - 280 = 1000,
    // and likewise y becomes 800 - 220 = 580. For the frame 2000 wide, aligning the right edge
    // would give x = -720, so the left edge is held at 0 instead.
    const struct {
        QRectF frame;
        QRectF expected;
    } cases[] = {
        {{100, 100, 280, 220}, {100, 100, 280, 220}},
        {{-500, 100, 280, 220}, {0, 100, 280, 220}},
        {{1200, 700, 280, 220}, {1000, 580, 280, 220}},
        {{100, -90, 280, 220}, {100, 0, 280, 220}},
        {{100, 100, 2000, 220}, {0, 100, 2000, 220}}, // wider than the screen: its left edge wins
    };
    for (const auto& c : cases)
        EXPECT_EQ(PopupScreenPlacement::keptOnScreen(c.frame, screen), c.expected) << c.frame.x();
}

class PopupPanels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The casts give the braced list one element type, which it needs as the panels are of
        // three different classes.
        for (CaretPopupPanel* panel : {static_cast<CaretPopupPanel*>(&slash), static_cast<CaretPopupPanel*>(&emojiPanel),
                                       static_cast<CaretPopupPanel*>(&callouts)})
            panel->screens = [] { return oneScreen; };
    }

    SlashCommandPanel slash;
    EmojiPickerPanel emojiPanel;
    CalloutTypePanel callouts;
};

TEST_F(PopupPanels, PanelsNeverTakeTheKeyboard)
{
    for (const QWidget* panel : {static_cast<QWidget*>(&slash), static_cast<QWidget*>(&emojiPanel),
                                 static_cast<QWidget*>(&callouts)}) {
        const Qt::WindowFlags flags = panel->windowFlags();
        EXPECT_TRUE(panel->isWindow());
        EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
        // Qt's window types share bits, so the masked value is compared as a whole; testing for
        // the Tool flag alone would also accept a splash screen.
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
        EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
        // The list inside has a focus policy of its own and could take focus on a click even
        // though the window refuses it.
        EXPECT_EQ(panel->findChild<QListView*>()->focusPolicy(), Qt::NoFocus);
    }
}

TEST_F(PopupPanels, EachPanelOpensBesideTheCaretNearEveryScreenEdge)
{
    // Each anchor is 1 wide and 18 high, like a caret, so the line at y = 300 ends at 318 and a
    // panel below it starts at 322.
    const QRectF middle(400, 300, 1, 18);
    const QRectF nearBottom(400, 700, 1, 18);
    const QRectF nearTop(400, 30, 1, 18);
    const QRectF nearRight(1200, 300, 1, 18);
    const QRectF nearLeft(0, 300, 1, 18);

    slash.show(firstCommands(3), QString(), middle, {});
    EXPECT_EQ(slash.geometry(), QRect(400, 322, 280, 138)); // 4 below the line, 3 x 42 + 12 high
    // Eight rows would need 8 x 42 + 12 = 348 and are cut to 220. Below the line the panel would
    // end at 722 + 220 = 942, past the screen's 800, so it opens above.
    slash.show(firstCommands(8), QString(), nearBottom, {});
    EXPECT_EQ(slash.geometry(), QRect(400, 700 - 4 - 220, 280, 220)); // capped, above the line
    slash.show(firstCommands(3), QString(), nearRight, {});
    EXPECT_EQ(slash.geometry(), QRect(1000, 322, 280, 138)); // its right edge on the screen's
    slash.show(firstCommands(3), QString(), nearLeft, {});
    EXPECT_EQ(slash.geometry(), QRect(0, 322, 280, 138));

    // Emoji rows are 32 high: six of them and the 12 of padding make 204, two make 76.
    emojiPanel.show(emoji(10), middle, {});
    EXPECT_EQ(emojiPanel.geometry(), QRect(400, 322, 260, 204)); // six rows at most
    EXPECT_EQ(emojiPanel.emojiModel().count(), 6);
    // Below the line this would end at 762 + 76 = 838, so it flips above; with the line at 700 it
    // ends at 798 and stays below.
    emojiPanel.show(emoji(2), QRectF(400, 740, 1, 18), {});
    EXPECT_EQ(emojiPanel.geometry(), QRect(400, 740 - 4 - 76, 260, 76));
    emojiPanel.show(emoji(2), QRectF(400, 700, 1, 18), {});
    EXPECT_EQ(emojiPanel.geometry(), QRect(400, 722, 260, 76)); // 2 rows still fit below

    // The callout panel tries above the line first, the reverse of the other two.
    callouts.show(CalloutType::all(), middle, {});
    EXPECT_EQ(callouts.geometry(), QRect(400, 300 - 4 - 220, 260, 220)); // above the line
    // Two rows take 2 x 44 + 12 = 100, and above the line the top would be 30 - 4 - 100 = -74, so
    // the panel goes below, at 30 + 18 + 4 = 52.
    callouts.show(CalloutType::all().mid(0, 2), nearTop, {});
    EXPECT_EQ(callouts.geometry(), QRect(400, 52, 260, 100)); // below it near the top
    for (const QWidget* panel : {static_cast<QWidget*>(&slash), static_cast<QWidget*>(&emojiPanel),
                                 static_cast<QWidget*>(&callouts)})
        EXPECT_TRUE(panel->isVisible());
}

TEST_F(PopupPanels, AnAnchorOffEveryScreenStillGivesAPanelOnAScreen)
{
    slash.screens = [] { return QList<QRectF>{QRectF(0, 0, 1280, 800), QRectF(1280, 0, 1280, 800)}; };
    // The anchor is left of and below both screens, so the first one listed has to hold the panel.
    slash.show(firstCommands(4), QString(), QRectF(-900, 5000, 1, 18), {});
    EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(slash.geometry()));
    slash.screens = [] { return QList<QRectF>(); };
    slash.show(firstCommands(4), QString(), QRectF(3000, 3000, 1, 18), {});
    EXPECT_TRUE(PopupScreenPlacement::fallbackScreen.toRect().contains(slash.geometry()));
}

TEST_F(PopupPanels, AnUpdateKeepsTheTopEdgeResetsTheHighlightAndAnEmptyOneHides)
{
    slash.show(firstCommands(2), QStringLiteral("h"), QRectF(400, 300, 1, 18), {});
    // Moves the highlight off row 0, as the reset checked below could not be seen otherwise.
    slash.moveHighlight(PopupKeyAction::moveDown);
    ASSERT_EQ(slash.model().selectedIndex(), 1);
    const QRect before = slash.geometry();

    slash.update(firstCommands(4), QStringLiteral("he"));
    // The panel grows downwards from 96 to 180 while its top stays at 322, so the rows do not jump
    // as the query is typed.
    EXPECT_EQ(slash.geometry(), QRect(before.left(), before.top(), 280, 4 * 42 + 12));
    EXPECT_EQ(slash.model().selectedIndex(), 0);
    EXPECT_EQ(slash.commandModel().query(), QStringLiteral("he"));
    EXPECT_TRUE(slash.isVisible());

    slash.update({}, QStringLiteral("hex"));
    EXPECT_FALSE(slash.isVisible());

    callouts.show(CalloutType::all(), QRectF(400, 500, 1, 18), {});
    const int top = callouts.geometry().top();
    callouts.update({CalloutType::warning()});
    // The panel opened above the line with its top at 500 - 4 - 220 = 276. With one row left it is
    // 56 high and ends at 332; it is not moved down to sit against the line again.
    EXPECT_EQ(callouts.geometry(), QRect(400, top, 260, 56));
}

TEST_F(PopupPanels, TheSlashAndCalloutListsCentreTheHighlightTheEmojiListDoesNotScroll)
{
    slash.show(SlashCommand::allCommands(), QString(), QRectF(400, 300, 1, 18), {});
    QListView& list = slash.listView();
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);
    for (int i = 0; i < 9; ++i)
        slash.moveHighlight(PopupKeyAction::moveDown);
    const QRect highlighted = list.visualRect(list.model()->index(9, 0));
    EXPECT_GT(list.verticalScrollBar()->value(), 0);
    // The tolerance is half of a 42 high row, since the scroll position need not put the row
    // exactly in the middle.
    EXPECT_NEAR(highlighted.center().y(), list.viewport()->height() / 2, 21);
    slash.grab().save(MirelTest::screenshotPath(QStringLiteral("caret-popups-slash-scrolled")));

    callouts.show(CalloutType::all(), QRectF(400, 500, 1, 18), {});
    for (int i = 0; i < 8; ++i)
        callouts.moveHighlight(PopupKeyAction::moveDown);
    EXPECT_GT(callouts.listView().verticalScrollBar()->value(), 0);
    EXPECT_EQ(callouts.model().selectedIndex(), 8);

    emojiPanel.show(emoji(6), QRectF(400, 300, 1, 18), {});
    // Ten moves over six rows stop at the last, index 5; wrapping round would end at 4.
    for (int i = 0; i < 10; ++i)
        emojiPanel.moveHighlight(PopupKeyAction::moveDown);
    EXPECT_EQ(emojiPanel.model().selectedIndex(), 5);
    EXPECT_EQ(emojiPanel.listView().verticalScrollBar()->value(), 0);
}

TEST_F(PopupPanels, AClickOnARowHidesThePanelAndReportsItsEntry)
{
    QList<SlashCommand> chosen;
    slash.show(firstCommands(5), QString(), QRectF(400, 300, 1, 18),
               [&chosen](const SlashCommand& command) { chosen.append(command); });
    // The click needs a window that is really on screen, so the test waits for it to be exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slash));
    QListView& list = slash.listView();
    // visualRect answers in the viewport's coordinates, so the click is sent to the viewport and
    // not to the list or the panel.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(3, 0)).center());
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first(), firstCommands(5).at(3));
    EXPECT_FALSE(slash.isVisible());
    EXPECT_EQ(slash.model().selectedIndex(), 0); // a click is not a highlight move

    QList<QString> types;
    callouts.show(CalloutType::all(), QRectF(400, 500, 1, 18),
                  [&types](const CalloutType& type) { types.append(type.name); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&callouts));
    QListView& typeList = callouts.listView();
    QTest::mouseClick(typeList.viewport(), Qt::LeftButton, {}, typeList.visualRect(typeList.model()->index(1, 0)).center());
    EXPECT_EQ(types, QList<QString>{CalloutType::all().at(1).name});
}

TEST_F(PopupPanels, RowsShowTheHighlightOnTheDarkPanel)
{
    slash.show(firstCommands(3), QString(), QRectF(400, 300, 1, 18), {});
    slash.moveHighlight(PopupKeyAction::moveDown);
    const QImage image = slash.grab().toImage();
    const QListView& list = slash.listView();
    // Samples near the row's right end, 10 in from the edge and 3 below the top. The grab covers
    // the whole panel, so the point is mapped from the list's viewport to the panel first.
    const auto pixelOfRow = [&](int row) {
        const QRect rect = list.visualRect(list.model()->index(row, 0));
        return image.pixelColor(list.viewport()->mapTo(&slash, QPoint(rect.right() - 10, rect.top() + 3)));
    };
    // White at 0.15 over the panel's dark grey on the highlighted row only.
    EXPECT_EQ(pixelOfRow(0), QColor(38, 38, 42));
    // The overlay lifts a channel of 38 to about 38 + 0.15 x 217 = 70, a lightness of about 72
    // against the 40 of the plain panel, so a margin of 20 leaves room for rounding.
    EXPECT_GT(pixelOfRow(1).lightness(), QColor(38, 38, 42).lightness() + 20);
}

TEST(CalloutTypeColour, NamesMapToTheirColourInAnyCase)
{
    // An unknown name such as "anything" gets the same blue as a note, so the lookup has an answer
    // for every row here.
    const struct {
        const char* name;
        QColor expected;
    } cases[] = {
        {"tip", QColor(52, 199, 89)},     {"DONE", QColor(52, 199, 89)},    {"Warning", QColor(255, 149, 0)},
        {"attention", QColor(255, 149, 0)}, {"Bug", QColor(255, 59, 48)}, {"failure", QColor(255, 59, 48)},
        {"example", QColor(175, 82, 222)}, {"cite", QColor(142, 142, 147)}, {"TLDR", QColor(50, 173, 230)},
        {"faq", QColor(255, 204, 0)},       {"NOTE", QColor(0, 122, 255)},  {"anything", QColor(0, 122, 255)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalloutTypePanel::calloutColor(QString::fromLatin1(c.name)), c.expected) << c.name;
}

TEST(EmojiPickerModel, KeepsTheFirstSixResultsButTheWholeTableWhenAsked)
{
    EmojiPickerModel model;
    // Set up before the first refill, so that both resets are counted.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.refill(emoji(10));
    EXPECT_EQ(model.results(), emoji(6));
    // A selection other than 0 is needed to show that the second refill puts it back to the first
    // row.
    model.setSelectedIndex(3);
    model.refillWithWholeTable(emoji(40));
    EXPECT_EQ(model.count(), 40);
    EXPECT_EQ(model.selectedIndex(), 0);
    // One reset for each refill; changing the selected index must not reset the model.
    EXPECT_EQ(reset.count(), 2);
}

} // namespace
