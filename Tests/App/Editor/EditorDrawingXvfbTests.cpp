// What the user sees of the editor's decorations, in real X11 windows:
// screenshots of the fixture note in each mode and of every checkbox look,
// with checks of the painted pixels where a colour is the point.
#include "DrawingTestFixture.h"

#include "MirelNotes/Drawing/CheckboxVisual.h"
#include "MirelNotes/Drawing/ListMarkPainter.h"
#include "MirelNotesCore/Settings/PreferenceEnums.h"
#include "Support/XvfbApp.h"

#include <QImage>

namespace {

class EditorDrawingOnX11 : public DrawingFixtureOn<XvfbAppTest> {
protected:
    // Samples the painted picture at a point given in document coordinates. The scroll offsets are
    // subtracted to get viewport coordinates, then the result is multiplied by the pixmap's device
    // pixel ratio, because the image is indexed in physical pixels: at ratio 2, viewport point
    // (10, 5) reads pixel (20, 10). The point must lie inside the visible part of the view, or
    // there is no pixel to read.
    static QColor pixelAt(const QPixmap& picture, const EditorTextView& view, QPointF documentPoint)
    {
        const QPointF viewport = documentPoint - QPointF(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
        const QImage image = picture.toImage();
        const qreal ratio = picture.devicePixelRatio();
        return image.pixelColor((viewport * ratio).toPoint());
    }
};

TEST_F(EditorDrawingOnX11, TheFixtureInEditReadOnlyAndRawMode)
{
    if (!serverReady())
        return;
    prefs->setShowTableRowLines(true);
    prefs->setShowTableColumnLines(true);
    EditorOptions options = editing();
    options.lineNumbersInEdit = options.lineNumbersInReadOnly = options.lineNumbersInRaw = true;
    options.showWhitespaceInEdit = options.showWhitespaceInReadOnly = options.showWhitespaceInRaw = true;
    EditorTextView& edit = makeView(fixtureNote(), options, QSize(640, 1000));
    QPixmap picture;
    // paint returns a reference, so the checks on this frame are finished before the same view is
    // painted again for raw mode further down.
    const DrawList& editFrame = paint(edit, &picture);
    save(picture, QStringLiteral("EditorDrawing-edit"));
    EXPECT_FALSE(editFrame.of(DrawPass::calloutIcons).empty());
    EXPECT_FALSE(editFrame.of(DrawPass::tables).empty());
    EXPECT_FALSE(editFrame.of(DrawPass::whitespace).empty());
    // Expects one number per newline: a note of "a\nb\n" would count two, with none for the empty
    // line after the last newline.
    EXPECT_EQ(editFrame.of(DrawPass::lineNumbers).size(), size_t(fixtureNote().count(u'\n')));

    // The callout's tinted box shows under its text.
    const std::vector<const DrawItem*> boxes = editFrame.of(DrawPass::calloutBackgrounds);
    // A fatal check, because boxes[0] is dereferenced on the next line.
    ASSERT_FALSE(boxes.empty());
    // Samples 6 to the left of and 3 above the box's bottom right corner, which keeps the point
    // inside the tint and away from the start of the text.
    const QColor boxPixel = pixelAt(picture, edit, boxes[0]->path.boundingRect().bottomRight() - QPointF(6, 3));
    // The pixel near the picture's bottom right corner serves as the untinted reference, so the
    // check needs no fixed colour and holds for whatever background the theme gives.
    EXPECT_NE(boxPixel.rgb(), picture.toImage().pixelColor(picture.width() - 2, picture.height() - 2).rgb())
        << "the callout box is tinted";

    EditorOptions readOnly = options;
    readOnly.readOnly = true;
    EditorTextView& shown = makeView(fixtureNote(), readOnly, QSize(640, 1000));
    const DrawList& readOnlyFrame = paint(shown, &picture);
    save(picture, QStringLiteral("EditorDrawing-read-only"));
    EXPECT_TRUE(readOnlyFrame.of(DrawPass::gutterStripes).empty());
    EXPECT_FALSE(readOnlyFrame.of(DrawPass::checkboxes).empty());

    // Raw mode is tried on the first view, which was painted in edit mode before. The full render
    // comes after the switch so that the next frame is built from the raw state and not from the
    // earlier decorations.
    edit.renderer().setRawMode(true);
    edit.fullRender();
    const DrawList& rawFrame = paint(edit, &picture);
    save(picture, QStringLiteral("EditorDrawing-raw"));
    // Raw mode must drop the decorations that replace or tint Markdown, while the gutter and the
    // whitespace marks remain.
    EXPECT_TRUE(rawFrame.of(DrawPass::calloutBackgrounds).empty());
    EXPECT_TRUE(rawFrame.of(DrawPass::checkboxes).empty());
    EXPECT_FALSE(rawFrame.of(DrawPass::gutterStripes).empty());
    EXPECT_FALSE(rawFrame.of(DrawPass::whitespace).empty());
}

TEST_F(EditorDrawingOnX11, EveryCheckboxStyleInEachColourModeAndTheSystemCheckbox)
{
    if (!serverReady())
        return;
    const QString note = QStringLiteral("Tasks\n\n- [ ] open\n- [x] done\n- [-] partial\n");
    EditorOptions options = editing();
    options.gutterAccentColor = QColor(250, 200, 40); // a light accent: the inverse tick is black
    for (const CheckboxColorMode mode : checkboxColorModeCases()) {
        for (const CheckboxStyle style : checkboxStyleCases()) {
            prefs->setCheckboxColorMode(mode);
            prefs->setCheckboxStyle(style);
            // The preferences are set before the view is made, so each combination starts from a
            // new view and nothing painted for the previous style can leak into the picture.
            EditorTextView& view = makeView(note, options, QSize(260, 150));
            QPixmap picture;
            const DrawList& frame = paint(view, &picture);
            save(picture, QStringLiteral("EditorDrawing-checkbox-%1-%2").arg(rawValue(mode), rawValue(style)));
            const std::vector<const DrawItem*> shapes = frame.of(DrawPass::checkboxes);
            // Three tasks but at least four shapes: besides the boxes there must be at least one
            // mark drawn in them. It also guards the access to shapes[1] below.
            ASSERT_GE(shapes.size(), 4u);
            if (mode == CheckboxColorMode::inverse && style != CheckboxStyle::circleDot) {
                // The checked box is filled with the accent: a pixel inside it, off the tick.
                const QRectF r = shapes[1]->path.boundingRect();
                // Index 1 is the box of the second task, "done", since the open task before it
                // adds a single shape. The point is centred across the box and 2.5 below its top
                // edge. The tolerance of 12 accepts red from 238 up and green from 188 to 212,
                // which leaves room for blending at the edges.
                const QColor inside = pixelAt(picture, view, QPointF(r.center().x(), r.top() + 2.5));
                EXPECT_NEAR(inside.red(), 250, 12) << qPrintable(rawValue(style));
                EXPECT_NEAR(inside.green(), 200, 12) << qPrintable(rawValue(style));
            }
            // Destroys the view of this round, so neither view nor the shapes taken from its frame
            // may be used after this.
            views.clear();
        }
    }
    // The colour mode and style keep the last values of the loops; from here the system checkbox
    // takes over from them.
    prefs->setUseSystemCheckbox(true);
    EditorTextView& view = makeView(note, options, QSize(260, 150));
    QPixmap picture;
    const std::vector<const DrawItem*> boxes = paint(view, &picture).of(DrawPass::checkboxes);
    save(picture, QStringLiteral("EditorDrawing-checkbox-system"));
    // The system look yields exactly one item per task, with its place in rect instead of a path,
    // so index 2 is the partial task.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2]->state, CheckboxState::indeterminate);
    const QImage image = picture.toImage();
    const QColor background = image.pixelColor(image.width() - 3, image.height() - 3);
    const QRectF box = boxes[0]->rect;
    int painted = 0;
    // Walks the box in steps of one, starting half a unit in to hit the middle of each cell; a 16
    // by 16 box gives 256 samples. Only a count of pixels that differ from the background is
    // checked, because the exact look belongs to the platform style.
    for (double y = box.top() + 0.5; y < box.bottom(); y += 1) {
        for (double x = box.left() + 0.5; x < box.right(); x += 1)
            painted += pixelAt(picture, view, QPointF(x, y)) != background ? 1 : 0;
    }
    EXPECT_GT(painted, 10) << "the style drew its indicator";
}

} // namespace
