/*
 * Drives a DiffGutterView beside a real preview, once for each preview back end, and checks its
 * width, its row numbers, its marks and the panel that hovering opens. A test first calls show(),
 * which builds the preview and the gutter, then changes marks or scrolls, then paints. What the
 * gutter drew is read back through paintedRows() and deletionHitRects(), so both are only as fresh
 * as the last paint. The visible range arrives through a callback and gathers in one list. Two
 * tests do without the fixture: a gutter that has no layout to follow, and the deleted-lines view
 * given far too much text.
 */
#include "App/Preview/PreviewFixture.h"
#include "MirelNotes/HistoryPanels/GutterDeletedLinesView.h"
#include "MirelNotes/HistoryPanels/GutterHoverPanel.h"
#include "MirelNotes/HistoryPanels/DiffGutterView.h"
#include "MirelNotes/Preview/MarkdownPreviewRouter.h"
#include "MirelNotes/Preview/PreviewBackendView.h"
#include "MirelNotes/Preview/PreviewLineGeometry.h"
#include "MirelNotes/Preview/VirtualTextPreviewView.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// A preview of one back end with a gutter beside it, as a pane puts them.
class GutterBesidePreview : public PreviewFixture, public testing::WithParamInterface<PreviewBackend> {
protected:
    DiffGutterView& show(const QString& text, QSize size = {600, 400})
    {
        // The back end comes from the test parameter, so every TEST_P body has to hold for each
        // way of laying out text.
        view = MarkdownPreviewRouter::makeBackend(GetParam(), propsFor(text), appState, {*prefs, imageLoader});
        view->resize(size);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->setProps(propsFor(text));
        // The geometry is taken from the view just built, and the scroll area becomes the gutter's
        // parent. The view therefore has to exist first, and the gutter goes away with it.
        gutter = new DiffGutterView(PreviewLineGeometry::of(view.get()), view->scrollArea());
        gutter->setShowLineNumbers(true);
        gutter->setShowDiffMarkers(true);
        // Set before settle(), so the range reported after the very first paint is recorded too.
        // Ranges are appended and never cleared, which is why tests look at reported.back().
        gutter->onVisibleRangeChanged = [this](qint64 first, qint64 last) { reported.push_back({first, last}); };
        settle();
        return *gutter;
    }

    // Paints now and lets the after-paint turn run.
    void paint()
    {
        gutter->repaint();
        MirelTest::settle();
    }

    // The virtual back end loads the lines of a new place once scrolling pauses.
    void scrollTo(int y)
    {
        view->scrollArea()->verticalScrollBar()->setValue(y);
        // The cast gives null for the other back ends, which have no pending reload to wait for.
        // Without the wait, the paint below could number lines from before the scroll.
        if (auto* window = qobject_cast<VirtualTextPreviewView*>(view.get())) {
            EXPECT_TRUE(QTest::qWaitFor([window] { return !window->isReloadPending(); }, 3000));
        }
        paint();
    }

    QWidget& viewport() const { return *view->scrollArea()->viewport(); }

    // One entry for each painted row, not for each line of text, so a wrapped line appears several
    // times in a row.
    std::vector<qint64> paintedLines() const
    {
        std::vector<qint64> lines;
        for (const DiffGutterView::PaintedRow& row : gutter->paintedRows())
            lines.push_back(row.line);
        return lines;
    }

    // Hit rectangles hold fractions while the mouse helpers take whole pixels; the centre stays
    // inside the rectangle after rounding.
    QPoint centreOf(const DiffGutterView::DeletionHit& hit) const { return hit.rect.center().toPoint(); }

    std::unique_ptr<PreviewBackendView> view;
    // Null until show() runs. The scroll area owns it, so nothing here deletes it.
    DiffGutterView* gutter = nullptr;
    // First and last visible line of each report, oldest first, counted from 1.
    std::vector<std::pair<qint64, qint64>> reported;
};

INSTANTIATE_TEST_SUITE_P(EachBackEnd, GutterBesidePreview, testing::ValuesIn(everyPreviewBackend),
                         previewBackendTestName);

TEST_P(GutterBesidePreview, TakesItsThicknessAsTheTextViewsLeftMargin)
{
    show(numberedLines(20));
    const PreviewLineGeometry& geometry = *gutter->lineGeometry();
    // 46 is the thickness with numbers and marks both on, which show() switches on. The text has
    // to be pushed right by the same amount, or the gutter would cover its first letters.
    EXPECT_EQ(gutter->width(), 46);
    EXPECT_EQ(geometry.leftMargin(), 46);
    EXPECT_EQ(gutter->height(), viewport().height());
    // No settle() follows: the gutter has to take the new viewport height during the resize
    // itself.
    view->resize(500, 700);
    EXPECT_EQ(gutter->height(), viewport().height());
    EXPECT_EQ(gutter->QWidget::geometry().top(), viewport().geometry().top());
    ASSERT_FALSE(geometry.visibleFragments().empty());
    gutter->setShowLineNumbers(false);
    // With the numbers off only the marks need room, so the margin shrinks from 46 to 12. Hiding
    // the ruler then gives the last 12 back to the text.
    EXPECT_EQ(geometry.leftMargin(), 12);
    gutter->setRulerVisible(false);
    EXPECT_EQ(geometry.leftMargin(), 0);
    EXPECT_FALSE(gutter->isVisible());
}

// The first number is the count of line feeds before the first visible
// character, plus 1, whatever separators the text also holds.
TEST_P(GutterBesidePreview, TheFirstNumberInAScrolledViewCountsLineFeeds)
{
    // Each of the 300 pieces ends in exactly one line feed, but two out of three also hold U+2028
    // or U+2029, which can break a line on screen. Counting those breaks as well would make the
    // numbers run ahead.
    QString text;
    for (int i = 0; i < 300; ++i)
        text += i % 3 == 0 ? QStringLiteral("crlf line %1\r\n").arg(i)
                : i % 3 == 1 ? QStringLiteral("soft\u2028break %1\n").arg(i)
                             : QStringLiteral("para\u2029sep %1\n").arg(i);
    show(text);
    for (int y : {0, 700, 2300, 5000}) {
        scrollTo(y);
        const PreviewLineGeometry& geometry = *gutter->lineGeometry();
        const std::optional<qsizetype> first = geometry.firstVisibleCharacter();
        ASSERT_TRUE(first.has_value());
        // If the first visible character has 40 line feeds before it, the row is numbered 41. At
        // offset 0 the count is 0 and the number is 1.
        const qint64 expected = text.left(*first).count(QLatin1Char('\n')) + 1;
        ASSERT_FALSE(gutter->paintedRows().empty());
        EXPECT_EQ(gutter->paintedRows().front().line, expected) << "scrolled to " << y;
        ASSERT_FALSE(reported.empty());
        EXPECT_EQ(reported.back().first, expected);
        // The last line may equal the first, since a single line can fill the range, but it may
        // not come before it.
        EXPECT_GE(reported.back().second, reported.back().first);
    }
    EXPECT_GT(reported.back().first, 100);
}

TEST_P(GutterBesidePreview, AWrappedLineRepeatsItsNumberAndMark)
{
    // 450 characters in a view 400 pixels wide, enough to wrap over several rows whichever font is
    // used.
    const QString longLine = QStringLiteral("word ").repeated(90);
    show(QStringLiteral("first\n") + longLine + QStringLiteral("\nthird\n"), {400, 600});
    GutterMarks marks;
    marks.insert(2, GutterMark::changed());
    gutter->setLineMarks(marks);
    paint();
    const std::vector<qint64> lines = paintedLines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines.front(), 1);
    const auto rowsOfTwo = std::count(lines.begin(), lines.end(), 2);
    EXPECT_GT(rowsOfTwo, 2);
    for (const DiffGutterView::PaintedRow& row : gutter->paintedRows())
        EXPECT_EQ(row.marked, row.line == 2);
    // The empty place after the last line feed holds no line of text.
    EXPECT_EQ(lines.back(), 3);
    // The report speaks of lines and not rows, so the wrapped line adds nothing and the range is 1
    // to 3.
    EXPECT_EQ(reported.back(), std::make_pair(qint64(1), qint64(3)));
}

// Marks before the first line, or past the last, are never drawn; only the
// deletions drawn get hover rectangles.
TEST_P(GutterBesidePreview, MarksOutsideTheTextAreNeverDrawn)
{
    show(QStringLiteral("a\nb\nc\n"));
    GutterMarks marks;
    marks.insert(0, GutterMark::deleted({QStringLiteral("before")}));
    marks.insert(2, GutterMark::deleted({QStringLiteral("gone")}));
    marks.insert(-3, GutterMark::added());
    marks.insert(99, GutterMark::deleted({QStringLiteral("far")}));
    gutter->setLineMarks(marks);
    paint();
    ASSERT_EQ(gutter->deletionHitRects().size(), 1u);
    EXPECT_EQ(gutter->deletionHitRects().front().lines, QStringList{QStringLiteral("gone")});
    for (const DiffGutterView::PaintedRow& row : gutter->paintedRows()) {
        EXPECT_GE(row.line, 1);
        EXPECT_EQ(row.marked, row.line == 2);
    }
}

// New marks clear the hover rectangles until the next paint; the same marks
// again keep them, and the pointer's following with them.
TEST_P(GutterBesidePreview, NewMarksClearTheHoverRectanglesUntilTheNextPaintAndTheSameKeepThem)
{
    show(QStringLiteral("a\nb\nc\n"));
    GutterMarks marks;
    marks.insert(1, GutterMark::deleted({QStringLiteral("x")}));
    gutter->setLineMarks(marks);
    paint();
    ASSERT_EQ(gutter->deletionHitRects().size(), 1u);
    ASSERT_TRUE(gutter->hasMouseTracking());
    // A copy, so the marks have to be compared by content. If equal marks cleared the rectangles,
    // a caller that sets them again without a change would lose hovering until the next paint.
    gutter->setLineMarks(GutterMarks(marks));
    EXPECT_EQ(gutter->deletionHitRects().size(), 1u) << "the same marks again";
    EXPECT_TRUE(gutter->hasMouseTracking()) << "the same marks again";

    GutterMarks moved;
    moved.insert(2, GutterMark::deleted({QStringLiteral("x")}));
    gutter->setLineMarks(moved);
    EXPECT_TRUE(gutter->deletionHitRects().empty());
    // Pointer moves are followed only while there is a deletion to hover over, so tracking goes
    // off together with the rectangles and comes back with the paint that refills them.
    EXPECT_FALSE(gutter->hasMouseTracking());
    paint();
    ASSERT_EQ(gutter->deletionHitRects().size(), 1u);
    EXPECT_TRUE(gutter->hasMouseTracking());
}

// The gutter is made with a null geometry. It still has to fill its background, but it has no rows
// to paint and no range to report.
TEST(DiffGutterView, WithoutALayoutOnlyTheBackgroundIsPainted)
{
    // Declared before the gutter so that it is destroyed after it. In the other order the parent
    // would try to delete a child that lives on the stack.
    auto parent = std::make_unique<QWidget>();
    DiffGutterView bare(nullptr, parent.get());
    bare.setShowLineNumbers(true);
    bare.setShowDiffMarkers(true);
    bool told = false;
    bare.onVisibleRangeChanged = [&](qint64, qint64) { told = true; };
    bare.resize(46, 100);
    bare.setBgColor(QColor(10, 20, 30));
    // grab() makes the widget paint, and settle() then lets any after-paint turn run, so the check
    // that nothing was told comes after the moment a report would have arrived.
    const QImage image = bare.grab().toImage();
    MirelTest::settle();
    EXPECT_FALSE(told);
    EXPECT_TRUE(bare.paintedRows().empty());
    EXPECT_EQ(image.pixelColor(image.width() - 1, 50), QColor(10, 20, 30));
}

// The panel opens over a deletion mark, keeps its lines while the pointer
// moves straight onto the next mark, and closes off the marks.
TEST_P(GutterBesidePreview, TheHoverPanelOpensStaysAndCloses)
{
    show(QStringLiteral("a\nb\nc\nd\n"));
    GutterMarks marks;
    marks.insert(2, GutterMark::deleted({QStringLiteral("first gone"), QString()}));
    marks.insert(3, GutterMark::deleted({QStringLiteral("second gone")}));
    gutter->setLineMarks(marks);
    paint();
    ASSERT_EQ(gutter->deletionHitRects().size(), 2u);
    ASSERT_TRUE(gutter->hasMouseTracking());
    // Copies, so the pointer positions below don't depend on what later paints do to the gutter's
    // own list.
    const DiffGutterView::DeletionHit first = gutter->deletionHitRects()[0];
    const DiffGutterView::DeletionHit second = gutter->deletionHitRects()[1];

    QTest::mouseMove(gutter, centreOf(first));
    ASSERT_NE(gutter->hoverPanel(), nullptr);
    // The second deleted line is empty and is shown as one space, so it still takes up a row of
    // the card.
    EXPECT_EQ(gutter->hoverPanel()->content().shownLines(),
              (QStringList{QStringLiteral("first gone"), QStringLiteral(" ")}));
    const QRect anchor(gutter->mapToGlobal(first.rect.topLeft().toPoint()), first.rect.size().toSize());
    // QRect::right() is the last pixel inside, so the edge is right() + 1 and the card begins 8
    // pixels after it. An anchor 12 wide at 100 has right() 111, which puts the card at 120.
    EXPECT_EQ(gutter->hoverPanel()->cardGeometry().left(), anchor.right() + 1 + 8);
    EXPECT_NEAR(gutter->hoverPanel()->cardGeometry().center().y(), anchor.center().y(), 1);

    QTest::mouseMove(gutter, centreOf(second));
    ASSERT_NE(gutter->hoverPanel(), nullptr);
    EXPECT_EQ(gutter->hoverPanel()->content().shownLines().front(), QStringLiteral("first gone"));

    // 40 pixels below the second mark lies outside both rectangles, so the panel closes. Only
    // after that can the second mark open a panel with its own lines.
    QTest::mouseMove(gutter, QPoint(30, int(second.rect.bottom()) + 40));
    EXPECT_EQ(gutter->hoverPanel(), nullptr);

    QTest::mouseMove(gutter, centreOf(second));
    ASSERT_NE(gutter->hoverPanel(), nullptr);
    EXPECT_EQ(gutter->hoverPanel()->content().shownLines(), QStringList{QStringLiteral("second gone")});
    // New marks leave an open panel open.
    gutter->setLineMarks({});
    // No rectangle is left to move off now, so the Leave event below is what has to close the
    // panel.
    EXPECT_NE(gutter->hoverPanel(), nullptr);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(gutter, &leave);
    EXPECT_EQ(gutter->hoverPanel(), nullptr);
}

// Thousands of deleted lines: the panel stays within the screen and says the
// rest is left out.
TEST(GutterDeletedLinesView, ACapsRowsAndWidthToWhatFits)
{
    QStringList lines;
    for (int i = 0; i < 5000; ++i)
        lines << QStringLiteral("deleted line %1").arg(i);
    lines[1] = QString(100000, QLatin1Char('w'));
    // The last argument is the room on screen. 5000 rows are too many for its height and the
    // 100000 letters of row 1 too long for its width, so both limits are tested at once.
    const GutterDeletedLinesView view(lines, true, QSize(800, 600));
    EXPECT_LE(view.sizeHint().height(), 600);
    EXPECT_LE(view.sizeHint().width(), 800);
    EXPECT_LT(view.shownLines().size(), 100);
    EXPECT_EQ(view.shownLines().back(), QStringLiteral("\u2026"));
    EXPECT_EQ(view.shownLines().front(), QStringLiteral("deleted line 0"));
    // A row that is too wide is cut and ends in an ellipsis. That is separate from the last row,
    // which is nothing but an ellipsis and stands for the rows left out.
    EXPECT_TRUE(view.shownLines()[1].endsWith(QStringLiteral("\u2026")));
}

} // namespace
