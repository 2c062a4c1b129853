/*
 * Drives a real preview widget on screen and checks how it lays out, scrolls, selects, copies,
 * opens links and handles keys and resizes. Tests load text through open(), which renders before
 * showing and waits for the window, then send mouse or key events and read the result back from
 * the view. Mouse tests get their coordinates from pointAt(), which needs laid out text and
 * follows the current scroll offset. Where work is deferred, a test has to run the event loop
 * before it checks.
 */
#include "../Renderer/RendererFixture.h"

#include "MirelNotes/Preview/VisiblePartTextView.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextLine>

namespace {

QString numberedLines(int count)
{
    QString text;
    text.reserve(count * 12);
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("Line %1\n").arg(i);
    text.chop(1);
    return text;
}

class VisiblePartTextViewTest : public RendererFixture {
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        // Size and inset are fixed before any text is set, since the bounds in the tests depend on
        // the viewport height and the vertical inset of 24.
        view = std::make_unique<VisiblePartTextView>(TextViewServices{*prefs, imageLoader});
        view->resize(600, 400);
        view->setInset(40, 24);
    }

    void open(const QString& text, bool render = true)
    {
        // The pass runs while the window is still hidden, so the first exposed frame already has
        // styles. A failed ASSERT here leaves only this helper, not the test that called it.
        view->setText(text);
        if (render)
            view->renderer().render(*view);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // The viewport point over a text position (inside its character).
    QPoint pointAt(qsizetype position, double fraction = 0.5)
    {
        // The rectangle of the single character at position is in document coordinates; taking off
        // the scroll offset makes it a viewport point. The fraction picks the side of the
        // character: 0.1 is near its left edge, so a press there starts before it, and 0.9 near
        // its right edge, so a drag ending there includes it.
        const std::optional<QRectF> segment = view->segmentRect({position, position + 1});
        EXPECT_TRUE(segment.has_value());
        const QPointF document(segment->left() + fraction * segment->width(), segment->center().y());
        return (document - QPointF(0, view->scrollOffset())).toPoint();
    }

    QScrollBar& bar() { return *view->verticalScrollBar(); }

    // Declared before the view, so it is destroyed after the view that was built with it.
    ImageLoader imageLoader;
    std::unique_ptr<VisiblePartTextView> view;
};

TEST_F(VisiblePartTextViewTest, AHugeNoteLaysOutOnlyTheParagraphsNearTheViewport)
{
    open(numberedLines(100000));
    // A rough count of paragraphs on screen at 15 pixels each. A viewport 400 high gives 26 + 1 =
    // 27, so between 14 and 107 layouts may be held, far from 100000.
    const qsizetype onScreen = qsizetype(view->viewport()->height() / 15) + 1;
    EXPECT_GT(view->layouts().layoutsHeld(), onScreen / 2);
    EXPECT_LT(view->layouts().layoutsHeld(), 4 * onScreen);
    EXPECT_LT(view->layouts().layoutsBuilt(), 8 * onScreen);
    const TextRange visible = view->visibleCharacterRange();
    EXPECT_EQ(visible.start, 0);
    // At most 60 lines of 12 characters, 720 in all.
    EXPECT_LT(visible.length(), 60 * 12);

    // The maximum is read again at each step, as it may move while heights are learnt. Multiplying
    // before dividing makes step 60 land exactly on the maximum.
    for (int step = 1; step <= 60; ++step) {
        bar().setValue(bar().maximum() * step / 60);
        QCoreApplication::processEvents();
        ASSERT_LT(view->layouts().layoutsHeld(), 6 * onScreen) << "step " << step;
        const TextRange range = view->visibleCharacterRange();
        // Whatever the jump, the paragraph at the top of the viewport must have a real layout and
        // not just an estimated place.
        const qsizetype first = view->layouts().indexAt(range.start);
        ASSERT_TRUE(view->layouts().isBuilt(first));
    }
}

TEST_F(VisiblePartTextViewTest, ScrollingToTheEndShowsTheLastLine)
{
    open(numberedLines(20000));
    QTest::keyClick(view.get(), Qt::Key_End);
    QCoreApplication::processEvents();
    const qsizetype last = view->layouts().count() - 1;
    const QRectF lastRect = view->geometry().paragraphRect(last);
    const double viewBottom = view->scrollOffset() + view->viewport()->height();
    EXPECT_TRUE(view->layouts().isBuilt(last));
    // Half a pixel is allowed because the scroll bar holds whole numbers while paragraph heights
    // are fractional.
    EXPECT_LE(lastRect.bottom(), viewBottom + 0.5);
    EXPECT_GE(lastRect.top(), view->scrollOffset());
    EXPECT_EQ(bar().value(), bar().maximum());
    // The scroll range plus one viewport equals the whole content: the paragraph heights and the
    // inset of 24 above and below, 48 together.
    EXPECT_NEAR(bar().maximum() + view->viewport()->height(),
                view->layouts().heights().total() + 2 * view->inset().y(), 1.0);

    // Going back to 0 first lets the next two keys be checked as exact sums: one page step, then
    // one single step more.
    QTest::keyClick(view.get(), Qt::Key_Home);
    EXPECT_EQ(bar().value(), 0);
    QTest::keyClick(view.get(), Qt::Key_PageDown);
    EXPECT_EQ(bar().value(), bar().pageStep());
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(bar().value(), bar().pageStep() + bar().singleStep());
}

TEST_F(VisiblePartTextViewTest, AHeightLearntAboveTheViewportKeepsTheFirstVisibleParagraphInPlace)
{
    open(numberedLines(3000));
    bar().setValue(20000);
    QCoreApplication::processEvents();
    // The paragraph after the topmost one is the reference, since the topmost may be cut by the
    // viewport's edge.
    const qsizetype first = view->layouts().indexAt(view->visibleCharacterRange().start) + 1;
    // Distance from the viewport's top, which must survive the change even though the document
    // position does not.
    const double onScreen = view->geometry().paragraphRect(first).top() - view->scrollOffset();
    const double offset = view->scrollOffset();
    // A paragraph just above the viewport (laid out ahead of scrolling) grows by 300.
    const qsizetype above = first - 4;
    // The new height is learnt by laying the paragraph out, so it must be among those already
    // built.
    ASSERT_TRUE(view->layouts().isBuilt(above));
    const double oldHeight = view->layouts().heights().height(above);
    ParagraphStyle grown = view->layouts().style(above);
    grown.paragraphSpacingBefore += 300;
    // The attribute goes into the store first, and pushStyles() then brings it to the layouts. The
    // checks follow without an event loop turn, so the height and the scroll correction must be in
    // place when it returns.
    view->store().addAttributes(view->layouts().range(above), TextAttributes().set(AttributeKey::paragraphStyle, grown));
    view->pushStyles();
    ASSERT_TRUE(view->layouts().isBuilt(above));
    EXPECT_NEAR(view->layouts().heights().height(above), oldHeight + 300, 0.5);
    // The offset takes up the whole growth: from 20000 it would go to 20300, and the text on
    // screen stays still.
    EXPECT_NEAR(view->scrollOffset(), offset + 300, 1.0);
    EXPECT_NEAR(view->geometry().paragraphRect(first).top() - view->scrollOffset(), onScreen, 1.0);
}

TEST_F(VisiblePartTextViewTest, DraggingShiftClickAndDoubleClickSelect)
{
    const QString text = QStringLiteral("alpha beta gamma\nsee \U0001D49C\U0001D4B7\U0001D4B8 here\nlast line");
    open(text);
    // From the left side of position 0 to the right side of position 9, the last letter of "beta",
    // which selects 0 to 10.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, pointAt(0, 0.1));
    QTest::mouseMove(view->viewport(), pointAt(9, 0.9));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, pointAt(9, 0.9));
    EXPECT_EQ(view->selection().selectedText(text), QStringLiteral("alpha beta"));

    // Shift keeps the start of the earlier drag and moves only the end, to after position 15.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, pointAt(15, 0.9));
    EXPECT_EQ(view->selection().selectedText(text), QStringLiteral("alpha beta gamma"));

    // Each of these letters takes two UTF-16 units, so the word covers 21 to 26 and position 23
    // starts the second letter. The selection must not split a pair.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, pointAt(23, 0.5)); // inside the second letter
    EXPECT_EQ(view->selection().selectedText(text), QStringLiteral("\U0001D49C\U0001D4B7\U0001D4B8"));

    // A press right after a double click counts as a third click and takes the whole paragraph
    // with its newline.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, pointAt(3));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, pointAt(3));
    EXPECT_EQ(view->selection().selectedText(text), QStringLiteral("alpha beta gamma\n"));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, pointAt(3));
}

TEST_F(VisiblePartTextViewTest, SelectAllAndCopyPutTheSourceTextOnTheClipboard)
{
    const QString text = QStringLiteral("# Title\n\n**bold** and [link](https://example.com)\n- [ ] task");
    open(text);
    // Emptied first, so that text left from before can't be taken for a copy made with no
    // selection.
    QApplication::clipboard()->clear();
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty()); // nothing selected
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view->selection().range(), (TextRange{0, text.size()}));
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), text);

    // "# Title\n\n**" is 11 characters, so 11 to 14 are the letters of "bold".
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, pointAt(11, 0.1));
    QTest::mouseMove(view->viewport(), pointAt(14, 0.9));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, pointAt(14, 0.9));
    // The test owns the returned menu and deletes it at the end.
    std::unique_ptr<QMenu> menu(view->makeContextMenu());
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Copy"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Select All"));
    menu->actions()[0]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), text.mid(11, 4)); // the source, markers included
    menu->actions()[1]->trigger();
    EXPECT_EQ(view->selection().range(), (TextRange{0, text.size()}));
    EXPECT_EQ(view->text(), text);
}

TEST_F(VisiblePartTextViewTest, TheRawModeKeyIsConsumedAndOtherKeysAreNot)
{
    open(QStringLiteral("text"));
    prefs->setBinding(KeyBinding{14, KeyBinding::command, true}, EditorAction::toggleRawMode); // Ctrl+E
    int toggles = 0;
    view->onToggleRawMode = [&] { ++toggles; };
    QTest::keyClick(view.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(toggles, 1);
    QTest::keyClick(view.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier); // a modifier more
    EXPECT_EQ(toggles, 1);

    // With no callback set the key must still be consumed. The event is sent directly because
    // keyClick() gives no access to its accepted flag.
    view->onToggleRawMode = nullptr;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier);
    QApplication::sendEvent(view.get(), &press);
    EXPECT_TRUE(press.isAccepted());

    // A disabled binding no longer matches, so the count stays at 1 though a callback is set
    // again.
    KeyBinding binding = prefs->binding(EditorAction::toggleRawMode);
    binding.isEnabled = false;
    prefs->setBinding(binding, EditorAction::toggleRawMode);
    view->onToggleRawMode = [&] { ++toggles; };
    QTest::keyClick(view.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(toggles, 1);
}

TEST_F(VisiblePartTextViewTest, OnlyAWidthChangeRestylesOnceAfterTheLastChange)
{
    view->setResizeRestyleDelay(30);
    open(numberedLines(50));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isResizeRestylePending(); })); // the first show's width
    // The spy starts only once the restyle caused by showing has run, so that one is not counted.
    QSignalSpy restyled(view.get(), &VisiblePartTextView::visibleRestyled);
    view->resize(600, 300); // height only
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->isResizeRestylePending());
    for (int width : {580, 560, 540})
        view->resize(width, 300);
    // Three widths within the delay leave one restyle waiting, and none has run yet.
    EXPECT_TRUE(view->isResizeRestylePending());
    EXPECT_EQ(restyled.count(), 0);
    ASSERT_TRUE(restyled.wait(5000));
    EXPECT_EQ(restyled.count(), 1);
    EXPECT_FALSE(view->isResizeRestylePending());

    view->setText(QString());
    view->resize(500, 300);
    EXPECT_FALSE(view->isResizeRestylePending()); // an empty note is not restyled
}

TEST_F(VisiblePartTextViewTest, ALinkClickGoesThroughTheOpener)
{
    const QString text = QStringLiteral("Run [this](file:///usr/bin/xterm) now");
    open(text);
    std::vector<QUrl> opened;
    QStringList questions;
    // The first function opens a URL and the second answers a question; false means no.
    view->setLinkOpener(LinkOpener([&](const QUrl& url) { opened.push_back(url); return true; },
                                   [&](const QString& question) { questions << question; return false; }));
    // The search starts at the bracket and finds the "t" of "this" at position 5.
    const qsizetype inside = text.indexOf(u't', 4);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pointAt(inside));
    EXPECT_EQ(questions.size(), 1); // a local program is asked about first
    EXPECT_TRUE(opened.empty());    // and refused here

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pointAt(1));
    EXPECT_EQ(questions.size(), 1); // plain text opens nothing
    EXPECT_EQ(view->text(), text);
}

TEST_F(VisiblePartTextViewTest, ACheckboxClickLeavesTheTextAsItWas)
{
    const QString text = QStringLiteral("- [ ] task one\n- [x] task two");
    open(text);
    // Makes sure the box is really styled as a checkbox, or the clicks below would only hit plain
    // text.
    ASSERT_NE(view->styles().value<int>(2, AttributeKey::checkbox), nullptr);
    // Positions 3 and 18 lie between the brackets: the first line and its newline take 15
    // characters, and the second mark is 3 further on.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pointAt(3));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pointAt(18));
    EXPECT_EQ(view->text(), text);
    EXPECT_EQ(view->styles().text(), text);
}

} // namespace
