#include "MirelNotes/Drawing/DrawList.h"
#include "MirelNotes/Editor/BackgroundStyler.h"
#include "MirelNotes/Editor/EditorDocumentLayout.h"
#include "MirelNotes/Editor/EditorDrawing.h"
#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Preview/WholeNotePreviewView.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "PreviewFixture.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QThreadPool>
#include <QSignalSpy>
#include <QTest>

namespace {

class WholeNotePreview : public PreviewFixture {
protected:
    WholeNotePreviewView& show(const PreviewProps& props)
    {
        view = std::make_unique<WholeNotePreviewView>(props, appState, TextViewServices{*prefs, imageLoader});
        view->resize(600, 400);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->setProps(props);
        return *view;
    }

    QObject* sender() const { return &view->textView(); }

    // Lets the background pass land and every styling and layout step after it run.
    bool allStyled() const
    {
        PreviewTextView& tv = view->textView();
        return QTest::qWaitFor([&] {
            settle();
            return !tv.renderer().hasPendingStyling() && !tv.backgroundStyler().isLayoutPending();
        });
    }

    std::unique_ptr<WholeNotePreviewView> view;
};

TEST_F(WholeNotePreview, SamePropsTwiceRunNoPass)
{
    const PreviewProps props = propsFor(QStringLiteral("# Title\n\nSome *text*.\n"));
    show(props);
    settle();
    RenderCounter renders;
    view->setProps(props);
    settle();
    EXPECT_EQ(renders.count(), 0);
}

TEST_F(WholeNotePreview, EachChangedValueRunsOnePass)
{
    PreviewProps props = propsFor(QStringLiteral("# Title\n\nSome *text*.\n"));
    RenderCounter renders;
    show(props);
    EXPECT_EQ(renders.countFrom(sender()), 1);
    props.previewRawMode = true;
    view->setProps(props);
    EXPECT_EQ(renders.countFrom(sender()), 2);
    EXPECT_TRUE(view->textView().renderer().rawMode());
    props.themeID = QStringLiteral("dark");
    view->setProps(props);
    EXPECT_EQ(renders.countFrom(sender()), 3);
    // Fields that restyle nothing on their own.
    props.accentGroup = 3;
    props.checkboxStyle = CheckboxStyle::circleDot;
    props.headingScaleFactor = 1.5;
    view->setProps(props);
    settle();
    EXPECT_EQ(renders.countFrom(sender()), 3);
    EXPECT_EQ(view->textView().options().accentGroup, 3);
    EXPECT_EQ(view->textView().options().checkboxStyle, CheckboxStyle::circleDot);
    EXPECT_EQ(view->textView().headingScaleFactor(), 1.5);
}

// The renderer's first pass of a long new text covers what the viewport
// shows; the background pass brings the rest, and posts nothing.
TEST_F(WholeNotePreview, LongTextStylesPrefixFirstThenWhole)
{
    const QString text = numberedLines(3000);
    RenderCounter renders;
    show(propsFor(text));
    const StyleStore& store = view->textView().styles();
    EXPECT_TRUE(isStyled(store, 0));
    EXPECT_FALSE(isStyled(store, text.size() - 5));
    EXPECT_EQ(view->textView().renderer().lastPassKind(), WYSIWYGRenderer::PassKind::characterOffset);
    ASSERT_TRUE(allStyled());
    EXPECT_TRUE(isStyled(store, text.size() - 5));
    EXPECT_TRUE(isStyled(store, text.size() / 2));
    EXPECT_EQ(renders.countFrom(sender()), 1);
}

// The background pass of a long note is not applied in one turn of the event
// loop, which held the window for most of a second at 10,000 headings: the
// rest waits in regions that the idle turns style, with nothing more asked.
TEST_F(WholeNotePreview, TheRestOfALongNoteIsStyledInStepsOnIdleTurns)
{
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("## Heading %1\n\nSome text under heading %1.\n\n").arg(i);
    show(propsFor(text));
    const WYSIWYGRenderer& renderer = view->textView().renderer();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents(); // the background pass lands, no timer runs
    ASSERT_EQ(renderer.cachedSpans().size(), size_t(4000)) << "the background pass has landed";
    EXPECT_TRUE(renderer.hasPendingStyling());
    EXPECT_FALSE(isStyled(view->textView().styles(), text.size() - 5));
    ASSERT_TRUE(allStyled());
    EXPECT_TRUE(isStyled(view->textView().styles(), text.size() - 5));
}

// Taking a long note lays out its first screen, not the note: the document's
// cursor passes the text's end as the text goes in, and laying out around it
// then, while no paragraph had a height, laid out most of the note and held
// the window past half a second at 10,000 headings.
TEST_F(WholeNotePreview, ALongNoteOpensWithOnlyItsFirstScreenLaidOut)
{
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("## Heading %1\n\nSome text under heading %1.\n\n").arg(i);
    show(propsFor(text));
    const QTextDocument& document = *view->textView().document();
    const auto* layout = qobject_cast<const EditorDocumentLayout*>(document.documentLayout());
    ASSERT_NE(layout, nullptr);
    int laidOut = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        laidOut += block.layout()->lineCount() > 0 ? 1 : 0;
    EXPECT_LT(laidOut, document.blockCount() / 10);
    EXPECT_EQ(view->textView().selection(), TextSelection::caret(0));
    ASSERT_TRUE(allStyled());
    EXPECT_EQ(layout->estimatedBlocks(), 0);
}

// What a preview shows of a note, paragraph by paragraph: the block format
// and the character formats its layout draws with.
// Compared character by character: how the runs are cut does not show.
struct ShownBlock {
    QTextBlockFormat format;
    std::vector<QTextCharFormat> characters;
    bool operator==(const ShownBlock&) const = default;
};

std::vector<ShownBlock> shownBlocks(const QTextDocument& document)
{
    std::vector<ShownBlock> blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        ShownBlock shown{block.blockFormat(), std::vector<QTextCharFormat>(size_t(block.length()))};
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            for (int i = std::max(range.start, 0); i < std::min(range.start + range.length, block.length()); ++i)
                shown.characters[size_t(i)] = range.format;
        }
        blocks.push_back(std::move(shown));
    }
    return blocks;
}

// The first paragraph shown differently, or none.
std::optional<size_t> firstDifference(const QTextDocument& steps, const QTextDocument& whole)
{
    const std::vector<ShownBlock> a = shownBlocks(steps);
    const std::vector<ShownBlock> b = shownBlocks(whole);
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (!(a[i] == b[i]))
            return i;
    }
    return a.size() == b.size() ? std::nullopt : std::optional<size_t>(std::min(a.size(), b.size()));
}

// A long note styled in steps ends up exactly as the whole pass applied at
// once styles it (a preview text view that is not its own scroll area still
// takes that pass whole): constructs that cross the first screen's end and the
// regions' ends included.
TEST_F(WholeNotePreview, ALongNoteStyledInStepsShowsWhatTheWholePassShows)
{
    const auto repeated = [](const QString& part, qsizetype length) {
        QString text;
        while (text.size() < length)
            text += part;
        return text;
    };
    QString longFence = QStringLiteral("# Code\n\n```cpp\n");
    for (int i = 0; i < 400; ++i)
        longFence += QStringLiteral("int value%1 = %1; // a line of code\n").arg(i);
    longFence += QStringLiteral("```\n\nAfter the fence.\n");
    QString longTable = QStringLiteral("| Name | Value |\n|---|---|\n");
    for (int i = 0; i < 1200; ++i)
        longTable += QStringLiteral("| row %1 | **%1** |\n").arg(i);
    struct Row {
        const char* name;
        QString text;
    };
    const std::vector<Row> rows{
        {"headings", repeated(QStringLiteral("## Heading\n\nSome *text* under it.\n\n"), 60000)},
        {"constructs", repeated(constructsNote(), 60000)},
        {"fence across the first screen", longFence + repeated(QStringLiteral("- item with `code`\n"), 20000)},
        {"long table", longTable},
        {"lists and tasks", repeated(QStringLiteral("- [ ] task\n  - [x] nested **done**\n1. first\n> quote\n\n"),
                                     50000)},
        {"short note", QStringLiteral("# Title\n\n- one\n- two\n\n| a | b |\n|---|---|\n| 1 | 2 |\n")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        show(propsFor(row.text));
        ASSERT_TRUE(allStyled());
        PreviewTextView whole(appState, TextViewServices{*prefs, imageLoader});
        whole.resize(view->textView().size());
        whole.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&whole));
        whole.adoptOptions(view->textView().options());
        whole.loadText(row.text);
        whole.renderer().render(whole.renderTarget());
        settle();
        ASSERT_FALSE(whole.renderer().hasPendingStyling());
        const std::optional<size_t> differs = firstDifference(*view->textView().document(), *whole.document());
        EXPECT_FALSE(differs.has_value()) << "paragraph " << differs.value_or(0) << ": "
                                          << whole.document()->findBlockByNumber(int(differs.value_or(0))).text().toStdString();
    }
}

TEST_F(WholeNotePreview, NewTextShownFromTopWithEmptySelectionAtStart)
{
    show(propsFor(numberedLines(400)));
    settle();
    PreviewTextView& tv = view->textView();
    tv.verticalScrollBar()->setValue(tv.verticalScrollBar()->maximum() / 2);
    tv.setSelection({100, 20});
    view->setProps(propsFor(numberedLines(300)));
    EXPECT_EQ(tv.verticalScrollBar()->value(), 0);
    EXPECT_EQ(tv.selection(), TextSelection::caret(0));
    EXPECT_EQ(tv.text(), numberedLines(300));
    EXPECT_EQ(view->cachedText(), numberedLines(300));
}

TEST_F(WholeNotePreview, RawOrThemeChangeKeepsScrollPosition)
{
    PreviewProps props = propsFor(numberedLines(400));
    show(props);
    settle();
    QScrollBar* bar = view->textView().verticalScrollBar();
    bar->setValue(bar->maximum() / 3);
    const int offset = bar->value();
    ASSERT_GT(offset, 0);
    props.themeID = QStringLiteral("dark");
    view->setProps(props);
    EXPECT_EQ(bar->value(), offset);
    props.previewRawMode = true;
    view->setProps(props);
    EXPECT_EQ(bar->value(), offset);
}

TEST_F(WholeNotePreview, GivenStructureIsUsedAtOnce)
{
    PreviewProps props = propsFor(numberedLines(50));
    props.structure = DocumentStructure::scan(props.text);
    show(props);
    ASSERT_TRUE(view->structure().has_value());
    EXPECT_EQ(*view->structure(), *props.structure);
    EXPECT_EQ(view->textView().renderer().lastPassKind(), WYSIWYGRenderer::PassKind::lineRange);
}

// An owner's structure of another text is not used: windows would be cut
// at offsets that are no line starts of this one.
TEST_F(WholeNotePreview, StructureOfAnotherTextIsIgnored)
{
    PreviewProps props = propsFor(QStringLiteral("short\n"));
    props.structure = DocumentStructure::scan(numberedLines(50));
    show(props);
    settle();
    ASSERT_TRUE(view->structure().has_value());
    EXPECT_EQ(*view->structure(), DocumentStructure::scan(props.text));
}

TEST_F(WholeNotePreview, BackgroundStructureOfReplacedTextIsDropped)
{
    show(propsFor(QStringLiteral("first\n")));
    view->setProps(propsFor(QStringLiteral("second\n\nnote\n")));
    settle();
    ASSERT_TRUE(view->structure().has_value());
    EXPECT_EQ(*view->structure(), DocumentStructure::scan(QStringLiteral("second\n\nnote\n")));

    // A late result of the first text arrives now.
    view->adoptScannedStructure(QStringLiteral("first\n"), DocumentStructure::scan(QStringLiteral("first\n")));
    EXPECT_EQ(*view->structure(), DocumentStructure::scan(QStringLiteral("second\n\nnote\n")));
}

TEST_F(WholeNotePreview, BurstOfScrollsRestylesOnceAndTinyMovesNothing)
{
    show(propsFor(numberedLines(800)));
    settle();
    EXPECT_EQ(view->scrollRestyleDelay(), 120);
    view->setScrollRestyleDelay(0); // the quiet time is over at the next turn
    view->textView().setResizeRestyleDelay(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->textView().isResizeRestylePending(); })); // the scroll bar's arrival
    QSignalSpy restyles(&view->textView(), &PreviewTextView::visibleRestyled);
    QScrollBar* bar = view->textView().verticalScrollBar();
    for (int step = 1; step <= 10; ++step)
        bar->setValue(step * 40);
    EXPECT_TRUE(view->isScrollRestylePending());
    EXPECT_EQ(restyles.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isScrollRestylePending(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(restyles.count(), 1);

    view->handleScroll(400.5);
    view->handleScroll(399.6);
    EXPECT_FALSE(view->isScrollRestylePending());
    view->handleScroll(400.6);
    EXPECT_TRUE(view->isScrollRestylePending());
}

TEST_F(WholeNotePreview, WidthChangeRestylesVisibleOnceHeightChangeNothing)
{
    show(propsFor(numberedLines(200)));
    settle();
    PreviewTextView& tv = view->textView();
    EXPECT_EQ(tv.resizeRestyleDelay(), 150);
    tv.setResizeRestyleDelay(0);
    tv.setResizeRenderDelay(0); // the editor's own, which must never start
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tv.isResizeRestylePending(); })); // the scroll bar's arrival narrowed the text
    QSignalSpy restyles(&tv, &PreviewTextView::visibleRestyled);
    QSignalSpy wholeRestyles(&tv, &EditorTextView::rendered);
    view->resize(600, 300);
    EXPECT_FALSE(tv.isResizeRestylePending());
    for (int width = 500; width <= 560; width += 20)
        view->resize(width, 300);
    EXPECT_TRUE(tv.isResizeRestylePending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tv.isResizeRestylePending(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(restyles.count(), 1);
    EXPECT_EQ(wholeRestyles.count(), 0);

    // An empty preview restyles nothing on a width change.
    view->setProps(propsFor(QString()));
    EXPECT_FALSE(tv.isResizeRestylePending());
    view->resize(420, 300);
    EXPECT_FALSE(tv.isResizeRestylePending());
}

TEST_F(WholeNotePreview, AppearanceFollowsKeyOnEveryUpdate)
{
    PreviewProps props = propsFor(QStringLiteral("text\n"), QStringLiteral("light"));
    show(props);
    EXPECT_FALSE(view->usesDarkAppearance());
    EXPECT_GT(view->scrollArea()->palette().color(QPalette::Window).lightness(), 128);
    props.themeID = QStringLiteral("no theme at all");
    view->setProps(props);
    EXPECT_TRUE(view->usesDarkAppearance());
    EXPECT_LT(view->scrollArea()->palette().color(QPalette::Window).lightness(), 128);
}

TEST_F(WholeNotePreview, MarginSetsInsetVerticalInsetStaysAsBuilt)
{
    PreviewProps props = propsFor(QStringLiteral("text\n"));
    props.editorMargin = 20;
    show(props);
    EXPECT_EQ(view->textView().options().editorMargin, 20);
    props.editorMargin = 5;
    props.editorVerticalInset = 80;
    RenderCounter renders;
    view->setProps(props);
    EXPECT_EQ(view->textView().options().editorMargin, 5);
    EXPECT_EQ(view->textView().options().editorVerticalInset, 24);
    EXPECT_EQ(renders.count(), 0);
}

TEST_F(WholeNotePreview, EmptyTextWithEmptyKeyStaysUnstyled)
{
    PreviewProps props = propsFor(QString(), QString());
    RenderCounter renders;
    show(props);
    EXPECT_TRUE(view->textView().text().isEmpty());
    EXPECT_EQ(renders.count(), 0);
}

TEST_F(WholeNotePreview, ScrollAreaIsToldOnceAfterBuilding)
{
    std::vector<QAbstractScrollArea*> told;
    PreviewProps props = propsFor(QStringLiteral("text\n"));
    props.onScrollViewMounted = [&told](QAbstractScrollArea* area) { told.push_back(area); };
    WholeNotePreviewView preview(props, appState, TextViewServices{*prefs, imageLoader});
    EXPECT_TRUE(told.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front(), preview.scrollArea());
}

// Line numbers and whitespace marks follow the editor's own options, which a
// preview leaves off: the settings turned on change nothing here.
TEST_F(WholeNotePreview, DrawsNeitherLineNumbersNorWhitespaceMarksWhateverTheSettings)
{
    prefs->setLineNumbersInEdit(true);
    prefs->setLineNumbersInReadOnly(true);
    prefs->setLineNumbersInRaw(true);
    prefs->setShowWhitespaceInEdit(true);
    prefs->setShowWhitespaceInReadOnly(true);
    prefs->setShowWhitespaceInRaw(true);
    show(propsFor(QStringLiteral("# A title\n\nSome text with spaces.\n\n| a b | c d |\n|---|---|\n| 1 2 | 3 4 |\n")));
    settle();
    PreviewTextView& text = view->textView();
    text.viewport()->grab();
    screenshot(*view, QStringLiteral("preview-textkit1-no-marks"));
    const DrawList& frame = text.drawing().lastFrame();
    EXPECT_FALSE(frame.of(DrawPass::tables).empty()) << "the paint ran its passes";
    EXPECT_TRUE(frame.of(DrawPass::whitespace).empty());
    EXPECT_TRUE(frame.of(DrawPass::lineNumbers).empty());
}

TEST_F(WholeNotePreview, ScreenshotOfEveryConstruct)
{
    const QString note = constructsNote();
    show(propsFor(note));
    view->resize(700, 1100);
    settle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(isStyled(view->textView().styles(), note.size() - 2));
    screenshot(*view, QStringLiteral("preview-textkit1-constructs"));
    PreviewProps dark = propsFor(note, QStringLiteral("dark"));
    prefs->setTheme(Theme::dark);
    view->setProps(dark);
    settle();
    screenshot(*view, QStringLiteral("preview-textkit1-constructs-dark"));
}

} // namespace
