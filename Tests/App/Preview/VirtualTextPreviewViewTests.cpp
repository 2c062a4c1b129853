#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Preview/VirtualDocumentView.h"
#include "MirelNotes/Preview/VirtualTextPreviewView.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "PreviewFixture.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTest>

namespace {

class VirtualPreview : public PreviewFixture {
protected:
    VirtualTextPreviewView& show(const PreviewProps& props, QSize size = {600, 400})
    {
        view = std::make_unique<VirtualTextPreviewView>(props, appState, TextViewServices{*prefs, imageLoader});
        view->resize(size);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->setProps(props);
        return *view;
    }

    QScrollBar& bar() const { return *view->scrollArea()->verticalScrollBar(); }
    PreviewTextView& tv() const { return view->textView(); }

    // The text of lines [start, end) of a text.
    static QString lines(const QString& text, qsizetype start, qsizetype end)
    {
        const DocumentStructure structure = DocumentStructure::scan(text);
        const qsizetype from = structure.indexForLine(start);
        const qsizetype to = end >= structure.lineCount() ? text.size() : structure.indexForLine(end);
        return text.mid(from, to - from);
    }

    // The line shown at the top of the viewport, by hit-testing the text view.
    qsizetype lineAtViewportTop() const
    {
        const QPoint inTextView = tv().viewport()->mapFromGlobal(view->scrollArea()->viewport()->mapToGlobal(QPoint(5, 2)));
        const qsizetype position = tv().cursorForPosition(inTextView).position();
        return view->loadedLines()->start + tv().text().left(position).count(u'\n');
    }

    std::unique_ptr<VirtualTextPreviewView> view;
};

TEST_F(VirtualPreview, ChildHoldsOnlyTheWindowAtItsLine)
{
    const QString text = numberedLines(10000);
    show(propsFor(text));
    ASSERT_TRUE(view->loadedLines().has_value());
    const VirtualWindow::Lines first = *view->loadedLines();
    EXPECT_EQ(first.start, 0);
    EXPECT_EQ(first.end, 2 * (400 / 20 + 10)); // margin 30 on each side of line 0
    EXPECT_EQ(tv().text(), lines(text, first.start, first.end));
    EXPECT_EQ(tv().y(), 0);
    EXPECT_EQ(tv().parentWidget(), &view->documentView());
    EXPECT_EQ(tv().verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The document view spans the whole note at the running estimate.
    EXPECT_NEAR(view->documentView().height(), 10000 * view->lineHeight(), 2.5);

    const double lh = view->lineHeight();
    bar().setValue(int(5000 * lh));
    view->loadViewport(bar().value());
    const VirtualWindow::Lines moved = *view->loadedLines();
    EXPECT_LT(moved.start, 5000);
    EXPECT_GT(moved.end, 5000);
    EXPECT_EQ(tv().text(), lines(text, moved.start, moved.end));
    EXPECT_EQ(tv().y(), int(std::lround(moved.start * lh)));
    EXPECT_NEAR(double(lineAtViewportTop()), 5000.0, 2.0);
}

TEST_F(VirtualPreview, EachLoadPostsRenderedWithZeroMs)
{
    RenderCounter renders;
    show(propsFor(numberedLines(2000)));
    const auto zeros = [&renders] {
        return std::count(renders.ms.begin(), renders.ms.end(), QVariant(0.0));
    };
    EXPECT_EQ(renders.countFrom(&tv()), 2); // the pass's own and the load's
    EXPECT_EQ(zeros(), 1);
    EXPECT_EQ(renders.ms.back().typeId(), QMetaType::Double);
    settle();
    view->loadViewport(int(1000 * view->lineHeight()));
    EXPECT_EQ(zeros(), 2);
}

TEST_F(VirtualPreview, NoReloadInsideTheWindowOneReloadAfterABurst)
{
    show(propsFor(numberedLines(10000)));
    settle();
    EXPECT_EQ(view->scrollReloadDelay(), 50);
    view->setScrollReloadDelay(0); // the quiet time is over at the next turn
    const VirtualWindow::Lines first = *view->loadedLines();
    RenderCounter renders;
    // Less than six lines down wants the same lines.
    bar().setValue(int(5 * view->lineHeight()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isReloadPending(); }));
    EXPECT_EQ(*view->loadedLines(), first);
    EXPECT_EQ(renders.count(), 0);

    for (int step = 1; step <= 10; ++step)
        bar().setValue(int(step * 300 * view->lineHeight()));
    EXPECT_TRUE(view->isReloadPending());
    EXPECT_EQ(renders.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isReloadPending(); }));
    EXPECT_EQ(renders.countFrom(&tv()), 2); // one load: its pass and its own post
    EXPECT_LE(view->loadedLines()->start, 3000);
    EXPECT_GE(view->loadedLines()->end, 3000);
}

TEST_F(VirtualPreview, BlocksAreWidenedAtBothEdges)
{
    // Lines 0-29 text; a fence from 30 to 69; text; a callout from 80 to 130.
    QString text;
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral("plain %1\n").arg(i);
    text += QStringLiteral("```\n");
    for (int i = 31; i < 69; ++i)
        text += QStringLiteral("code %1\n").arg(i);
    text += QStringLiteral("```\n");
    for (int i = 70; i < 80; ++i)
        text += QStringLiteral("plain %1\n").arg(i);
    text += QStringLiteral("> [!note] A callout\n");
    for (int i = 81; i < 131; ++i)
        text += QStringLiteral("> quoted %1\n").arg(i);
    for (int i = 131; i < 400; ++i)
        text += QStringLiteral("plain %1\n").arg(i);
    show(propsFor(text));
    settle();
    // Line 60 at the top: wanted 25 ..< 115 with the first estimate.
    const double lh = view->lineHeight();
    const double viewportHeight = view->scrollArea()->viewport()->height();
    view->loadViewport(int(60 * lh));
    const VirtualWindow::Wanted wanted =
        VirtualWindow::wanted(int(60 * lh), lh, viewportHeight, view->structure()->lineCount());
    ASSERT_GT(wanted.lines.start, 0);
    ASSERT_LT(wanted.lines.start, 30);
    ASSERT_GT(wanted.lines.end, 81);
    ASSERT_LT(wanted.lines.end, 131);
    EXPECT_EQ(view->loadedLines()->start, wanted.lines.start); // plain text at the top edge
    EXPECT_EQ(view->loadedLines()->end, 131);                  // the whole callout

    const double lh2 = view->lineHeight(); // the load measured its window
    view->loadViewport(int(100 * lh2));
    const VirtualWindow::Wanted lower =
        VirtualWindow::wanted(int(100 * lh2), lh2, viewportHeight, view->structure()->lineCount());
    ASSERT_GT(lower.lines.start, 30);
    ASSERT_LT(lower.lines.start, 69);
    EXPECT_EQ(view->loadedLines()->start, 30); // from the fence's opening line
    EXPECT_TRUE(tv().text().startsWith(QStringLiteral("```\ncode 31\n")));
}

TEST_F(VirtualPreview, RawOrThemeChangeKeepsTheOffset)
{
    PreviewProps props = propsFor(numberedLines(5000));
    show(props);
    settle();
    bar().setValue(int(2000 * view->lineHeight()));
    view->loadViewport(bar().value());
    const int offset = bar().value();
    RenderCounter renders;
    props.previewRawMode = true;
    view->setProps(props);
    EXPECT_EQ(bar().value(), offset);
    EXPECT_TRUE(tv().renderer().rawMode());
    EXPECT_EQ(renders.countFrom(&tv()), 2);
    EXPECT_LE(view->loadedLines()->start, 2000);
    EXPECT_GE(view->loadedLines()->end, 2000);
    props.themeID = QStringLiteral("dark");
    view->setProps(props);
    EXPECT_EQ(bar().value(), offset);
    EXPECT_EQ(renders.countFrom(&tv()), 4);
    view->setProps(props); // the same again: nothing
    EXPECT_EQ(renders.countFrom(&tv()), 4);
}

TEST_F(VirtualPreview, NewTextStartsAtTheTopEmptyTextShowsNothing)
{
    show(propsFor(numberedLines(3000)));
    bar().setValue(bar().maximum() / 2);
    view->loadViewport(bar().value());
    view->setProps(propsFor(QStringLiteral("# Other\n\nnote\n")));
    EXPECT_EQ(bar().value(), 0);
    EXPECT_EQ(tv().text(), QStringLiteral("# Other\n\nnote\n"));
    EXPECT_EQ(tv().y(), 0);

    RenderCounter renders;
    view->setProps(propsFor(QString()));
    EXPECT_TRUE(tv().text().isEmpty());
    EXPECT_FALSE(view->loadedLines().has_value());
    EXPECT_EQ(renders.count(), 0);
    settle();
}

// The structure scanned in the background arrives after the user scrolled:
// the window stays where the viewport is.
TEST_F(VirtualPreview, LateStructureLoadsAtTheCurrentOffset)
{
    const QString text = numberedLines(6000);
    show(propsFor(text));
    bar().setValue(int(4000 * view->lineHeight()));
    // Each load refines the line height, which may move the wanted lines:
    // load until the window stays.
    std::optional<VirtualWindow::Lines> before;
    for (int load = 0; load < 10 && before != view->loadedLines(); ++load) {
        before = view->loadedLines();
        view->loadViewport(bar().value());
    }
    const VirtualWindow::Lines scrolled = *view->loadedLines();
    ASSERT_GT(scrolled.start, 3000);
    RenderCounter renders;
    view->adoptScannedStructure(text, DocumentStructure::scan(text));
    EXPECT_EQ(*view->loadedLines(), scrolled); // already loaded there: no reload
    EXPECT_EQ(renders.count(), 0);
    // The text view covers the viewport, which shows lines of the window.
    const QRect shown(0, bar().value(), view->scrollArea()->viewport()->width(),
                      view->scrollArea()->viewport()->height());
    EXPECT_TRUE(tv().QWidget::geometry().contains(shown));
    EXPECT_GT(lineAtViewportTop(), scrolled.start);
    EXPECT_LT(lineAtViewportTop(), scrolled.end);

    // A structure for a text no longer shown is dropped.
    const DocumentStructure other = DocumentStructure::scan(QStringLiteral("x\n"));
    view->adoptScannedStructure(QStringLiteral("x\n"), other);
    EXPECT_NE(*view->structure(), other);
}

TEST_F(VirtualPreview, VeryLongNoteScrollsToItsLastLine)
{
    // A million lines at 20 pixels is beyond a widget's greatest height.
    QString text;
    text.reserve(1'000'000 * 8);
    for (int i = 0; i < 1'000'000; ++i)
        text += QStringLiteral("l%1\n").arg(i);
    text += QStringLiteral("the very end");
    show(propsFor(text));
    ASSERT_EQ(view->documentView().height(), int(VirtualWindow::maxWidgetHeight));
    bar().setValue(bar().maximum());
    view->loadViewport(bar().value());
    EXPECT_EQ(view->loadedLines()->end, 1'000'001);
    EXPECT_TRUE(tv().text().endsWith(QStringLiteral("the very end")));
    // The last line is inside the viewport.
    const QRect lastLine = tv().cursorRect(QTextCursor(tv().document()->lastBlock()));
    const QPoint shown = view->scrollArea()->viewport()->mapFromGlobal(tv().viewport()->mapToGlobal(lastLine.center()));
    EXPECT_TRUE(view->scrollArea()->viewport()->rect().contains(shown))
        << shown.x() << "," << shown.y();
}

// A note of one megabyte on one line: the text view holds a slice of it
// around the offset, never the whole paragraph, whose layout takes minutes.
TEST_F(VirtualPreview, OneLongLineLoadsABoundedSliceAroundTheOffset)
{
    const QString text = QString(1'000'000, u'w').replace(7, 1, u' ') + QStringLiteral(" the end");
    show(propsFor(text));
    ASSERT_EQ(view->structure()->lineCount(), 1);
    EXPECT_GT(view->virtualLines().count(), 100);
    EXPECT_EQ(view->loadedLines()->start, 0);
    EXPECT_LE(tv().text().size(), VirtualWindow::maxWindowCharacters);
    EXPECT_TRUE(text.startsWith(tv().text()));
    EXPECT_GT(view->documentView().height(), tv().height()); // there is more to scroll to

    bar().setValue(bar().maximum());
    view->loadViewport(bar().value());
    EXPECT_EQ(view->loadedLines()->end, view->virtualLines().count());
    EXPECT_LE(tv().text().size(), VirtualWindow::maxWindowCharacters);
    EXPECT_TRUE(tv().text().endsWith(QStringLiteral("w the end")));
    screenshot(*view, QStringLiteral("preview-virtual-one-long-line-end"));
}

TEST_F(VirtualPreview, TextViewReportsTheOuterViewport)
{
    show(propsFor(numberedLines(2000)));
    settle();
    QTextEditRenderTarget& target = tv().renderTarget();
    EXPECT_EQ(target.viewportHeight(), double(view->scrollArea()->viewport()->height()));
    const std::optional<TextRange> visible = target.viewportRange();
    ASSERT_TRUE(visible.has_value());
    // Only about a viewport of lines, though the window holds more.
    const qsizetype shownLines = tv().text().mid(visible->start, visible->length()).count(u'\n');
    EXPECT_LT(shownLines, 400 / 15);
    EXPECT_GT(shownLines, 5);
}

TEST_F(VirtualPreview, WidthFollowsTheViewport)
{
    show(propsFor(numberedLines(500)));
    view->resize(450, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->documentView().width(), view->scrollArea()->viewport()->width());
    EXPECT_EQ(tv().width(), view->documentView().width());
}

// Whether the text view fills the viewport at the current offset.
testing::AssertionResult coversViewport(const VirtualTextPreviewView& preview)
{
    const int top = preview.scrollArea()->verticalScrollBar()->value();
    const int bottom = top + preview.scrollArea()->viewport()->height();
    const QRect placed = static_cast<const QWidget&>(preview.textView()).geometry();
    if (placed.top() <= top && placed.top() + placed.height() >= bottom)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "viewport " << top << ".." << bottom << ", text view " << placed.top()
                                       << ".." << placed.top() + placed.height();
}

// A pane first laid out narrow measures lines many rows tall; once wide, its
// windows are placed by what a line measures at the new width, and the
// viewport keeps its text.
TEST_F(VirtualPreview, ANewWidthMeasuresLinesAgain)
{
    QString text;
    for (int line = 0; line < 3000; ++line)
        text += QStringLiteral("plain line %1 of the note\n").arg(line);
    show(propsFor(text), {90, 400});
    settle();
    ASSERT_GT(view->lineHeight(), 40) << "narrow: every line wraps";
    view->resize(600, 400);
    QCoreApplication::processEvents();
    const double wide = view->lineHeight();
    EXPECT_NEAR(wide, tv().document()->size().height() / double(view->loadedLines()->count()), 1.0);
    EXPECT_LT(wide, 30);
    view->setScrollReloadDelay(0);
    bar().setValue(int(1500 * wide));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isReloadPending(); }));
    EXPECT_TRUE(coversViewport(*view));
    EXPECT_NEAR(double(lineAtViewportTop()), 1500.0, 2.0);
}

// Lines that wrap at the note's top, short ones further down: a window of
// short lines placed where the estimate of the long ones puts it would end
// halfway down the viewport. The window fills the viewport.
TEST_F(VirtualPreview, AWindowOfShorterLinesThanEstimatedFillsTheViewport)
{
    QString text;
    for (int line = 0; line < 200; ++line)
        text += QString(40, u'w').append(u' ').repeated(8) + u'\n';
    for (int line = 200; line < 3000; ++line)
        text += QStringLiteral("short %1\n").arg(line);
    show(propsFor(text));
    settle();
    view->setScrollReloadDelay(0);
    const double estimate = view->lineHeight();
    bar().setValue(int(1000 * estimate));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isReloadPending(); }));
    settle();
    view->scrollArea()->viewport()->grab().save(MirelTest::screenshotPath(QStringLiteral("virtual-short-lines-window")));
    EXPECT_LT(view->loadedLines()->end, 3000) << "a window inside the note";
    EXPECT_TRUE(coversViewport(*view));
}

// Headings of three sizes between body lines, all taller than the first
// estimate: a jump to a heading deep in the note, then notches of the wheel
// either way. The heading moves with each notch, by the notch: each window the
// scroll loads keeps the lines where the viewport showed them, also once the
// loads have corrected the estimate by more than a window reaches.
TEST_F(VirtualPreview, AWheelNotchAfterAJumpMovesTheTextByTheNotch)
{
    QString text = QStringLiteral("# Many headings\n\n");
    for (int heading = 1; heading <= 10000; ++heading)
        text += QString(2 + heading % 3, u'#') + QStringLiteral(" Heading %1\n\nBody line %1.\n\n").arg(heading);
    show(propsFor(text), {600, 500});
    settle();
    view->setScrollReloadDelay(0);
    const QString target = QStringLiteral("Heading 5000\n");
    view->centreOnOffset(text.indexOf(target));
    settle();
    // Where the target heading stands in the viewport, from its laid-out block.
    const auto headingTop = [&] {
        const QTextBlock block = tv().document()->find(QStringLiteral("Heading 5000")).block();
        EXPECT_TRUE(block.isValid()) << "the heading is in the loaded window";
        const double inText = tv().document()->documentLayout()->blockBoundingRect(block).top();
        return tv().y() + inText - bar().value();
    };
    const double step = bar().singleStep() * QApplication::wheelScrollLines();
    for (const int direction : {1, -1, -1, 1}) {
        SCOPED_TRACE(direction);
        const double before = headingTop();
        bar().setValue(bar().value() - int(direction * step));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isReloadPending(); }));
        settle();
        EXPECT_NEAR(headingTop(), before + direction * step, 1.0);
        EXPECT_TRUE(coversViewport(*view));
    }
}

TEST_F(VirtualPreview, ScreenshotOfEveryConstruct)
{
    const QString note = constructsNote();
    show(propsFor(note), {700, 1100});
    settle();
    QCoreApplication::processEvents();
    EXPECT_EQ(tv().text(), note); // a short note fits one window
    screenshot(*view, QStringLiteral("preview-virtual-constructs"));
}

TEST_F(VirtualPreview, ScrollAreaIsToldOnceAfterBuilding)
{
    std::vector<QAbstractScrollArea*> told;
    PreviewProps props = propsFor(QStringLiteral("text\n"));
    props.onScrollViewMounted = [&told](QAbstractScrollArea* area) { told.push_back(area); };
    VirtualTextPreviewView preview(props, appState, TextViewServices{*prefs, imageLoader});
    QCoreApplication::processEvents();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front(), preview.scrollArea());
    EXPECT_NE(dynamic_cast<QScrollArea*>(told.front()), nullptr);
}

} // namespace
