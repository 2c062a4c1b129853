/*
 * Plays mouse input on a painted editor and checks what the image pass drew, what the pointer hit
 * and what the text became. openEditor builds the note, renders and paints it; painting fills
 * imageRects, which the tests then aim at. Those rectangles are in content coordinates, and send
 * turns them into viewport positions before delivering an event. Clicks on images end in a
 * recording presenter, while handle drags and checkbox clicks end in text edits counted on the
 * undo stack. After a change of caret, size or text the view has to be painted again before its
 * rectangles are read.
 */
#include "../EditorTestFixture.h"
#include "../TestImages.h"

#include "MirelNotes/Editor/EditorHoverTracker.h"
#include "MirelNotes/Editor/Images/EditorImagePass.h"
#include "MirelNotes/Editor/EditorMouseHandler.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Ui/ImagePreviewPresenter.h"
#include "MirelNotes/Windows/ImagePreviewView.h"
#include "MirelNotes/Windows/ImagePreviewWindowController.h"
#include "MirelNotesCore/Markdown/EmojiData.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

namespace {

// Stands in for the preview window and keeps the arguments of each call, so a test can look at
// them without a window opening.
class RecordingPresenter : public ImagePreviewPresenter {
public:
    struct Call {
        QList<QUrl> urls;
        int index = -1;
        bool animated = false;
        std::function<void()> returnFocus;
    };
    void show(const QList<QUrl>& imageURLs, int currentIndex, bool animated, std::function<void()> returnFocus) override
    {
        // The callback is moved in rather than run, leaving the test to decide when the focus goes
        // back.
        calls.push_back({imageURLs, currentIndex, animated, std::move(returnFocus)});
    }
    std::vector<Call> calls;
};

class EditorImageMouseTest : public EditorFixture {
protected:
    EditorImageMouseTest()
        : EditorFixture(ImageLoader::Mode::synchronous)
    {
    }

    // The pictures are written before openEditor makes the store, so they are on disk when it
    // first looks. Two stills measure 600 by 300 and the GIF 120 by 80, which the expected sizes
    // below are worked out from.
    void SetUp() override
    {
        EditorFixture::SetUp();
        ImagePreviewPresenter::install(&presenter);
        vault.folder(QStringLiteral("Notes/_img"));
        writeFile(QStringLiteral("Notes/_img/wide.png"), TestImages::png({600, 300}, Qt::darkCyan));
        writeFile(QStringLiteral("Notes/_img/other.png"), TestImages::png({600, 300}, Qt::darkRed));
        writeFile(QStringLiteral("Notes/_img/anim.gif"), TestImages::animatedGif({120, 80}));
    }

    // Order matters: the file exists before the store is made, the URL and image roots are set
    // before the render that resolves embeds, and the paint comes last because it yields the
    // rectangles. The caret goes to the end so that an embed further up is not on its line and
    // stays undimmed.
    EditorTextView& openEditor(const QString& text, EditorOptions options = {})
    {
        writeFile(QStringLiteral("Notes/Ideas.md"), text.toUtf8());
        makeStore();
        NoteStoreTestAccess::open(*store, vault.url(QStringLiteral("Notes/Ideas.md")));
        MarkdownEditorView& editor = storeEditor(options);
        editor.setDocumentURL(vault.url(QStringLiteral("Notes/Ideas.md")));
        EditorTextView& view = *editor.textView();
        view.renderer().setImageRoots({vault.root()});
        view.fullRender();
        caret(view, view.text().size());
        paintNow(view);
        return view;
    }

    // Paints now, then once more after the render a newly seen size asks for.
    static void paintNow(EditorTextView& view)
    {
        view.viewport()->repaint();
        QCoreApplication::processEvents();
        view.viewport()->repaint();
    }

    // Subtracts the scroll offsets and rounds to whole pixels, the opposite of what is done to
    // positionRect results before they are passed to hover.
    static QPoint toViewport(EditorTextView& view, QPointF content)
    {
        return (content - QPointF(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value())).toPoint();
    }

    static void send(EditorTextView& view, QEvent::Type type, QPointF content, Qt::MouseButtons buttons)
    {
        const QPointF local = toViewport(view, content);
        // Qt reports no causing button for a move; the buttons held down travel separately in
        // buttons, which is what tells a drag from a hover.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, view.viewport()->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &event);
    }
    static void press(EditorTextView& view, QPointF at) { send(view, QEvent::MouseButtonPress, at, Qt::LeftButton); }
    static void dragTo(EditorTextView& view, QPointF at) { send(view, QEvent::MouseMove, at, Qt::LeftButton); }
    // By the time of the release the button is no longer held, hence no buttons in the state.
    static void release(EditorTextView& view, QPointF at) { send(view, QEvent::MouseButtonRelease, at, Qt::NoButton); }
    static void hover(EditorTextView& view, QPointF at) { send(view, QEvent::MouseMove, at, Qt::NoButton); }

    // Gives the rectangle of the checkbox with that index, counted from the top of the text, in
    // content coordinates.
    static QRectF checkboxGlyphs(EditorTextView& view, int index)
    {
        const std::vector<StyleStore::Run> runs =
            view.styles().enumerate(AttributeKey::checkbox, {0, view.text().size()});
        std::vector<TextRange> present;
        // The enumeration also yields runs without a value, the stretches between checkboxes,
        // which must not be counted.
        for (const StyleStore::Run& run : runs)
            if (run.value)
                present.push_back(run.range);
        // A fatal assertion cannot be used in a function that returns a value. This records the
        // failure, and at() then throws instead of reading past the end.
        EXPECT_GT(present.size(), size_t(index));
        return view.imagePass().glyphRect(present.at(index));
    }

    static Qt::CursorShape cursorShape(EditorTextView& view) { return view.viewport()->cursor().shape(); }

    QUrl imageURL(const QString& name) const { return vault.url(QStringLiteral("Notes/_img/") + name); }

    RecordingPresenter presenter;
};

// Each editor decodes into the loader it was made with: a second editor of
// the note, handed a loader of its own, fills that one and leaves the first
// editor's as it was.
TEST_F(EditorImageMouseTest, EachEditorDrawsWithTheLoaderItIsHanded)
{
    EditorTextView& first = openEditor(QStringLiteral("Title\n\n![[_img/wide.png|400]]\n\nend"));
    ASSERT_EQ(first.imagePass().imageRects().size(), 1u);
    const qint64 firstBytes = imageLoader.cachedBytes();
    EXPECT_GT(firstBytes, 0);

    // Declared before the editor that refers to it, so it is destroyed after that editor.
    ImageLoader own(ImageLoader::Mode::synchronous);
    // Built by hand because the fixture's helper would give it the shared loader. It has its own
    // text copy of the same note, and the steps of openEditor are repeated on it below.
    MarkdownEditorView second(*appState, {*prefs, own}, store->editingContent(), EditorOptions{});
    second.setDocumentURL(vault.url(QStringLiteral("Notes/Ideas.md")));
    EditorTextView& view = *second.textView();
    view.renderer().setImageRoots({vault.root()});
    second.resize(640, 480);
    second.show();
    // The window must be exposed first, or the paint that loads the picture might not happen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    view.fullRender();
    caret(view, view.text().size());
    paintNow(view);

    ASSERT_EQ(view.imagePass().imageRects().size(), 1u);
    EXPECT_GT(own.cachedBytes(), 0);
    // An unchanged byte count shows that the second editor's decoding went nowhere near the first
    // loader.
    EXPECT_EQ(imageLoader.cachedBytes(), firstBytes);
}

TEST_F(EditorImageMouseTest, AnEmbedIsDrawnAtItsWidthAndDimmedOnTheCaretsLine)
{
    EditorTextView& view = openEditor(QStringLiteral("Title\n\n![[_img/wide.png|400]]\n\nend"));
    ASSERT_EQ(view.imagePass().imageRects().size(), 1u);
    const DrawnImage drawn = view.imagePass().imageRects().front();
    // 600 by 300 scaled to a width of 400 keeps its proportions and gives a height of 200.
    EXPECT_EQ(drawn.rect.size(), QSizeF(400, 200));
    EXPECT_EQ(drawn.url, imageURL(QStringLiteral("wide.png")));
    EXPECT_EQ(view.text().mid(drawn.range.start, drawn.range.length()), QStringLiteral("![[_img/wide.png|400]]"));
    const qsizetype next = view.text().indexOf(QStringLiteral("end"));
    // positionRect is already in viewport coordinates while the drawn rectangle is in content
    // ones, so the latter is converted before they are compared.
    EXPECT_GE(view.geometry().positionRect(next).top(), toViewport(view, drawn.rect.bottomLeft()).y())
        << "the line makes room for the picture";
    ImagePassPlan plan = view.imagePass().planned();
    ASSERT_EQ(plan.pictures.size(), 1u);
    EXPECT_EQ(plan.pictures.front().opacity, 1.0) << "a caret at the text's end dims nothing";
    EXPECT_TRUE(plan.pictures.front().handle);

    // Three characters in is just behind the opening brackets, inside the embed. The render and
    // paint that follow are needed for the plan to take in the new caret line.
    caret(view, drawn.range.start + 3);
    view.fullRender();
    paintNow(view);
    plan = view.imagePass().planned();
    ASSERT_EQ(plan.pictures.size(), 1u);
    EXPECT_EQ(plan.pictures.front().opacity, EditorImagePass::dimmedOpacity);
    // The handle goes away while the line is being edited, so a click there places the caret
    // instead of starting a resize.
    EXPECT_FALSE(plan.pictures.front().handle);
    view.window()->grab().save(MirelTest::screenshotPath(QStringLiteral("EditorImageDimmedOnCaretLine")));
}

TEST_F(EditorImageMouseTest, ImagesAreNeverEnlargedAndKeepToTheColumn)
{
    // Both embeds ask for more than their picture has: 2000 against 600, and 400 against 120.
    EditorTextView& view = openEditor(QStringLiteral("![[_img/wide.png|2000]]\n\n![[_img/anim.gif|400]]\n\nend"));
    ASSERT_EQ(view.imagePass().imageRects().size(), 2u);
    EXPECT_EQ(view.imagePass().imageRects()[0].rect.width(), 600) << "natural width, not enlarged";
    EXPECT_EQ(view.imagePass().imageRects()[1].rect.size(), QSizeF(120, 80));

    editors.back()->resize(300, 480);
    paintNow(view);
    ASSERT_FALSE(view.imagePass().imageRects().empty());
    // Compared with the viewport and not with 300, since a scroll bar or frame can take part of
    // the editor's width.
    EXPECT_EQ(view.imagePass().imageRects()[0].rect.width(), view.viewport()->width()) << "held to the column";
}

TEST_F(EditorImageMouseTest, DraggingTheHandleRewritesTheEmbedOnce)
{
    // The embed carries a height as well, to see what becomes of it when the width is rewritten.
    EditorTextView& view = openEditor(QStringLiteral("![[_img/wide.png|300x200]]\n\nend"));
    ASSERT_EQ(view.imagePass().imageRects().size(), 1u);
    const QRectF rect = view.imagePass().imageRects().front().rect;
    EXPECT_EQ(rect.width(), 300);
    const TextSelection caretBefore = view.selection();
    const qsizetype steps = view.undoHandle().stack().count();
    // Five in from the corner lies well inside the 20 by 20 square in which the handle can be
    // grabbed.
    const QPointF start = rect.bottomRight() - QPointF(5, 5);

    press(view, start);
    ASSERT_TRUE(view.mouseHandler().resizeDrag());
    // The target without its size part, onto which the new width is written at the end.
    EXPECT_EQ(view.mouseHandler().resizeDrag()->baseName, QStringLiteral("_img/wide.png"));
    EXPECT_EQ(view.selection(), caretBefore) << "the press does not move the caret";
    dragTo(view, start + QPointF(10, 0));
    ASSERT_TRUE(view.imagePass().liveResize());
    EXPECT_EQ(view.imagePass().liveResize()->second, 304) << "310 / 16 rounds to 19 steps";
    dragTo(view, start + QPointF(25, 3));
    // 325 / 16 is 20.3, so the width snaps to 20 steps, 320. The three pixels of downward movement
    // play no part.
    EXPECT_EQ(view.imagePass().liveResize()->second, 320);
    paintNow(view);
    EXPECT_EQ(view.imagePass().imageRects().front().rect.width(), 320) << "drawn at the live width";
    release(view, start + QPointF(25, 3));

    // Text is written on release alone. The moves before it changed just the live width, which is
    // why a whole drag costs one undo step.
    EXPECT_EQ(view.text(), QStringLiteral("![[_img/wide.png|320]]\n\nend")) << "the height part is dropped";
    EXPECT_EQ(store->editingContent(), view.text());
    EXPECT_EQ(view.undoHandle().stack().count(), steps + 1);
    EXPECT_FALSE(view.mouseHandler().resizeDrag());
    EXPECT_FALSE(view.imagePass().liveResize());
    view.undo();
    EXPECT_EQ(view.text(), QStringLiteral("![[_img/wide.png|300x200]]\n\nend"));
}

TEST_F(EditorImageMouseTest, AReleaseOnTheStartWidthWritesNothing)
{
    EditorTextView& view = openEditor(QStringLiteral("![[_img/wide.png|400]]\n\nend"));
    ASSERT_EQ(view.imagePass().imageRects().size(), 1u);
    const QPointF start = view.imagePass().imageRects().front().rect.bottomRight() - QPointF(5, 5);
    const qsizetype steps = view.undoHandle().stack().count();
    press(view, start);
    // The drag first goes far enough to change the live width, so the test covers coming back and
    // not merely a hand that never moved.
    dragTo(view, start + QPointF(40, 0));
    // 403 / 16 rounds to 25 steps, which is 400, the width at the start. An unchanged width must
    // add no undo step.
    dragTo(view, start + QPointF(3, 0));
    release(view, start + QPointF(3, 0));
    EXPECT_EQ(view.text(), QStringLiteral("![[_img/wide.png|400]]\n\nend"));
    EXPECT_EQ(view.undoHandle().stack().count(), steps);
    EXPECT_FALSE(view.mouseHandler().resizeDrag());
}

TEST_F(EditorImageMouseTest, AReadOnlyViewStartsNoDragAndOpensThePreview)
{
    EditorOptions options;
    options.readOnly = true;
    EditorTextView& view = openEditor(QStringLiteral("![[_img/wide.png|400]]\n\nend"), options);
    ASSERT_EQ(view.imagePass().imageRects().size(), 1u);
    const QRectF rect = view.imagePass().imageRects().front().rect;
    // This is the spot that would grab the handle in an editable view. Here it counts as part of
    // the picture, so the click opens the preview.
    press(view, rect.bottomRight() - QPointF(5, 5));
    release(view, rect.bottomRight() - QPointF(5, 5));
    EXPECT_FALSE(view.mouseHandler().resizeDrag());
    ASSERT_EQ(presenter.calls.size(), 1u);
    EXPECT_EQ(presenter.calls.front().urls, QList<QUrl>{imageURL(QStringLiteral("wide.png"))});
}

TEST_F(EditorImageMouseTest, AClickOnAnImageOpensThePreviewWithEachImageOnce)
{
    EditorOptions options;
    options.animateGifs = false;
    // The first and third embeds show the same file, so three pictures are drawn but two files are
    // offered to the preview.
    EditorTextView& view = openEditor(QStringLiteral("![[_img/wide.png|100]]\n\n![[_img/other.png|100]]\n\n"
                                                     "![[_img/wide.png|100]]\n\nend"),
                                      options);
    ASSERT_EQ(view.imagePass().imageRects().size(), 3u);
    const TextSelection caretBefore = view.selection();
    press(view, view.imagePass().imageRects()[1].rect.center());
    release(view, view.imagePass().imageRects()[1].rect.center());
    ASSERT_EQ(presenter.calls.size(), 1u);
    const RecordingPresenter::Call& call = presenter.calls.front();
    // The files stand in the order of their first appearance, and the index points into this
    // shortened list, not into the pictures drawn.
    EXPECT_EQ(call.urls, (QList<QUrl>{imageURL(QStringLiteral("wide.png")), imageURL(QStringLiteral("other.png"))}));
    EXPECT_EQ(call.index, 1);
    EXPECT_FALSE(call.animated);
    // A click on a picture must not move the caret, as that would dim the embed and scroll or
    // re-render under the pointer.
    EXPECT_EQ(view.selection(), caretBefore);
    ASSERT_TRUE(call.returnFocus);
    call.returnFocus(); // the editor may be gone by then; here it is not
    // The press alone is enough to open the preview: no release follows, yet a new call with
    // another index has been recorded.
    press(view, view.imagePass().imageRects()[2].rect.center());
    EXPECT_EQ(presenter.calls.back().index, 0) << "the third shows the first's file";
}

TEST_F(EditorImageMouseTest, AClickOpensTheImagePreviewWindowAndEscapeComesBackToTheEditor)
{
    const std::shared_ptr<UserDefaults> standardDefaults = UserDefaults::standard(MirelTest::settings());
    // The real controller takes the recorder's place here, so the whole way from the click to the
    // window and back is run.
    ImagePreviewWindowController preview(*standardDefaults);
    ImagePreviewPresenter::install(&preview);
    EditorTextView& view = openEditor(QStringLiteral("![[_img/wide.png|100]]\n\n![[_img/other.png|100]]\n\nend"));
    press(view, view.imagePass().imageRects()[1].rect.center());
    release(view, view.imagePass().imageRects()[1].rect.center());
    // Lets pending events run so that the window is up before it is examined.
    QCoreApplication::processEvents();
    ASSERT_NE(preview.window(), nullptr);
    EXPECT_TRUE(preview.window()->isVisible());
    EXPECT_EQ(preview.window()->windowTitle(), QStringLiteral("other.png"));
    ASSERT_NE(preview.view(), nullptr);
    EXPECT_EQ(preview.view()->counterLabel()->text(), QStringLiteral("2 of 2"));
    // The preview holds the picture at its full 600 by 300, although the embed shows it 100 wide.
    EXPECT_EQ(preview.view()->image().size(), QSize(600, 300));
    // The key below goes to whichever widget has the focus, so the preview must have become the
    // active window first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.window()->isActiveWindow(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(preview.window()->isVisible());
    // The window system hands back the focus in its own time, so this waits instead of checking at
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.hasFocus(); })) << "the editor has the focus again";
    // The controller is local and goes away with this test, so the installed pointer is turned
    // back to the recorder.
    ImagePreviewPresenter::install(&presenter);
}

TEST_F(EditorImageMouseTest, ASingleClickTogglesACheckboxWithItsCascadeAsOneStep)
{
    EditorOptions options;
    options.parentCheckboxTracking = true;
    EditorTextView& view = openEditor(QStringLiteral("- [ ] parent\n  - [ ] child\n  - [-] other\nend"), options);
    caret(view, 3);
    // The caret ends up inside the last word, off the list, before the glyphs are measured and the
    // selection is noted for comparison.
    caret(view, view.text().size() - 1);
    view.fullRender();
    paintNow(view);
    const TextSelection caretBefore = view.selection();
    const qsizetype steps = view.undoHandle().stack().count();
    const QRectF box = checkboxGlyphs(view, 0);
    // Five to the right of the glyphs' left edge is inside the hit box, which is 19 wide and
    // begins two before that edge.
    const QPointF point(box.left() + 5, box.center().y());
    press(view, point);
    release(view, point);
    // The parent's new state runs down to both children, the empty one and the one marked with a
    // dash alike.
    EXPECT_EQ(view.text(), QStringLiteral("- [x] parent\n  - [x] child\n  - [x] other\nend"));
    // Three lines changed, but they must form one step, so that a single undo brings back the dash
    // as well.
    EXPECT_EQ(view.undoHandle().stack().count(), steps + 1);
    EXPECT_EQ(view.selection(), caretBefore);

    // The second press of a double click arrives as its own event: text selection.
    const QPointF local = toViewport(view, point);
    QMouseEvent twice(QEvent::MouseButtonDblClick, local, view.viewport()->mapToGlobal(local), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Sent directly, because a press event would toggle the box again and turn the three marks
    // back.
    QApplication::sendEvent(view.viewport(), &twice);
    release(view, point);
    EXPECT_EQ(view.text(), QStringLiteral("- [x] parent\n  - [x] child\n  - [x] other\nend"));

    view.undo();
    EXPECT_EQ(view.text(), QStringLiteral("- [ ] parent\n  - [ ] child\n  - [-] other\nend"));
}

TEST_F(EditorImageMouseTest, TheCheckboxHitBoxReachesTwoPointsOutTheLeftEdge)
{
    EditorTextView& view = openEditor(QStringLiteral("- [ ] task\n\nend"));
    const QRectF glyphs = checkboxGlyphs(view, 0);
    // The hit box is a fixed 19 by 19 square placed from the glyphs, so the glyphs' own width does
    // not decide how large the target is.
    const QRectF box = EditorMouseHandler::checkboxHitBox(glyphs);
    EXPECT_EQ(box.size(), QSizeF(19, 19));
    // The points at 1.5 and 3 before the edge lie on either side of the two-point reach.
    EXPECT_TRUE(view.mouseHandler().findCheckbox(QPointF(glyphs.left() - 1.5, box.center().y())));
    EXPECT_FALSE(view.mouseHandler().findCheckbox(QPointF(glyphs.left() - 3, box.center().y())));
    EXPECT_FALSE(view.mouseHandler().findCheckbox(QPointF(box.center().x(), box.bottom() + 1)));
}

TEST_F(EditorImageMouseTest, ThePointerWearsTheCursorOfWhatLiesUnderIt)
{
    EditorTextView& view =
        openEditor(QStringLiteral("![[_img/wide.png|400]]\n\n- [ ] task\n\nplain text here\n\nend"));
    ASSERT_EQ(view.imagePass().imageRects().size(), 1u);
    const QRectF rect = view.imagePass().imageRects().front().rect;
    const QRectF box = checkboxGlyphs(view, 0);
    // positionRect is relative to the viewport, so the scroll offsets are added to get the content
    // position that hover expects.
    const QPointF text = view.geometry().positionRect(view.text().indexOf(QStringLiteral("text here"))).center()
        + QPointF(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());

    // Four in from the corner is on the resize handle, which takes precedence over the picture it
    // lies on.
    hover(view, rect.bottomRight() - QPointF(4, 4));
    EXPECT_EQ(cursorShape(view), Qt::SizeFDiagCursor);
    hover(view, rect.center());
    EXPECT_EQ(cursorShape(view), Qt::BitmapCursor);
    // The image cursor is a drawn one, so its active point has to be given explicitly and is
    // checked here.
    EXPECT_EQ(view.viewport()->cursor().hotSpot(), QPoint(10, 12));
    EXPECT_EQ(view.imagePass().hoveredImage(), imageURL(QStringLiteral("wide.png")));
    EXPECT_FALSE(view.imagePass().hoveredGif()) << "a still image";
    hover(view, QPointF(box.left() + 5, box.center().y()));
    EXPECT_EQ(cursorShape(view), Qt::PointingHandCursor);
    EXPECT_TRUE(view.hoverTracker().cursorOverCheckbox());
    // Moving to something else must clear the hovered picture, or its badge would stay behind.
    EXPECT_FALSE(view.imagePass().hoveredImage());
    hover(view, text);
    EXPECT_EQ(cursorShape(view), Qt::IBeamCursor);
    EXPECT_FALSE(view.hoverTracker().cursorOverCheckbox());

    // The pointer goes back onto the picture first, so that leaving has a hovered image to clear.
    hover(view, rect.center());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view.viewport(), &leave);
    EXPECT_FALSE(view.imagePass().hoveredImage());
    EXPECT_FALSE(view.imagePass().hoveredGif());
}

TEST_F(EditorImageMouseTest, AReadOnlyViewMarksAHoveredGifButNoHoveredImage)
{
    EditorOptions options;
    options.readOnly = true;
    EditorTextView& view = openEditor(QStringLiteral("![[_img/anim.gif|400]]\n\nend"), options);
    ASSERT_EQ(view.imagePass().imageRects().size(), 1u);
    // No repaint is needed after the hover, as planned() works out what would be drawn from the
    // current hover state.
    hover(view, view.imagePass().imageRects().front().rect.center());
    EXPECT_EQ(view.imagePass().hoveredGif(), imageURL(QStringLiteral("anim.gif")));
    EXPECT_FALSE(view.imagePass().hoveredImage());
    EXPECT_EQ(cursorShape(view), Qt::BitmapCursor);
    const ImagePassPlan plan = view.imagePass().planned();
    ASSERT_EQ(plan.pictures.size(), 1u);
    // The play badge stays in a read-only view because playing a GIF does not change the note.
    EXPECT_TRUE(plan.pictures.front().playBadge);
    EXPECT_FALSE(plan.pictures.front().eyeBadge) << "no eye and no handle in a read-only view";
    EXPECT_FALSE(plan.pictures.front().handle);
}

TEST_F(EditorImageMouseTest, BadgesNeedRoomAndSitOnTheImagesCentre)
{
    // The diameter is 0.38 of the height in these cases: 42 gives 15.96 and no badge, 43 gives
    // 16.34 and is the first to get one.
    EXPECT_FALSE(EditorImagePass::badgeDiameter(QRectF(0, 0, 400, 42)));
    ASSERT_TRUE(EditorImagePass::badgeDiameter(QRectF(0, 0, 400, 43)));
    EXPECT_NEAR(*EditorImagePass::badgeDiameter(QRectF(0, 0, 400, 43)), 16.34, 1e-9);
    // 0.38 of 300 would be 114, so the upper bound of 44 applies.
    EXPECT_EQ(*EditorImagePass::badgeDiameter(QRectF(0, 0, 400, 300)), 44);
    const QPolygonF play = EditorImagePass::playTriangle(QRectF(0, 0, 200, 100), 40);
    EXPECT_NEAR(play.boundingRect().center().y(), 50, 1e-9);
    // The triangle is 0.36 of the badge's diameter wide: 0.36 * 40 = 14.4.
    EXPECT_NEAR(play.boundingRect().width(), 14.4, 1e-9);
    EXPECT_EQ(EditorImagePass::handleShape(QRectF(0, 0, 200, 100)).boundingRect(), QRectF(190, 90, 10, 10));
    // The area that can be grabbed has twice the side of the drawn handle and shares its bottom
    // right corner, so the handle is easier to hit than it looks.
    EXPECT_EQ(EditorImagePass::handleHitSquare(QRectF(0, 0, 200, 100)), QRectF(180, 80, 20, 20));
}

TEST_F(EditorImageMouseTest, AMissingImageGetsTheWarningMarkAndNoRect)
{
    EditorTextView& view = openEditor(QStringLiteral("![[_img/gone.png|400]]\n\nend"));
    // Without a rectangle there is nothing to hover, click or resize where the picture would have
    // been.
    EXPECT_TRUE(view.imagePass().imageRects().empty());
    const ImagePassPlan plan = view.imagePass().planned();
    ASSERT_EQ(plan.brokenMarks.size(), 1u);
    // The embed is 22 characters long, and the mark stands four to the right of its last glyph.
    const QRectF embed = view.imagePass().glyphRect({0, 22});
    EXPECT_NEAR(plan.brokenMarks.front().left(), embed.right() + 4, 1e-9);
}

// A picture that cannot be read is no blank line: its text shows with the
// warning mark, nothing is drawn in its place, and the line below keeps its
// own. Before, the text turned clear for a picture never drawn.
TEST_F(EditorImageMouseTest, APictureThatCannotBeReadShowsItsTextWithTheWarningMark)
{
    // The name promises a PNG but the contents are no image, so the failure comes from decoding
    // and not from a missing file.
    writeFile(QStringLiteral("Notes/_img/noise.png"), QByteArray(3000, 'Z'));
    // A genuine PNG of 400 million pixels: small on disk, but about 1.6 GB at four bytes a pixel
    // once decoded.
    writeFile(QStringLiteral("Notes/_img/huge.png"), TestImages::blankPng({20000, 20000}));
    const struct {
        const char* label;
        QString line;
    } cases[] = {
        {"bytes that are no picture, written as a link", QStringLiteral("![noise](_img/noise.png)")},
        {"bytes that are no picture, embedded", QStringLiteral("![[_img/noise.png]]")},
        {"20,000 by 20,000 pixels, written as a link", QStringLiteral("![huge](_img/huge.png)")},
        {"20,000 by 20,000 pixels, embedded", QStringLiteral("![[_img/huge.png]]")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EditorTextView& view = openEditor(c.line + QStringLiteral("\n\nbelow"));
        // A position in the middle falls within the picture's text in both notations, so one
        // lookup serves for all the cases.
        const qsizetype middle = c.line.size() / 2;
        // The loader fails on its own time; each paint looks for its verdict.
        const auto markedBroken = [&view, middle] {
            // Painting on each try is what makes the view take up a result that arrived since the
            // last one.
            paintNow(view);
            const bool* broken = view.styles().value<bool>(middle, AttributeKey::wikiImageBroken);
            // The lookup gives a null pointer as long as the attribute is not set, which counts as
            // not broken yet.
            return broken && *broken;
        };
        EXPECT_TRUE(QTest::qWaitFor(markedBroken, 5000));
        EXPECT_TRUE(view.imagePass().imageRects().empty()) << "nothing is drawn";
        // It is the wikiImage attribute that marks text as replaced by a picture, so it must be
        // absent here.
        EXPECT_EQ(view.styles().value<QUrl>(middle, AttributeKey::wikiImage), nullptr) << "the text is not cleared";
        const ImagePassPlan plan = view.imagePass().planned();
        ASSERT_EQ(plan.brokenMarks.size(), 1u);
        // The range covers the whole line, so the mark follows the last character of either
        // notation at the usual distance of four.
        EXPECT_NEAR(plan.brokenMarks.front().left(), view.imagePass().glyphRect({0, c.line.size()}).right() + 4, 1e-9);
        // The next pass makes a new store and a new editor, so this one is dropped first. The
        // reference view must not be used after this point.
        editors.clear();
    }
}

TEST_F(EditorImageMouseTest, ReplacedEmojiAreDrawnInAFontOfTheirSize)
{
    EditorTextView& view = openEditor(QStringLiteral("Party :tada: time\n\nend"));
    const ImagePassPlan plan = view.imagePass().planned();
    ASSERT_EQ(plan.emoji.size(), 1u);
    EXPECT_EQ(plan.emoji.front().text, EmojiData::emoji(QStringLiteral("tada")).value_or(QString()));
    const qsizetype at = view.text().indexOf(u':');
    const double* size = view.styles().value<double>(at, AttributeKey::emojiSize);
    ASSERT_TRUE(size);
    // Font pixel sizes are whole numbers, so the stored size is rounded, while the rectangle below
    // uses it unrounded.
    EXPECT_EQ(plan.emoji.front().font.pixelSize(), qRound(*size));
    EXPECT_NEAR(plan.emoji.front().rect.width(), *size * 1.2, 1e-9);
    // ":tada:" is six characters long. The emoji starts at the left edge of the shortcode it
    // covers, which remains in the text.
    EXPECT_NEAR(plan.emoji.front().rect.left(), view.imagePass().glyphRect({at, at + 6}).left(), 1e-9);

    caret(view, at + 2); // on its paragraph the shortcode shows instead
    // Moving the caret alone does not restyle the paragraph in this test; the render brings the
    // plan up to date.
    view.fullRender();
    EXPECT_TRUE(view.imagePass().planned().emoji.empty());
}

} // namespace
