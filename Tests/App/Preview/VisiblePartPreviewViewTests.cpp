/*
 * Drives a VisiblePartPreviewView through changes of its props and checks what each change costs
 * and what it keeps. The tests hand new props to setProps, then read back the renderer's pass
 * count, the scroll bar, the selection, the texts and the document structure. Props that alter the
 * look or the text must add a pass, while equal props must add none. The structure may arrive with
 * the props or from a later scan, so tests that depend on late work call settle() first. The last
 * test puts the view beside a WholeNotePreviewView and saves a picture of both.
 */
#include "MirelNotes/Preview/VisiblePartTextView.h"
#include "MirelNotes/Preview/WholeNotePreviewView.h"
#include "MirelNotes/Preview/VisiblePartPreviewView.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "PreviewFixture.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QTest>

namespace {

// 400 one-line paragraphs, so the text is far taller than the 400-pixel view and the scroll bar
// has a range to move in.
QString longNote()
{
    QString text;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("Paragraph %1 with a few words.\n").arg(i);
    return text;
}

// Needs no widget, since steps() maps the changes straight to the work. The third expected flag,
// the jump to the top, is set only where the text changed; a theme or raw change alone leaves it
// false.
TEST(VisiblePartPreviewUpdate, RestylesAndRepaintsOnAnyChangeAndGoesToTheTopForANewText)
{
    struct Case {
        PreviewUpdate::Changes changes;
        PreviewUpdate::WholeTextSteps expected;
    };
    for (const Case& c : {Case{{false, false, false}, {false, false, false}},
                          Case{{true, false, false}, {true, true, true}},
                          Case{{false, true, false}, {true, true, false}},
                          Case{{false, false, true}, {true, true, false}},
                          Case{{true, true, true}, {true, true, true}}})
        EXPECT_EQ(VisiblePartPreviewView::steps(c.changes), c.expected)
            << c.changes.text << c.changes.theme << c.changes.raw;
}

class VisiblePartPreview : public PreviewFixture {
protected:
    // Builds, shows and then sets the same props again once the window is exposed. That repeat
    // must not cost a pass, so tests start counting from 1 after this call.
    VisiblePartPreviewView& show(const PreviewProps& props)
    {
        view = std::make_unique<VisiblePartPreviewView>(props, TextViewServices{*prefs, imageLoader});
        view->resize(600, 400);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->setProps(props);
        return *view;
    }

    // The renderer's generation serves as the pass counter; a test compares it before and after a
    // change to see whether the text was styled again.
    quint64 passes() const { return view->textView().renderer().generation(); }
    QScrollBar& bar() const { return *view->textView().verticalScrollBar(); }

    std::unique_ptr<VisiblePartPreviewView> view;
};

TEST_F(VisiblePartPreview, TheSamePropsGiveNoPass)
{
    const PreviewProps props = propsFor(QStringLiteral("# Title\n\nSome *text*.\n"));
    show(props);
    EXPECT_EQ(passes(), 1u);
    EXPECT_EQ(view->textView().inset(), QPointF(20, 24)); // twice the margin; the vertical inset
    view->setProps(props);
    PreviewProps quiet = props;
    // The accent group and checkbox style reach the text view without a pass, so the count below
    // stays at 1.
    quiet.accentGroup = 4;
    quiet.checkboxStyle = CheckboxStyle::circleDot;
    quiet.editorVerticalInset = 60; // taken only when built
    view->setProps(quiet);
    // Lets pending work finish before counting, so a pass that came late would show up as well.
    settle();
    EXPECT_EQ(passes(), 1u);
    EXPECT_EQ(view->textView().accentGroup, 4);
    EXPECT_EQ(view->textView().checkboxStyle, CheckboxStyle::circleDot);
    EXPECT_EQ(view->textView().inset(), QPointF(20, 24));
}

TEST_F(VisiblePartPreview, ARawOrThemeChangeRestylesAndKeepsTheScroll)
{
    PreviewProps props = propsFor(longNote());
    show(props);
    bar().setValue(bar().maximum() / 2);
    ASSERT_GT(bar().value(), 0);
    // The raw font changes line heights, so the first visible character is compared across that
    // change, not the pixel offset.
    const qsizetype firstShown = view->textView().visibleCharacterRange().start;
    props.previewRawMode = true;
    view->setProps(props);
    EXPECT_EQ(passes(), 2u);
    EXPECT_TRUE(view->textView().renderer().rawMode());
    EXPECT_TRUE(view->textView().previewRawMode);
    // Heights near the viewport are relearnt in the raw font; the paragraph
    // at the top of the viewport stays there.
    EXPECT_EQ(view->textView().visibleCharacterRange().start, firstShown);
    // A theme change is held to a stricter rule than the raw switch: the pixel offset itself must
    // not move.
    const int rawOffset = bar().value();
    props.themeID = QStringLiteral("dark");
    view->setProps(props);
    EXPECT_EQ(passes(), 3u);
    EXPECT_EQ(bar().value(), rawOffset);
}

TEST_F(VisiblePartPreview, ANewTextIsShownFromTheTopWithAnEmptySelection)
{
    PreviewProps props = propsFor(longNote());
    show(props);
    view->textView().selectAll();
    bar().setValue(bar().maximum());
    // Only the end differs, so the old offset and selection would still fit the new text; they
    // must be reset all the same.
    props.text = longNote() + QStringLiteral("more\n");
    view->setProps(props);
    EXPECT_EQ(bar().value(), 0);
    EXPECT_EQ(view->textView().selection().range(), (TextRange{0, 0}));
    EXPECT_EQ(view->textView().text(), props.text);
    EXPECT_EQ(view->cachedText(), props.text);
    EXPECT_EQ(view->textView().styles().text(), props.text);
}

TEST_F(VisiblePartPreview, AGivenStructureIsUsedAndAStaleScanIsDropped)
{
    PreviewProps props = propsFor(QStringLiteral("# One\n\ntext\n"));
    props.structure = DocumentStructure::scan(props.text);
    show(props);
    EXPECT_TRUE(view->structure().has_value());

    PreviewProps next = propsFor(QStringLiteral("# Two\n\nother\n"));
    view->setProps(next);
    EXPECT_FALSE(view->structure().has_value()); // scanning in the background
    settle();
    ASSERT_TRUE(view->structure().has_value());
    const qsizetype lines = view->structure()->lineCount();
    // The scan comes with the text it was made from, which is not the text now shown, so it must
    // be ignored. It has 4 lines against the current 3, so adopting it would change the count.
    view->adoptScannedStructure(QStringLiteral("an older text\nof five\nlines\n\n"),
                                DocumentStructure::scan(QStringLiteral("an older text\nof five\nlines\n\n")));
    EXPECT_EQ(view->structure()->lineCount(), lines);
}

TEST_F(VisiblePartPreview, TheScrollAreaIsAnnouncedOnTheNextTurn)
{
    PreviewProps props = propsFor(QStringLiteral("text\n"));
    QAbstractScrollArea* mounted = nullptr;
    props.onScrollViewMounted = [&](QAbstractScrollArea* area) { mounted = area; };
    // Built directly instead of through show(), which waits on the event loop and could deliver
    // the announcement before the null check.
    view = std::make_unique<VisiblePartPreviewView>(props, TextViewServices{*prefs, imageLoader});
    EXPECT_EQ(mounted, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(mounted, view->scrollArea());
    EXPECT_EQ(mounted, &view->textView());
}

// The fixture note in both back ends, side by side: the same characters and
// the same decorations.
TEST_F(VisiblePartPreview, ScreenshotBesideTheWholeTextView)
{
    prefs->setTableStripedRows(true);
    const QString text = QStringLiteral(
        "# Fixture note\n\nSome **bold**, *italic*, `code` and a [link](https://example.com).\n\n"
        "> [!tip] A callout\n> with a body\n\n```python\nprint(\"hi\")\n```\n\n---\n\n- item\n  - nested\n\n"
        "- [ ] open\n- [x] done\n\n| A | B |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |\n| 5 | 6 |\n\nEnd \U0001F600\n");
    QWidget pair;
    // The layout makes both views children of pair, which deletes them when it leaves scope, ahead
    // of the fixture's prefs and imageLoader that they were given.
    auto* row = new QHBoxLayout(&pair);
    PreviewProps props = propsFor(text);
    auto* newer = new VisiblePartPreviewView(props, TextViewServices{*prefs, imageLoader});
    props.backend = PreviewBackend::wholeNote;
    auto* whole = new WholeNotePreviewView(props, appState, TextViewServices{*prefs, imageLoader});
    row->addWidget(newer);
    row->addWidget(whole);
    pair.resize(1100, 900);
    pair.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pair));
    newer->setProps(props);
    whole->setProps(props);
    settle();
    EXPECT_EQ(newer->textView().text(), whole->textView().text());
    const StyleStore& a = newer->textView().styles();
    // Each key must occur at least once somewhere in the new view's styles; a failure prints the
    // name of the absent one.
    for (AttributeKey key : {AttributeKey::checkbox, AttributeKey::listBullet, AttributeKey::horizontalRule,
                             AttributeKey::calloutBg, AttributeKey::codeBlockBg, AttributeKey::tableRendered})
        EXPECT_FALSE(a.enumerate(key, {0, a.length()}).empty()) << attributeKeyName(key).toStdString();
    const QImage shot = pair.grab().toImage();
    // The picture is written for a person to look at and is compared with nothing; only a failed
    // save fails here.
    EXPECT_TRUE(shot.save(MirelTest::screenshotPath(QStringLiteral("newer-preview-beside-textkit1"))));
}

} // namespace
