// The sidebar's divider dragged as a user drags it, and the width it stores.
#include "MirelNotes/HistoryPanels/ResizableSidebar.h"
#include "MirelNotes/HistoryPanels/SidebarDividerView.h"
#include "MirelNotes/HistoryPanels/SidebarWidth.h"

#include "MirelNotesCore/Navigator/PreviewSources.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/TestEnvironment.h"

#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

TEST(SidebarWidth, DragsAreClampedToTheirLimits)
{
    struct Row {
        double start, dx, width;
    };
    // The width is start - dx, held between 200 and 600: 300 - (-50) = 350, while 300 - 150 = 150
    // becomes 200. The clamp applies without movement too, so a start of 700 with dx 0 gives 600.
    const Row rows[] = {
        {300, -50, 350}, {300, 150, 200}, {300, -400, 600}, {300, 0, 300}, {300, 100, 200},
        {300, 101, 200}, {300, -300, 600}, {700, 0, 600}, {150, 0, 200}, {150, -30, 200},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SidebarWidth::dragged(row.start, row.dx), row.width) << row.start << " " << row.dx;
}

// Stands in for the settings with two closures: the sidebar reads its width from `stored`, and
// each write updates `stored` and is logged in `writes`. A test that wants another starting width
// must set `stored` before open(). The window is declared after the members its widgets refer to,
// so it is destroyed before them.
class DividerDrag : public ::testing::Test {
protected:
    // The fresh id keeps the preferences of one test from meeting those of another.
    AppPreferences prefs{MirelTest::settings(),
                         QStringLiteral("divider.drag.") + QUuid::createUuid().toString(QUuid::Id128)};
    double stored = 300;
    QList<double> writes;
    std::unique_ptr<QWidget> window;
    // Not owned here: the window is its parent and deletes it. Null until open() has run.
    ResizableSidebar* container = nullptr;

    void open()
    {
        window = std::make_unique<QWidget>();
        window->resize(900, 400);
        auto* sidebar = new OutlineLogSidebar(prefs, nullptr, LogStore::shared(), {}, {});
        container = new ResizableSidebar({[this] { return stored; },
                                          [this](double width) {
                                              stored = width;
                                              writes.append(width);
                                          }},
                                         sidebar, window.get());
        // At 700 px the container has room for the widest sidebar a drag allows, 600, so the
        // sidebar's real width can be compared too.
        container->setGeometry(100, 0, 700, 400);
        window->show();
    }

    // Presses the strip, moves it by each step in turn (from the press point), releases.
    void drag(const QList<int>& steps)
    {
        SidebarDividerView& strip = container->divider();
        const QPoint press(2, 100);
        QTest::mousePress(&strip, Qt::LeftButton, {}, press);
        for (int dx : steps) {
            // Steps are offsets from the press point and do not add up: {-20, -50} ends 50 px to
            // the left, not 70. The event names the left button as held, as in a real drag.
            QMouseEvent move(QEvent::MouseMove, QPointF(press + QPoint(dx, 0)),
                             QPointF(strip.mapToGlobal(press + QPoint(dx, 0))), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&strip, &move);
        }
        QTest::mouseRelease(&strip, Qt::LeftButton, {}, press + QPoint(steps.isEmpty() ? 0 : steps.last(), 0));
    }
};

TEST_F(DividerDrag, DragsLeftRightAndPastBothLimitsWritingOncePerDrag)
{
    open();
    EXPECT_EQ(container->liveWidth(), 300);
    QList<double> reported;
    struct Row {
        QList<int> steps;
        double shown;
    };
    // Each drag starts from the width the one before left: 300 + 50 = 350, then 350 - 150 = 200,
    // then 200 + 500 = 700, cut to 600.
    const Row rows[] = {
        {{-20, -50}, 350},        // left widens
        {{40, 150}, 200},         // right narrows, not below 200
        {{-100, -500}, 600},      // far left, not above 600
        {{}, 600},                // a press without movement still writes
    };
    int drags = 0;
    for (const Row& row : rows) {
        drag(row.steps);
        ++drags;
        EXPECT_EQ(container->liveWidth(), row.shown);
        EXPECT_EQ(container->sidebar().width(), int(row.shown));
        // The log is not cleared between rows, so a count equal to the number of drags shows that
        // the intermediate moves wrote nothing.
        EXPECT_EQ(writes.size(), drags);
        EXPECT_EQ(writes.last(), row.shown);
    }
}

TEST_F(DividerDrag, AStoredWidthOutsideTheLimitsShowsUntilTheNextDrag)
{
    // Opening takes the stored width as it is; only the drag clamps it: 900 - 10 = 890 becomes
    // 600. The single logged write shows that opening stores nothing.
    stored = 900;
    open();
    EXPECT_EQ(container->liveWidth(), 900);
    drag({10});
    EXPECT_EQ(container->liveWidth(), 600);
    EXPECT_EQ(writes, (QList<double>{600}));
}

TEST(SidebarDividerView, TheResizeCursorShowsOnlyInTheActiveWindow)
{
    QWidget window;
    window.resize(200, 200);
    auto* strip = new SidebarDividerView([](double) {}, [] {}, &window);
    strip->setGeometry(100, 0, SidebarDividerView::stripWidth, 200);
    window.show();
    // The strip starts at x = 100 in the window, so its local point (2, 2) is (102, 2) there.
    QEnterEvent enter(QPointF(2, 2), QPointF(102, 2), QPointF(102, 2));

    // The first half means nothing if the window is already active, so the test stops in that
    // case.
    ASSERT_FALSE(window.isActiveWindow());
    QCoreApplication::sendEvent(strip, &enter);
    EXPECT_FALSE(strip->showsResizeCursor());
    // Ends the first hover, so that the second enter below starts from the same state with only
    // the window's activity changed.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(strip, &leave);

    window.activateWindow();
    QApplication::setActiveWindow(&window);
    // Activation may arrive later through the event loop, so the test waits up to 2 seconds before
    // it sends the enter event again.
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isActiveWindow(); }, 2000));
    QCoreApplication::sendEvent(strip, &enter);
    EXPECT_TRUE(strip->showsResizeCursor());
    QCoreApplication::sendEvent(strip, &leave);
    EXPECT_FALSE(strip->showsResizeCursor());
}

TEST(SidebarDividerView, PaintsAFaintWhiteBand)
{
    SidebarDividerView strip([](double) {}, [] {});
    strip.resize(SidebarDividerView::stripWidth, 20);
    QImage image(strip.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    // Empty flags leave out the widget's window background, so the black fill stays under what the
    // strip itself paints.
    strip.render(&image, {}, {}, QWidget::RenderFlags());
    const QColor pixel = image.pixelColor(2, 10);
    // White over black gives a channel equal to its opacity, so 0.12 here means a band of 12 %
    // white, about 31 of 255.
    EXPECT_NEAR(pixel.redF(), 0.12, 0.01);
    EXPECT_EQ(pixel.red(), pixel.blue());
}

} // namespace
