// The drawing pipeline on real editor views: which passes a paint runs in
// each mode, and where the gutter's numbers, the caret bar and the pencil sit.
#include "DrawingTestFixture.h"
#include "PictureFolder.h"
#include "Support/App/ImageDifference.h"
#include "Support/TestEnvironment.h"

#include "MirelNotes/Drawing/CaretLinePainter.h"
#include "MirelNotes/Drawing/DrawingSettings.h"
#include "MirelNotes/Editor/Images/EditorImagePass.h"

#include <QLabel>
#include <QUuid>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTextCursor>

#include <functional>
#include <ostream>

namespace {

// Collects the regions the viewport is asked to paint.
class PaintRegionRecorder : public QObject {
public:
    // The recorder keeps a reference, not a copy, so the caller's region must be declared first
    // and outlive it. The caller reads the growing union straight from its own variable.
    explicit PaintRegionRecorder(QRegion& painted)
        : m_painted(painted)
    {
    }

protected:
    // Regions are added up over every paint event, so a rectangle covered piecemeal by several
    // paints still counts as covered. Returning false lets the event go on to the viewport, which
    // then paints as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QRegion& m_painted;
};

// The tests read the recorded draw items more often than pixels. Line numbers and caret bars are
// compared in document coordinates, so a test that needs a viewport position subtracts the
// vertical scroll value first.
class EditorDrawingTest : public DrawingFixture {
protected:
    // Keeps the order in which the numbers were drawn and any repeats, so comparing the result
    // with a list also catches a paragraph numbered twice or out of turn.
    std::vector<QString> numbers(const DrawList& frame) const
    {
        std::vector<QString> found;
        for (const DrawItem* item : frame.of(DrawPass::lineNumbers))
            found.push_back(item->text);
        return found;
    }

    // The gutter's pencil: the one label on the viewport, once made.
    static const QLabel* pencilOf(const EditorTextView& view)
    {
        // Until the view has made the label the list is empty and the result is null, so tests
        // call setIsOnLine1(true) first and assert the pointer before using it.
        const QList<QLabel*> labels = view.viewport()->findChildren<QLabel*>();
        return labels.isEmpty() ? nullptr : labels.back();
    }

    // It holds no line break, so it stays one paragraph however often it wraps, even when
    // repeated. Tests also add its size to text offsets, so they follow if its wording changes.
    const QString longParagraph = QStringLiteral("This paragraph is long enough to wrap onto several visual lines "
                                                 "in a narrow editor, and it keeps going for a while longer still.");
};

TEST_F(EditorDrawingTest, OneNumberPerParagraphAtItsFirstLineAndNoneForTheEmptyLastLine)
{
    EditorOptions options = editing();
    options.lineNumbersInEdit = true;
    // This makes five paragraphs: "first", the long one, an empty one, "last", and the empty one
    // opened by the final break. The inner empty paragraph gets its number 3; the last one gets
    // none.
    const QString text = QStringLiteral("first\n") + longParagraph + QStringLiteral("\n\nlast\n");
    EditorTextView& view = makeView(text, options, QSize(300, 400));
    // Position 6 is the start of the long paragraph. If it fitted on one line, the test could not
    // tell a number per paragraph from a number per visual line.
    ASSERT_GE(view.document()->findBlock(6).layout()->lineCount(), 3) << "the fixture paragraph must wrap";
    const DrawList& frame = paint(view);
    EXPECT_EQ(numbers(frame), (std::vector<QString>{"1", "2", "3", "4"}));
    const std::vector<const DrawItem*> items = frame.of(DrawPass::lineNumbers);
    ASSERT_EQ(items.size(), 4u);
    // Start offsets of the four numbered paragraphs: "first" and its break fill 0 to 5, so the
    // long one starts at 6. One past its end comes its break, then the empty paragraph, whose own
    // break puts "last" one further.
    const qsizetype starts[] = {0, 6, 6 + longParagraph.size() + 1, 6 + longParagraph.size() + 2};
    for (size_t i = 0; i < 4; ++i) {
        const QRectF line = firstLineOfBlock(view, starts[i]);
        // A text item's origin is its baseline, so the expected y is the top of the first visual
        // line plus that line's ascent, which puts the number level with the paragraph's text.
        const double baseline = line.top() + firstTextLine(view, starts[i]).ascent();
        EXPECT_DOUBLE_EQ(items[i]->origin.y(), baseline) << i;
        EXPECT_NEAR(items[i]->rect.right(), 40 - 5, 0.01) << "right-aligned 5 px inside the gutter";
    }
    // Numbers are three pixels smaller than the body text but not below nine: a body size of 14
    // gives 11, while 10 would give 7 and is raised to 9.
    EXPECT_EQ(items[0]->font.pixelSize(), std::max(qRound(prefs->effectiveBodyFontSize()) - 3, 9));
}

TEST_F(EditorDrawingTest, NumbersFollowTheModeFlagsAndPartialRepaints)
{
    EditorOptions options = editing();
    // Only the raw flag is switched on, so the first paint in edit mode must stay without numbers
    // and the later one in raw mode must show them.
    options.lineNumbersInRaw = true;
    EditorTextView& view = makeView(QStringLiteral("one\ntwo\nthree\nfour\n"), options);
    EXPECT_TRUE(paint(view).of(DrawPass::lineNumbers).empty()) << "edit mode has its own flag";
    view.renderer().setRawMode(true);
    view.fullRender();
    EXPECT_EQ(numbers(paint(view)).size(), 4u);

    // Offset 8 is the start of "three", as "one" and "two" take four characters each with their
    // breaks.
    const QRectF third = firstLineOfBlock(view, 8);
    const int scroll = view.verticalScrollBar()->value();
    // Starts at x 60, beyond the 40 px gutter, so no number can fall inside the repainted part.
    const QRect rightOfGutter(60, 0, 200, 200);
    EXPECT_TRUE(paintPart(view, rightOfGutter).of(DrawPass::lineNumbers).empty());
    // Two pixels high and two below the top of the third line, so it touches that line alone. The
    // line's top is in document coordinates and is moved by the scroll value to match the
    // viewport.
    const QRect acrossThird(0, int(third.top()) - scroll + 2, 300, 2);
    EXPECT_EQ(numbers(paintPart(view, acrossThird)), (std::vector<QString>{"3"}));
}

TEST_F(EditorDrawingTest, CaretBarMarksTheCaretLineAndAfterAFinalBreakTheLastCharactersLine)
{
    EditorTextView& view = makeView(QStringLiteral("alpha\nbeta\n"));
    view.setSelection(TextSelection::caret(7));
    std::vector<const DrawItem*> bars = paint(view).of(DrawPass::caretBar);
    ASSERT_EQ(bars.size(), 1u);
    const QRectF beta = firstLineOfBlock(view, 6);
    // The bar is centred on the line's height. Horizontally it runs from 36 to 38, two pixels
    // short of the gutter's right edge at 40.
    EXPECT_NEAR(bars[0]->path.boundingRect().center().y(), beta.center().y(), 0.01);
    EXPECT_NEAR(bars[0]->path.boundingRect().left(), 40 - 4, 0.01);
    EXPECT_NEAR(bars[0]->path.boundingRect().width(), 2, 0.01);
    EXPECT_NEAR(bars[0]->path.boundingRect().height(), CaretLinePainter::barHeight(beta.height()), 0.01);

    // 11 is the length of the text, so the caret is in the empty last paragraph. The bar stays
    // beside "beta", the line of the last character.
    view.setSelection(TextSelection::caret(11)); // after the final line break
    bars = paint(view).of(DrawPass::caretBar);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_NEAR(bars[0]->path.boundingRect().center().y(), beta.center().y(), 0.01);
}

// Qt repaints only the text an edit or a caret move touches, and the caret's
// bar stands in the gutter beside it: the paints after a move must cover the
// bar of the line the caret left, or that bar stays on screen as a ghost.
TEST_F(EditorDrawingTest, ThePaintsAfterACaretMoveEraseTheBarOfTheLineItLeft)
{
    // From offset 8, in the middle of "beta", each key takes the caret to another line: the arrows
    // to a neighbour, Return to the second half of the split word.
    const struct {
        const char* label;
        Qt::Key key;
    } moves[] = {{"the down arrow", Qt::Key_Down}, {"the up arrow", Qt::Key_Up}, {"typing Return", Qt::Key_Return}};
    for (const auto& move : moves) {
        EditorTextView& view = makeView(QStringLiteral("alpha\nbeta\ngamma\n"));
        view.setSelection(TextSelection::caret(8)); // in "beta"
        const std::vector<const DrawItem*> before = paint(view).of(DrawPass::caretBar);
        ASSERT_EQ(before.size(), 1u) << move.label;
        // The old bar is stored as a plain viewport rectangle before the key is pressed.
        // toAlignedRect() rounds outwards, so pixels the bar covers only partly must be repainted
        // too.
        const QRect oldBar = before[0]->path.boundingRect().toAlignedRect().translated(0, -view.verticalScrollBar()->value());
        QRegion painted;
        PaintRegionRecorder recorder(painted);
        // Installed after the first paint, so that the paint which drew the old bar does not count
        // as the one that erases it.
        view.viewport()->installEventFilter(&recorder);
        QTest::keyClick(&view, move.key);
        // The repaint may come in several events after the key press, so the test waits up to a
        // second until nothing of the old bar is left outside the union of painted regions.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QRegion(oldBar).subtracted(painted).isEmpty(); }, 1000))
            << move.label << ": the old bar's rectangle is never repainted";
        // The filter goes before the view does, so the recorder gets no more events, and the next
        // key starts with a new view and an empty region.
        view.viewport()->removeEventFilter(&recorder);
        views.clear();
    }
}

// The line of a picture is as tall as the picture, with its glyphs at the
// foot: the caret's bar stands beside the picture's middle and is as long as
// the whole line allows.
TEST_F(EditorDrawingTest, CaretBarOnAnImageLineSpansTheWholeLine)
{
    const PictureFolder folder({200, 120}, QColor(70, 130, 180));
    EditorTextView& view = makeView(QStringLiteral("Intro\n\n![[pic.png]]\n\nafter"));
    // The caret is put inside the picture's own markup, which makes the picture's line the caret
    // line.
    view.setSelection(TextSelection::caret(view.text().indexOf(QStringLiteral("pic"))));
    folder.attach(view);
    QPixmap picture;
    const DrawList& frame = paint(view, &picture);
    save(picture, QStringLiteral("CaretBarBesideAnImageLine"));
    ASSERT_EQ(view.imagePass().imageRects().size(), 1u);
    const QRectF image = view.imagePass().imageRects().front().rect;
    // 120 is the height of the picture in the folder. The bar's expected length below is worked
    // out from this height, so a picture scaled down would make that check mean something else.
    ASSERT_EQ(image.height(), 120) << "the line makes room for the whole picture";
    const std::vector<const DrawItem*> bars = frame.of(DrawPass::caretBar);
    ASSERT_EQ(bars.size(), 1u);
    const QRectF bar = bars[0]->path.boundingRect();
    EXPECT_NEAR(bar.center().y(), image.center().y(), 0.01);
    EXPECT_NEAR(bar.height(), CaretLinePainter::barHeight(image.height()), 0.01);
}

TEST_F(EditorDrawingTest, AnEmptyNoteHasStripesButNoNumbersOrBar)
{
    EditorOptions options = editing();
    // Both number flags are on, so missing numbers can only come from the note being empty, not
    // from an option.
    options.lineNumbersInEdit = true;
    options.lineNumbersInRaw = true;
    EditorTextView& view = makeView(QString(), options);
    const DrawList& edit = paint(view);
    EXPECT_TRUE(edit.of(DrawPass::lineNumbers).empty());
    EXPECT_TRUE(edit.of(DrawPass::caretBar).empty());
    ASSERT_EQ(edit.of(DrawPass::gutterStripes).size(), 1u);
    const DrawItem& stripes = *edit.of(DrawPass::gutterStripes)[0];
    EXPECT_EQ(stripes.clip, QRectF(0, 0, 40, view.viewport()->height())) << "stripes stay in the gutter";
    // The filled rectangle reaches at least as far as the clip, so no strip of the gutter is left
    // bare at an edge.
    EXPECT_TRUE(stripes.rect.contains(stripes.clip));
    view.renderer().setRawMode(true);
    EXPECT_EQ(paint(view).of(DrawPass::gutterStripes).size(), 1u);
}

// Filling the stripes' bands at each paint took several times the text's own
// drawing: the view draws them once and each paint copies them.
TEST_F(EditorDrawingTest, EachPaintCopiesTheStripesTheViewDrewOnce)
{
    EditorTextView& view = makeView(QStringLiteral("text"), editing());
    // A QImage's cache key stays the same for copies that share its pixels and changes when the
    // image is drawn into or made anew. Equal keys from two paints therefore mean that the stripes
    // were not drawn again.
    const auto strip = [&](const DrawList& frame) {
        const std::vector<const DrawItem*> stripes = frame.of(DrawPass::gutterStripes);
        EXPECT_EQ(stripes.size(), 1u);
        EXPECT_EQ(stripes.front()->kind, DrawItem::Kind::image);
        return stripes.front()->image.cacheKey();
    };
    const qint64 first = strip(paint(view));
    EXPECT_EQ(strip(paint(view)), first);
    EXPECT_EQ(strip(paintPart(view, QRect(0, 30, 40, 20))), first) << "a line's repaint";
}

TEST_F(EditorDrawingTest, ReadOnlyHasNoStripesEvenRaw)
{
    EditorOptions options = editing();
    options.readOnly = true;
    EditorTextView& view = makeView(QStringLiteral("text"), options);
    EXPECT_TRUE(paint(view).of(DrawPass::gutterStripes).empty());
    // Raw mode alone does not take the stripes away from an editable note, so here it is checked
    // that it does not bring them back to a read-only one.
    view.renderer().setRawMode(true);
    EXPECT_TRUE(paint(view).of(DrawPass::gutterStripes).empty());
}

TEST_F(EditorDrawingTest, PassesRunInTheirOrderAndRawStopsAfterTheWhitespace)
{
    EditorOptions options = editing();
    options.lineNumbersInEdit = true;
    // Whitespace is shown in both modes: in edit mode it proves what was drawn before the images,
    // in raw mode that the paint got as far as the whitespace before stopping.
    options.showWhitespaceInEdit = true;
    options.showWhitespaceInRaw = true;
    EditorTextView& view = makeView(QStringLiteral("a b\n"), options);
    int imageCalls = 0;
    int emojiCalls = 0;
    std::vector<DrawPass> seenBySlot;
    // This replaces the view's image pass with one that counts its calls. The list it is handed is
    // the frame being built, so the items copied here are exactly those recorded before the
    // images' turn.
    view.drawing().setImagePass([&](QPainter&, const PaintContext&, DrawList& shapes) {
        ++imageCalls;
        for (const DrawItem& item : shapes.items())
            seenBySlot.push_back(item.pass);
    });
    view.drawing().setEmojiPass([&](QPainter&, const PaintContext&, DrawList&) {
        // At each emoji call the image pass must be one call ahead: 1 against 0 in the first
        // paint, and it would be 2 against 1 in a second.
        EXPECT_EQ(imageCalls, emojiCalls + 1) << "images before emoji";
        ++emojiCalls;
    });
    const DrawList& frame = paint(view);
    EXPECT_EQ(imageCalls, 1);
    EXPECT_EQ(emojiCalls, 1);
    std::vector<DrawPass> order;
    // Neighbouring items of one pass are folded into a single entry, so 1, 1, 2 becomes 1, 2. A
    // pass that came back after a later one would still appear again and break the sorted order.
    for (const DrawItem& item : frame.items())
        if (order.empty() || order.back() != item.pass)
            order.push_back(item.pass);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "passes follow DrawPass order";
    EXPECT_FALSE(seenBySlot.empty());
    EXPECT_TRUE(std::find(seenBySlot.begin(), seenBySlot.end(), DrawPass::whitespace) != seenBySlot.end());

    view.renderer().setRawMode(true);
    paint(view);
    // The count is still 1 from the edit mode paint, so the raw paint did not call the image pass
    // at all.
    EXPECT_EQ(imageCalls, 1) << "raw mode stops before the overlays";
    EXPECT_FALSE(view.drawing().lastFrame().of(DrawPass::whitespace).empty());
}

// A paint of part of the view works out the marks near that part only, and
// draws there exactly what a paint of the whole view draws.
TEST_F(EditorDrawingTest, APartRepaintedShowsWhatAPaintOfTheWholeViewShowsThere)
{
    EditorTextView& view = makeView(fixtureNote(), editing(), tall);
    QPixmap whole;
    // One paint of the whole view gives the reference picture that every partial paint below is
    // cut against.
    paint(view, &whole);
    const QImage wholePicture = whole.toImage();
    // A part, the marks drawn across it, and marks far from it.
    struct Strip {
        // The needle is text that picks the paragraph to repaint. The first pass must have items
        // in that partial frame, and the far one must have none, though the whole note contains
        // such marks elsewhere.
        const char* needle;
        DrawPass pass;
        DrawPass far;
    };
    const Strip strips[] = {
        {"with a second line", DrawPass::calloutBackgrounds, DrawPass::tables},
        {"def f", DrawPass::codeBlockBackgrounds, DrawPass::tables},
        {"inline code that", DrawPass::inlineCode, DrawPass::calloutBackgrounds},
        {"---", DrawPass::rules, DrawPass::tables},
        {"nested bullet", DrawPass::bullets, DrawPass::calloutBackgrounds},
        {"done task", DrawPass::checkboxes, DrawPass::calloutBackgrounds},
        {"| two", DrawPass::tables, DrawPass::calloutBackgrounds},
    };
    const int width = view.viewport()->width();
    for (const Strip& strip : strips) {
        const QRectF line = firstLineOfBlock(view, at(view, QString::fromUtf8(strip.needle)));
        const QRect part(0, int(line.top()) - 3, width, int(line.height()) + 6);
        // Grabbing a part paints only that part, so the last frame read next belongs to this
        // strip. It must be read before another paint takes its place.
        const QImage drawn = view.viewport()->grab(part).toImage();
        const DrawList& frame = view.drawing().lastFrame();
        EXPECT_FALSE(frame.of(strip.pass).empty()) << strip.needle << ": its marks are drawn";
        EXPECT_TRUE(frame.of(strip.far).empty()) << strip.needle << ": only the marks near the part are worked out";
        // The copy is cut in image pixels while the part is in widget coordinates, so the two
        // match only at a device pixel ratio of 1.
        EXPECT_EQ(MirelTest::largestDifference(drawn, wholePicture.copy(part)), 0) << strip.needle;
    }
    const QRectF last = firstLineOfBlock(view, at(view, QStringLiteral("Tabbed")));
    // Starts 40 px under the last line, where no paragraph is near. With nothing to find there,
    // the partial paint must still give the same background as the whole one.
    const QRect belowTheText(0, int(last.bottom()) + 40, width, 20);
    ASSERT_LT(belowTheText.bottom(), view.viewport()->height()) << "the view must show space below the text";
    const QImage drawn = view.viewport()->grab(belowTheText).toImage();
    EXPECT_TRUE(view.drawing().lastFrame().of(DrawPass::bullets).empty());
    EXPECT_TRUE(view.drawing().lastFrame().of(DrawPass::tables).empty());
    EXPECT_EQ(MirelTest::largestDifference(drawn, wholePicture.copy(belowTheText)), 0);
}

// What a paint shows of the settings: the bullets' colour and font, the
// inline code's background and the gutter stripes' colour.
struct ShownSettings {
    QRgb bullet = 0;
    QFont bulletFont;
    QRgb codeBackground = 0;
    QRgb stripes = 0;
    // The defaulted comparison takes in a new field by itself, but shownIn, shownBy and PrintTo
    // each have to be extended by hand.
    bool operator==(const ShownSettings&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it in failure messages. Colours are
// written in hexadecimal, and the stream is set back to decimal because the caller goes on writing
// to it.
void PrintTo(const ShownSettings& shown, std::ostream* out)
{
    *out << "bullet " << std::hex << shown.bullet << " in " << qPrintable(shown.bulletFont.toString()) << ", code "
         << shown.codeBackground << ", stripes " << shown.stripes << std::dec;
}

ShownSettings shownIn(const DrawList& frame)
{
    const std::vector<const DrawItem*> bullets = frame.of(DrawPass::bullets);
    const std::vector<const DrawItem*> pills = frame.of(DrawPass::inlineCode);
    const std::vector<const DrawItem*> stripes = frame.of(DrawPass::gutterStripes);
    EXPECT_FALSE(bullets.empty());
    EXPECT_FALSE(pills.empty());
    EXPECT_FALSE(stripes.empty());
    // The expectations above record the failure but do not stop the function, so it returns
    // default values here rather than index an empty list.
    if (bullets.empty() || pills.empty() || stripes.empty())
        return {};
    return {bullets[0]->color.rgb(), bullets[0]->font, pills[0]->color.rgb(), stripes[0]->color.rgb()};
}

// The order must match that of shownIn, as three of the four fields share one type and the
// compiler would accept them swapped.
ShownSettings shownBy(const DrawingSettings& settings)
{
    return {settings.cBullet.rgb(), settings.bodyFont, settings.cInlineCodeBg.rgb(), settings.gutterAccent.rgb()};
}

// The drawing keeps the settings it read from one paint to the next: each
// kind of change must still show at the next paint exactly as a fresh read
// of the settings gives it.
TEST_F(EditorDrawingTest, EachChangeOfTheSettingsShowsAtTheNextPaint)
{
    const AdaptiveColor codeBackground(PaletteColor{0.9, 0.2, 0.1, 1}, PaletteColor{0.1, 0.7, 0.2, 1}, false, true,
                                       ColorRole::background);
    // The change gets both the preferences and the view, because most cases alter shared
    // preferences while the gutter colour lives in the options of a single view.
    struct Change {
        const char* label;
        std::function<void(AppPreferences&, EditorTextView&)> apply;
    };
    const Change changes[] = {
        {"theme", [](AppPreferences& settings, EditorTextView&) { settings.setTheme(Theme::dark); }},
        {"body font size",
         [](AppPreferences& settings, EditorTextView&) { settings.setBodyFontSize(settings.bodyFontSize() + 6); }},
        {"zoom", [](AppPreferences& settings, EditorTextView&) { settings.setZoomLevel(settings.zoomLevel() + 3); }},
        {"inline code background",
         [&](AppPreferences& settings, EditorTextView&) { settings.setInlineCodeBgColor(codeBackground); }},
        {"the view's gutter colour",
         [](AppPreferences&, EditorTextView& view) {
             EditorOptions options = view.options();
             options.gutterAccentColor = QColor(10, 200, 30);
             view.setOptions(options);
         }},
    };
    for (const Change& change : changes) {
        // The preferences outlast each round, so they are put back first; otherwise the dark theme
        // of the first case would still be on in the later ones. From these values the font size
        // case goes from 14 to 20 and the zoom case from 0 to 3.
        MirelTest::pinRendererPrefs(*prefs, Theme::light);
        prefs->setBodyFontSize(14);
        prefs->setZoomLevel(0);
        prefs->setInlineCodeBgColor(AppPreferences::defaultInlineCodeBgColor());
        // The note needs a bullet and a piece of inline code, since shownIn reads its colours from
        // the first item of each.
        EditorTextView& view = makeView(QStringLiteral("- a bullet\n\nSome `code` here.\n"));
        // This paint makes the drawing read and keep its settings before the change. Without it
        // the second paint would be the first read, and settings kept too long would go unnoticed.
        const ShownSettings before = shownIn(paint(view));
        change.apply(*prefs, view);
        const ShownSettings after = shownIn(paint(view));
        const EditorOptions& options = view.options();
        EXPECT_EQ(after, shownBy(DrawingSettings::read(view.prefs(), options.accentGroup,
                                                       options.gutterAccentColor)))
            << change.label;
        // Were a change to leave all four values as they were, the comparison above would pass
        // even with stale settings.
        EXPECT_FALSE(after == before) << change.label << ": the change must show in what is checked";
    }
}

TEST_F(EditorDrawingTest, PencilShowsOnlyOnLineOneOfAnEditableRenderedNote)
{
    EditorTextView& view = makeView(QStringLiteral("Title\nbody"));
    view.setIsOnLine1(true);
    const QLabel* pencil = pencilOf(view);
    ASSERT_NE(pencil, nullptr);
    EXPECT_TRUE(pencil->isVisible());
    const QRectF line = firstLineOfBlock(view, 0);
    EXPECT_EQ(pencil->size(), QSize(16, 16));
    // QRect::center() works with whole pixels up to the last one inside: a label from 12 to 27
    // gives 19. Adding a half gives 19.5, within the tolerance of the true centre, 20.
    EXPECT_NEAR(pencil->geometry().center().x() + 0.5, 20, 1) << "centred in the 40 px gutter";
    EXPECT_NEAR(pencil->geometry().center().y() + 0.5, line.center().y() - view.verticalScrollBar()->value(), 1);

    view.setIsOnLine1(false);
    EXPECT_FALSE(pencil->isVisible());
    view.setIsOnLine1(true);
    view.renderer().setRawMode(true);
    // The mode is set on the renderer directly, so the test asks the view to work out the pencil's
    // visibility again before looking at it.
    view.updateGutterIcon();
    EXPECT_FALSE(pencil->isVisible());
    view.renderer().setRawMode(false);
    view.updateGutterIcon();
    EXPECT_TRUE(pencil->isVisible());
    // The view's present options are copied and one flag is changed, so read-only is the only
    // difference that can hide the pencil.
    EditorOptions readOnly = view.options();
    readOnly.readOnly = true;
    view.setOptions(readOnly);
    view.updateGutterIcon();
    EXPECT_FALSE(pencil->isVisible());
}

// Centred on the first paragraph: halfway between its first line's top and
// its last line's bottom, however many lines it wraps into.
TEST_F(EditorDrawingTest, PencilSitsBesideTheMiddleOfTheFirstParagraph)
{
    const struct {
        const char* name;
        QString text;
        // Guards the case itself: a paragraph that wrapped into fewer lines than this would not
        // test the middle of a tall one.
        int minimumLines;
    } cases[] = {
        {"one line", QStringLiteral("Title\nbody"), 1},
        {"a wrapping paragraph", longParagraph + QStringLiteral("\nbody"), 2},
        {"a paragraph of many lines", longParagraph.repeated(30) + QStringLiteral("\nbody"), 60},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EditorTextView& view = makeView(test.text, editing(), QSize(420, 480));
        view.setIsOnLine1(true);
        const QLabel* pencil = pencilOf(view);
        ASSERT_NE(pencil, nullptr);
        ASSERT_TRUE(pencil->isVisible());
        const QTextBlock first = view.document()->firstBlock();
        const QTextLayout* layout = first.layout();
        ASSERT_GE(layout->lineCount(), test.minimumLines);
        const double top = view.document()->documentLayout()->blockBoundingRect(first).top();
        // Line rectangles are relative to their paragraph, so its top is added. Three lines of 20
        // px would put the middle at (0 + 60) / 2 = 30 px below that top.
        const double middle =
            top + (layout->lineAt(0).rect().top() + layout->lineAt(layout->lineCount() - 1).rect().bottom()) / 2;
        EXPECT_NEAR(pencil->geometry().center().y() + 0.5, middle - view.verticalScrollBar()->value(), 1);
        EXPECT_NEAR(pencil->geometry().center().x() + 0.5, 20, 1);
    }
}

// A scroll moves the pencil and keeps its picture: painting the symbol again
// on every step of a long scroll was work nobody saw.
TEST_F(EditorDrawingTest, PencilKeepsItsPictureWhileTheViewScrolls)
{
    EditorTextView& view = makeView(longParagraph.repeated(40) + QStringLiteral("\nbody"), editing(), QSize(420, 300));
    view.setIsOnLine1(true);
    const QLabel* pencil = pencilOf(view);
    ASSERT_NE(pencil, nullptr);
    // The pixmap's cache key identifies its contents, so an unchanged key after a scroll means the
    // symbol was not painted again.
    const qint64 picture = pencil->pixmap().cacheKey();
    const QRect before = pencil->geometry();
    QScrollBar* bar = view.verticalScrollBar();
    // The scroll bar clamps its value to the maximum, so with a shorter range the last step would
    // not be reached and the expected shift would be wrong.
    ASSERT_GT(bar->maximum(), 40);
    // These are scroll positions counted from the top, not increments, so each is compared with
    // the pencil's place before the first scroll.
    for (const int step : {10, 20, 40}) {
        bar->setValue(step);
        EXPECT_EQ(pencil->geometry().top(), before.top() - step) << step;
        EXPECT_EQ(pencil->pixmap().cacheKey(), picture) << step;
    }
}

TEST_F(EditorDrawingTest, PencilStaysHiddenInAnEmptyNote)
{
    EditorTextView& view = makeView(QString());
    view.setIsOnLine1(true);
    // Goes over whatever labels exist, so the test holds both when the pencil was never made and
    // when it was made but kept hidden.
    for (QLabel* label : view.viewport()->findChildren<QLabel*>())
        EXPECT_FALSE(label->isVisible());
}

} // namespace
