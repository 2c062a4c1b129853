/*
 * Paints a note in the preview and checks the outcome at two levels: the shapes listed in the
 * view's last frame and the pixels of a grabbed image. open() styles and shows a text, paint()
 * repaints and stores the grab, items() picks shapes by pass and kind, and pixel() reads the
 * stored grab at a document point. A test can thus take a shape's box and colour and look for that
 * colour on screen. One table of measurements is also run over both the editor and the preview.
 * Shapes and pixels belong to the latest paint, so tests call paint() after changing the view.
 */
#include "../Renderer/RendererFixture.h"

#include "MirelNotes/Drawing/DrawingSettings.h"
#include "MirelNotes/Editor/EditorDrawing.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Preview/VisiblePartTextView.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Renderer/RenderPalette.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "Support/TestEnvironment.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QPainterPathStroker>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace {

// The order of the parts matters, since tests pick shapes by index: the typed callout comes before
// the plain quote, and the tasks run open, checked, partial. The table has four body rows so that
// two of them get a stripe.
const QString fixture = QStringLiteral(
    "# Heading\n\n"
    "> [!note] A callout\n> with a body line\n\n"
    "> a plain quote\n\n"
    "```cpp\nint main() { return 0; }\n```\n\n"
    "Some `inline code` here.\n\n"
    "---\n\n"
    "- first\n  - nested\n\n"
    "- [ ] open task\n- [x] done task\n- [-] partial task\n\n"
    "| Name | Value |\n|---|---|\n| a | 1 |\n| b | 2 |\n| c | 3 |\n| d | 4 |\n\n"
    "End.\n");

// The largest difference in any one colour channel, from 0 to 1, with alpha ignored. Colours (1,
// 0, 0) and (0.9, 0.02, 0) are 0.1 apart.
double distance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.redF() - b.redF()), std::abs(a.greenF() - b.greenF()), std::abs(a.blueF() - b.blueF())});
}

// What a translucent colour looks like on an opaque one, which is what a grabbed pixel shows.
// Black at alpha 0.08 over white gives 0.92 in each channel. The bottom colour's own alpha plays
// no part.
QColor over(const QColor& top, const QColor& bottom)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

class PreviewPainterTest : public RendererFixture {
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        // The table test counts stripes and lines, so all three settings are switched on instead
        // of relying on their defaults.
        prefs->setTableStripedRows(true);
        prefs->setShowTableColumnLines(true);
        prefs->setShowTableRowLines(true);
        view = std::make_unique<VisiblePartTextView>(TextViewServices{*prefs, imageLoader});
        view->resize(700, 1400);
        view->setInset(40, 24);
    }

    void open(const QString& text)
    {
        view->setText(text);
        view->renderer().render(*view);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        paint();
    }

    void paint()
    {
        // Repaints first and grabs afterwards, so the frame shows the view's present state. Any
        // change to the view needs another call, because pixel() reads this stored image and not
        // the screen.
        view->viewport()->repaint();
        frame = view->viewport()->grab().toImage();
    }

    QColor pixel(QPointF document) const
    {
        // Takes a point in document coordinates, the same ones the shapes use, and removes the
        // scroll offset before rounding to a pixel.
        return frame.pixelColor((document - QPointF(0, view->scrollOffset())).toPoint());
    }

    QColor background() const
    {
        // Made opaque, because a grabbed pixel is compared with it and blended colours are
        // computed over it.
        QColor color = QtStyleConversion::toQColor(palette(prefs->theme()).background);
        color.setAlphaF(1);
        return color;
    }

    std::vector<const DrawItem*> items(DrawPass pass, DrawItem::Kind kind) const
    {
        // The pointers lead to shapes of the view's last frame and are not owned here. Fetch them
        // again after each paint.
        std::vector<const DrawItem*> found;
        for (const DrawItem* item : view->lastFrame().of(pass))
            if (item->kind == kind)
                found.push_back(item);
        return found;
    }

    // A point well inside a fill and clear of every stroke and text of its pass.
    std::optional<QPointF> clearInside(const DrawItem& fill, DrawPass pass) const
    {
        QPainterPath blocked;
        QPainterPathStroker stroker;
        // Every stroke is widened to 2.5 whatever its real line width, which keeps sample points
        // away from its soft edges.
        stroker.setWidth(2.5);
        for (const DrawItem* item : view->lastFrame().of(pass)) {
            if (item->kind == DrawItem::Kind::stroke)
                blocked.addPath(stroker.createStroke(item->path));
            if (item->kind == DrawItem::Kind::text)
                blocked.addRect(item->rect.adjusted(-2, -2, 2, 2));
        }
        const QRectF box = fill.path.boundingRect();
        // Searches from the top row down and from right to left, and takes the first point that
        // fits. Starting 2 inside the box keeps clear of the fill's own edge.
        for (double y = box.top() + 2; y <= box.bottom() - 2; y += 1)
            for (double x = box.right() - 2; x >= box.left() + 2; x -= 1) {
                const QPointF p(x + 0.5, y + 0.5);
                // The whole 2 by 2 square must lie in the fill and touch nothing blocked. That
                // leaves 1 on each side of the point, more than the half pixel that rounding in
                // pixel() can move it.
                const QRectF area(p - QPointF(1, 1), QSizeF(2, 2));
                if (fill.path.contains(area) && !blocked.intersects(area))
                    return p;
            }
        // A fill that is covered or too small has no such point, and the caller skips it.
        return std::nullopt;
    }

    ImageLoader imageLoader;
    std::unique_ptr<VisiblePartTextView> view;
    QImage frame;
};

TEST_F(PreviewPainterTest, CheckboxesInEveryStyleAndColourMode)
{
    open(fixture);
    int sampled = 0;
    for (CheckboxColorMode mode : checkboxColorModeCases()) {
        for (CheckboxStyle style : checkboxStyleCases()) {
            // The style and colour mode are plain fields of the view that are read when it paints,
            // so a repaint is enough and the text is not rendered again.
            view->checkboxStyle = style;
            view->checkboxColorMode = mode;
            view->accentGroup = 3;
            paint();
            const auto fills = items(DrawPass::checkboxes, DrawItem::Kind::fill);
            ASSERT_FALSE(view->lastFrame().of(DrawPass::checkboxes).empty());
            for (const DrawItem* fill : fills) {
                if (fill->color.alphaF() < 0.05 || fill->path.boundingRect().width() < 6)
                    continue; // clear, or a dot too small to sample clear of its edge
                const std::optional<QPointF> inside = clearInside(*fill, DrawPass::checkboxes);
                if (!inside)
                    continue;
                ++sampled;
                // The expected pixel is the fill blended over the page, which holds for
                // translucent and opaque fills alike.
                EXPECT_LT(distance(pixel(*inside), over(fill->color, background())), 0.04)
                    << rawValue(style).toStdString() << " " << rawValue(mode).toStdString();
            }
            // Each box sits on its task's first line.
            const qsizetype open = view->text().indexOf(QStringLiteral("- [ ]"));
            const QRectF line = *view->segmentRect({open, open + 1});
            // Holds all the shapes of the pass in drawing order, not just the strokes. The first
            // belongs to the open task, the first box in the note, so it is compared with that
            // task's line.
            const auto strokes = view->lastFrame().of(DrawPass::checkboxes);
            ASSERT_FALSE(strokes.empty());
            EXPECT_LT(std::abs(strokes.front()->path.boundingRect().center().y() - line.center().y()), line.height());
        }
    }
    // Fills without a usable point are skipped above, so this makes sure that enough of them were
    // really compared.
    EXPECT_GT(sampled, 5);
}

TEST_F(PreviewPainterTest, TheSystemCheckboxIsDrawnByTheStyle)
{
    // Set before open(), so that the first render and paint already use it.
    prefs->setUseSystemCheckbox(true);
    open(fixture);
    const auto boxes = items(DrawPass::checkboxes, DrawItem::Kind::systemCheckbox);
    // One box for each of the three tasks, in text order, so index 1 is the checked one.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1]->state, CheckboxState::checked);
    int drawn = 0;
    // Walks along the middle row of the open box and counts pixels that differ from the page. The
    // two side edges alone are enough to pass.
    for (int x = int(boxes[0]->rect.left()); x < int(boxes[0]->rect.right()); ++x)
        drawn += distance(pixel({x + 0.5, boxes[0]->rect.center().y()}), background()) > 0.05;
    EXPECT_GT(drawn, 1);
    EXPECT_TRUE(items(DrawPass::checkboxes, DrawItem::Kind::fill).empty());
}

TEST_F(PreviewPainterTest, CalloutBandsBarsCodeBackgroundsAndBullets)
{
    open(fixture);
    EXPECT_TRUE(frame.save(MirelTest::screenshotPath(QStringLiteral("newer-preview-decorations"))));
    const auto callouts = items(DrawPass::calloutBackgrounds, DrawItem::Kind::fill);
    ASSERT_GE(callouts.size(), 4u); // band and bar of the callout and of the quote
    // Width tells the two shapes apart: a bar is narrow and can be sampled at its centre, where a
    // band would have text.
    for (const DrawItem* fill : callouts) {
        const QRectF box = fill->path.boundingRect();
        if (box.width() > 20) // a band: sampled at its right end, clear of the text
            EXPECT_LT(distance(pixel({box.right() - 3, box.center().y()}), over(fill->color, background())), 0.04);
        else
            EXPECT_LT(distance(pixel(box.center()), over(fill->color, background())), 0.06);
    }
    const auto code = items(DrawPass::codeBlockBackgrounds, DrawItem::Kind::fill);
    ASSERT_FALSE(code.empty());
    const QRectF codeBox = code.front()->path.boundingRect();
    // Sampled 4 in from the bottom right corner, away from the code, which starts at the left.
    EXPECT_LT(distance(pixel({codeBox.right() - 4, codeBox.bottom() - 4}), over(code.front()->color, background())),
              0.04);
    const qsizetype codeLine = view->text().indexOf(QStringLiteral("int main"));
    // The background must also sit behind its code, so the first character of the code line has to
    // fall inside the box.
    EXPECT_TRUE(codeBox.contains(view->segmentRect({codeLine, codeLine + 1})->center()));

    const auto bullets = items(DrawPass::bullets, DrawItem::Kind::text);
    ASSERT_GE(bullets.size(), 2u); // the list's two (task lines carry their own)
    EXPECT_GT(bullets[1]->rect.left(), bullets[0]->rect.left()); // the nested one is indented
    // Counts the pixels along the middle row of the first bullet that stand out from the page, to
    // show that the glyph reached the screen and not just the list.
    int inked = 0;
    for (double x = bullets[0]->rect.left(); x < bullets[0]->rect.right(); x += 1)
        inked += distance(pixel({x + 0.5, bullets[0]->rect.center().y()}), background()) > 0.2;
    EXPECT_GT(inked, 0);
}

// Where the ink in a box of the frame sits, top to bottom: the mean row of
// the pixels that differ from the background.
std::optional<double> inkCentre(const QImage& frame, const QRect& box, const QColor& background)
{
    double rows = 0;
    int inked = 0;
    // Cut to the frame, since the searched box may reach past its edges. A box wholly outside
    // leaves nothing to scan.
    const QRect clipped = box.intersected(frame.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (distance(frame.pixelColor(x, y), background) > 0.3) {
                // Counts a row at its middle: equal ink in rows 10 and 11 gives (10.5 + 11.5) / 2
                // = 11.
                rows += y + 0.5;
                ++inked;
            }
    // Without ink there is no mean. The empty result also avoids dividing by zero.
    return inked ? std::optional<double>(rows / inked) : std::nullopt;
}

// A bullet sits on its line as the text does: its ink is centred where the
// ink of a bullet character typed in the item's own text is, whatever the
// marker, the depth or the length of the item.
TEST_F(PreviewPainterTest, BulletsSitOnTheCentreOfTheirTextLine)
{
    // The typed bullet has spaces and letters on both sides, so it stays ordinary text and gives
    // the reference height for the drawn one.
    const QString typed = QStringLiteral("x \u2022 x");
    const std::vector<QString> texts{
        QStringLiteral("- %1\n").arg(typed),
        QStringLiteral("* %1\n").arg(typed),
        QStringLiteral("+ %1\n").arg(typed),
        QStringLiteral("- first\n  - %1\n").arg(typed),
        QStringLiteral("- first\n  - second\n    - %1\n").arg(typed),
        QStringLiteral("Some text.\n\n- %1 and a longer item that goes on and on so that it wraps onto a second "
                       "line and a third one in the preview's column, the first line keeping its bullet\n")
            .arg(typed),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        open(text);
        const auto bullets = items(DrawPass::bullets, DrawItem::Kind::text);
        ASSERT_FALSE(bullets.empty());
        // The last bullet is the one on the item with the typed character. In the nested texts the
        // earlier ones belong to parent items.
        const QRectF drawn = bullets.back()->rect.translated(0, -view->scrollOffset());
        const qsizetype at = text.lastIndexOf(QChar(0x2022));
        const std::optional<QRectF> character = view->segmentRect({at, at + 1});
        ASSERT_TRUE(character.has_value());
        const QRectF characterOnScreen = character->translated(0, -view->scrollOffset());
        // Both looked for over the whole room of the line and a little more.
        const double top = std::min(drawn.top(), characterOnScreen.top()) - 2;
        const double bottom = std::max(drawn.bottom(), characterOnScreen.bottom()) + 2;
        // Both boxes are searched over the same top and bottom and differ just in their left edge
        // and width. A bullet drawn too high or too low is therefore still found and measured, not
        // cut off.
        const auto inkOf = [&](const QRectF& box) {
            return inkCentre(frame, QRectF(box.left(), top, box.width(), bottom - top).toAlignedRect(), background());
        };
        const std::optional<double> drawnInk = inkOf(drawn);
        const std::optional<double> typedInk = inkOf(characterOnScreen);
        ASSERT_TRUE(drawnInk && typedInk);
        // Half a pixel is the most the two centres may differ.
        EXPECT_NEAR(*drawnInk, *typedInk, 0.5);
    }
    EXPECT_TRUE(frame.save(MirelTest::screenshotPath(QStringLiteral("newer-preview-bullets"))));
}

TEST_F(PreviewPainterTest, TableStripesAndLines)
{
    open(fixture);
    const auto stripes = items(DrawPass::tables, DrawItem::Kind::fill);
    // Rows a, b, c and d: the stripes fall on b and d.
    ASSERT_EQ(stripes.size(), 2u); // the second and fourth body rows
    for (const DrawItem* stripe : stripes) {
        const QRectF box = stripe->path.boundingRect();
        EXPECT_LT(distance(pixel({box.left() + 4, box.center().y()}), over(stripe->color, background())), 0.04);
    }
    const qsizetype bRow = view->text().indexOf(QStringLiteral("| b |"));
    // Ties the first stripe to its row: its middle must be within 1 of the middle of the line that
    // starts with b.
    EXPECT_NEAR(stripes[0]->path.boundingRect().center().y(), view->boundingRect({bRow, bRow + 1})->center().y(), 1);
    const auto lines = items(DrawPass::tables, DrawItem::Kind::stroke);
    ASSERT_GE(lines.size(), 5u); // border, header separator, a column line, row lines
    for (const DrawItem* line : lines) {
        const QRectF box = line->path.boundingRect();
        // A straight line has almost no extent in one direction, while the border spans the whole
        // table in both.
        if (box.width() > 1 && box.height() > 1)
            continue; // the border
        const QPointF middle = box.center();
        // The direction at right angles to the line: sideways for an upright line, downwards for a
        // level one.
        const QPointF across = box.width() <= 1 ? QPointF(1, 0) : QPointF(0, 1);
        double strongest = 0;
        // Rounding may put a thin line one pixel to either side, so three neighbouring pixels are
        // tried and the strongest counts. Each is compared with a pixel 4 away, beyond the line.
        for (int k = -1; k <= 1; ++k)
            strongest = std::max(strongest, distance(pixel(middle + k * across), pixel(middle + 4 * across)));
        // The lines are faint: 0.008 is just over 2 of 255 levels, so a difference of 3 levels is
        // enough.
        EXPECT_GT(strongest, 0.008) << middle.x() << "," << middle.y();
    }
}

// The shapes of one host's last paint with what they are measured against.
struct HostFrame {
    // A reference to the host's own list, so the host must outlive this and must not repaint while
    // it is in use.
    const DrawList& shapes;
    double inset;
    double blockWidth;
    DrawingSettings settings;

    std::vector<const DrawItem*> of(DrawPass pass) const { return shapes.of(pass); }
    // at() throws if a shape is missing, so a shorter list ends in a failed test and not in a read
    // past the end.
    QRectF box(DrawPass pass, size_t index) const { return of(pass).at(index)->path.boundingRect(); }
    // Whether the path fills its bounding box's top-left corner (a square corner).
    bool squareCorner(DrawPass pass, size_t index) const
    {
        const DrawItem* item = of(pass).at(index);
        // Probes 0.2 inside the corner. With a corner radius of 3 that point is 2.8 × 1.414, about
        // 3.96, from the centre of the arc and so outside the path, while a square corner contains
        // it.
        return item->path.contains(item->path.boundingRect().topLeft() + QPointF(0.2, 0.2));
    }
    const DrawItem* firstStroke(DrawPass pass, Qt::PenJoinStyle join) const
    {
        // The join style is how the tick is told from the other checkbox strokes. The result is
        // null when no stroke has that join.
        for (const DrawItem* item : of(pass))
            if (item->kind == DrawItem::Kind::stroke && item->join == join)
                return item;
        return nullptr;
    }
};

// One measurement with the value expected from each host. Yes or no questions are returned as 1 or
// 0, so a single numeric comparison serves every row.
struct LookRow {
    const char* what;
    std::function<double(const HostFrame&)> measure;
    double editor;
    double preview;
};

// The numbers in which the preview's decorations differ from the editor's,
// read from the shapes each host drew for the same note. Callout shapes come
// in order typed band, typed bar, plain band, plain bar; checkbox shapes in
// order open, checked, partial.
std::vector<LookRow> lookRows()
{
    using P = DrawPass;
    const auto alpha = [](P pass, size_t i) {
        // The pass and index are captured by value, because the function returned here is called
        // long after the parameters are gone.
        return [=](const HostFrame& f) { return double(f.of(pass).at(i)->color.alphaF()); };
    };
    // Binding the member to a reference keeps the temporary alive to the end of this function, and
    // the row below copies the number.
    const auto& editorDash = CheckboxMarks().dashLength;
    return {
        {"typed band alpha", alpha(P::calloutBackgrounds, 0), 0.08, 0.08},
        {"typed bar alpha", alpha(P::calloutBackgrounds, 1), 0.8, 0.6},
        {"plain band alpha", alpha(P::calloutBackgrounds, 2), 0.08, 0.06},
        {"plain bar alpha", alpha(P::calloutBackgrounds, 3), 0.8, 0.6},
        {"bar left of the column", [](const HostFrame& f) { return f.box(P::calloutBackgrounds, 1).left() - f.inset; },
         0, 2},
        {"band corner square", [](const HostFrame& f) { return double(f.squareCorner(P::calloutBackgrounds, 0)); }, 0,
         1},
        {"bar corner square", [](const HostFrame& f) { return double(f.squareCorner(P::calloutBackgrounds, 1)); }, 0,
         1},
        {"callout icon side", [](const HostFrame& f) { return f.of(P::calloutIcons).at(0)->rect.width(); }, 15, 14},
        {"callout icon left", [](const HostFrame& f) { return f.of(P::calloutIcons).at(0)->rect.left() - f.inset; },
         6, 8},
        {"code background shapes (header band)", [](const HostFrame& f) { return double(f.of(P::codeBlockBackgrounds).size()); },
         3, 1},
        {"code background alpha share",
         [](const HostFrame& f) {
             // A share of the configured alpha and not the alpha itself, so the row holds whatever
             // strength the setting has: the editor uses it whole and the preview half of it.
             return f.of(P::codeBlockBackgrounds).at(0)->color.alphaF() / f.settings.cFenceCodeBg.alphaF();
         },
         1, 0.5},
        {"code background corner square", [](const HostFrame& f) { return double(f.squareCorner(P::codeBlockBackgrounds, 0)); },
         1, 0},
        {"label in the fixed font",
         [](const HostFrame& f) {
             return double(f.of(P::languageLabels).at(0)->font.family() ==
                           QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
         },
         1, 0},
        {"label in the dim colour",
         [](const HostFrame& f) { return double(f.of(P::languageLabels).at(0)->color == f.settings.dim); }, 0, 1},
        {"rule inset", [](const HostFrame& f) { return f.box(P::rules, 0).left() - f.inset; }, 16, 8},
        {"rule end inset", [](const HostFrame& f) { return f.inset + f.blockWidth - f.box(P::rules, 0).right(); }, 16, 8},
        {"checkbox shapes", [](const HostFrame& f) { return double(f.of(P::checkboxes).size()); }, 6, 5},
        {"open box outline", [](const HostFrame& f) { return f.box(P::checkboxes, 0).width(); }, 13.5, 13},
        {"open box border width", [](const HostFrame& f) { return f.of(P::checkboxes).at(0)->lineWidth; }, 1.5, 1},
        {"open box in the dim colour",
         [](const HostFrame& f) { return double(f.of(P::checkboxes).at(0)->color == f.settings.dim); }, 0, 1},
        {"checked fill alpha", alpha(P::checkboxes, 1), 0.13, 1},
        {"tick width", [](const HostFrame& f) { return f.firstStroke(P::checkboxes, Qt::RoundJoin)->lineWidth; }, 1.75,
         1.5},
        {"tick span", [](const HostFrame& f) { return f.firstStroke(P::checkboxes, Qt::RoundJoin)->path.boundingRect().width(); },
         8, 8.5},
        {"white tick",
         [](const HostFrame& f) { return double(f.firstStroke(P::checkboxes, Qt::RoundJoin)->color == QColor(Qt::white)); },
         0, 1},
        {"dash length", [](const HostFrame& f) { return f.of(P::checkboxes).back()->path.boundingRect().width(); },
         editorDash, 7},
        {"partial box fill alpha",
         [](const HostFrame& f) {
             // The partial task comes last and its dash is the very last shape, so the shape
             // before the dash belongs to the same box. If that is an outline and not a fill, the
             // alpha counts as 0.
             const auto shapes = f.of(P::checkboxes);
             const DrawItem* beforeDash = shapes.at(shapes.size() - 2);
             return beforeDash->kind == DrawItem::Kind::fill ? double(beforeDash->color.alphaF()) : 0.0;
         },
         0, 0.5},
    };
}

TEST_F(PreviewPainterTest, ThePreviewDrawsItsOwnNumbersWhereTheEditorDrawsOthers)
{
    open(fixture);
    EditorOptions options;
    options.editorMargin = 20; // the same 40-point inset as the preview
    options.editorVerticalInset = 24;
    AppState appState;
    EditorTextView editor(appState, TextViewServices{*prefs, imageLoader}, options);
    editor.resize(700, 1400);
    editor.loadText(fixture);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // The caret goes to the start and the view to the top before the grab, so the editor is
    // compared in a known state.
    editor.setSelection(TextSelection::caret(0));
    editor.fullRender();
    editor.verticalScrollBar()->setValue(0);
    const QImage editorFrame = editor.viewport()->grab().toImage();
    EXPECT_TRUE(editorFrame.save(MirelTest::screenshotPath(QStringLiteral("newer-preview-editor-look"))));
    EXPECT_TRUE(frame.save(MirelTest::screenshotPath(QStringLiteral("newer-preview-preview-look"))));

    const DrawingSettings settings = DrawingSettings::read(*prefs, std::nullopt);
    // The block width is the viewport less the 40 inset on both sides: a viewport 700 wide leaves
    // 620.
    const HostFrame editorHost{editor.drawing().lastFrame(), 40, editor.viewport()->width() - 80.0, settings};
    const HostFrame previewHost{view->lastFrame(), 40, view->viewport()->width() - 80.0, settings};
    for (const LookRow& row : lookRows()) {
        EXPECT_NEAR(row.measure(editorHost), row.editor, 1e-3) << "editor: " << row.what;
        EXPECT_NEAR(row.measure(previewHost), row.preview, 1e-3) << "preview: " << row.what;
    }

    // An untyped quote: the editor's accent, the preview's theme quote colour.
    QColor quote = QtStyleConversion::toQColor(palette(prefs->theme()).quote);
    quote.setAlphaF(1);
    // Index 2 is the plain quote's band. It is translucent, so rgb() is compared, which leaves the
    // alpha out.
    EXPECT_EQ(view->lastFrame().of(DrawPass::calloutBackgrounds).at(2)->color.rgb(), quote.rgb());
    EXPECT_EQ(editor.drawing().lastFrame().of(DrawPass::calloutBackgrounds).at(2)->color.rgb(), settings.gutterAccent.rgb());

    // On screen, the checked box: the editor's faint fill, the preview's full colour.
    const DrawItem* editorFill = editor.drawing().lastFrame().of(DrawPass::checkboxes).at(1);
    const DrawItem* previewFill = view->lastFrame().of(DrawPass::checkboxes).at(1);
    const QPointF corner(3, 12); // inside both outlines, clear of both ticks
    // Each fill's corner is first moved out by its host's own amount, so the shared offset starts
    // from comparable places. For a fill at (40, 100) the editor is read at (42.25, 111.25) and
    // the preview at (42, 111).
    const QPointF editorPoint = editorFill->path.boundingRect().topLeft() - QPointF(0.75, 0.75) + corner;
    const QPointF previewPoint = previewFill->path.boundingRect().topLeft() - QPointF(1, 1) + corner;
    const QColor editorPixel = editorFrame.pixelColor(
        (editorPoint - QPointF(0, editor.verticalScrollBar()->value())).toPoint());
    // The editor's page colour is its host's; read it right of the text.
    const QColor editorPage = editorFrame.pixelColor(editorFrame.width() - 4, int(editorPoint.y()));
    EXPECT_LT(distance(editorPixel, over(editorFill->color, editorPage)), 0.05);
    EXPECT_LT(distance(pixel(previewPoint), settings.foreground), 0.05);
    // Guards against colours so close that the check above would pass with either fill.
    EXPECT_GT(distance(pixel(previewPoint), over(editorFill->color, background())), 0.3)
        << "the editor's fill would have shown otherwise";

    // The preview's language label sits 4 below its fence line's top.
    const qsizetype fence = view->text().indexOf(QStringLiteral("```cpp"));
    // The range of 6 characters covers the three backticks and the language name, so the box
    // measured is that of the fence line.
    EXPECT_NEAR(view->lastFrame().of(DrawPass::languageLabels).at(0)->rect.top(),
                view->boundingRect({fence, fence + 6})->top() + 4, 1e-6);
}

// Each row's line is as tall as its cell text and the cell's insets, so no
// cell's first line is cut, with the table font smaller or larger than the body.
TEST_F(PreviewPainterTest, CellTextFitsItsRowLine)
{
    // The letters g, j, p and q reach below the baseline, so a row that is too low would cut them
    // visibly.
    const QString note = QStringLiteral("intro\n\n| Heading gjpq | Typed |\n|---|---|\n| apples gjpq | **bold** `code` |\n"
                                        "| pears | 12 |\n\ntext\n");
    for (const double tableSize : {12.0, 20.0}) {
        // Set before open(), which lays the table out with the new size.
        prefs->setTableFontSize(tableSize);
        open(note);
        if (tableSize == 20.0) {
            EXPECT_TRUE(frame.copy(0, 0, 500, 260).save(MirelTest::screenshotPath(QStringLiteral("newer-preview-grid-table-rows"))));
        }
        const auto cells = items(DrawPass::tables, DrawItem::Kind::layout);
        // Two columns in a header and two body rows make six cells. The dashes between them give
        // none.
        ASSERT_EQ(cells.size(), 6u);
        for (const DrawItem* cell : cells) {
            ASSERT_TRUE(cell->layout && cell->layout->lineCount() > 0);
            // The clip is the room a cell may draw in, so a first line no taller than it is not
            // cut. The 0.01 allows for rounding in the sums.
            EXPECT_LE(cell->layout->lineAt(0).height(), cell->clip.height() + 0.01)
                << qPrintable(cell->text) << " at table size " << tableSize;
        }
        const qsizetype apples = view->text().indexOf(QStringLiteral("| apples"));
        const QFontMetricsF table(QtStyleConversion::toQFont(RenderPalette(*prefs, std::nullopt).tableFont()));
        EXPECT_GE(view->boundingRect({apples, apples + 1})->height(), table.height() + 6);
        // The descenders of the first body row show: ink in the cell's lowest text pixels.
        const DrawItem* applesCell = cells[2];
        const QTextLine line = applesCell->layout->lineAt(0);
        // The cell's origin, the line's place in its layout and the ascent add up to the baseline
        // in document coordinates.
        const double baseline = applesCell->origin.y() + line.y() + line.ascent();
        int inked = 0;
        // Walks along a row 0.6 of the descent below the baseline, for example 3 below it when the
        // descent is 5. Letters without a descender leave no ink there.
        for (double x = applesCell->clip.left(); x < applesCell->clip.left() + line.naturalTextWidth(); x += 1)
            inked += distance(pixel({x + 0.5, baseline + line.descent() * 0.6}), background()) > 0.15;
        EXPECT_GT(inked, 2) << "the descenders of g, j, p and q below the baseline";
    }
}

TEST_F(PreviewPainterTest, RawModeDrawsOnlyTheBackgroundAndTheText)
{
    open(fixture);
    const auto callouts = items(DrawPass::calloutBackgrounds, DrawItem::Kind::fill);
    ASSERT_FALSE(callouts.empty());
    // The box is copied out before the mode changes, because the shapes it came from belong to the
    // earlier paint.
    const QRectF band = callouts.front()->path.boundingRect();
    view->previewRawMode = true;
    view->renderer().setRawMode(true);
    view->rerender();
    paint();
    // Not one shape is left in any pass, so the text seen below does not come from the decoration
    // list.
    EXPECT_EQ(view->lastFrame().size(), 0u);
    // Where the band's right end was, clear of the text, the plain page must now show.
    EXPECT_LT(distance(pixel({band.right() - 3, band.center().y()}), background()), 0.01);
    int inked = 0; // the source text itself is drawn
    // Starts at the left inset of 40 and crosses the middle of the first line, where the heading's
    // source is written out.
    for (int x = 40; x < 200; ++x)
        inked += distance(pixel({x + 0.5, view->segmentRect({0, 1})->center().y()}), background()) > 0.2;
    EXPECT_GT(inked, 5);
}

} // namespace
