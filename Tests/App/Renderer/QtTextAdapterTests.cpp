/*
 * Checks that the styles made by the renderer arrive in a real QTextEdit as layout formats,
 * leaving the text, the undo history and the modified flag alone. A test loads a text, places the
 * caret and renders through the target, then reads the formats back from each block's layout.
 * Offsets in the Markdown must equal document positions, since styles are looked up by them.
 * Further tests cover typing, hidden markers, heading weights and edits that restyle just a few
 * blocks.
 */
#include "RendererFixture.h"

#include "MirelNotes/Renderer/QTextEditRenderTarget.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Renderer/RenderPalette.h"

#include <QDir>
#include <QFontInfo>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

class QtTextAdapterTest : public RendererFixture {
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        edit.resize(640, 480);
        target = new QTextEditRenderTarget(&edit); // attached before any text is loaded
    }

    void load(const QString& text, int caret)
    {
        target->setText(text);
        // The caret is placed before rendering because the styles depend on it. Tests that expect
        // hidden markers put it in another paragraph.
        QTextCursor cursor(edit.document());
        cursor.setPosition(caret);
        edit.setTextCursor(cursor);
        renderer.render(*target);
    }

    void show()
    {
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    }

    // The layout format over a block-relative offset, if any.
    static std::optional<QTextCharFormat> formatAt(const QTextBlock& block, int offset)
    {
        // Reads the layout's additional formats, not the document's character formats, because
        // that is where the styles are pushed. Ranges are half open: start 2 with length 4 covers
        // offsets 2 to 5.
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.start <= offset && offset < range.start + range.length)
                return range.format;
        }
        return std::nullopt;
    }

    QTextEdit edit;
    QTextEditRenderTarget* target = nullptr;
    WYSIWYGRenderer renderer{*prefs};
};

TEST_F(QtTextAdapterTest, RunsAndParagraphStylesArriveWithoutTouchingTheText)
{
    const QString text = QStringLiteral("plain\n\n**bold** and `code`\n\nend");
    edit.document()->setModified(false);
    load(text, int(text.size()));
    EXPECT_EQ(target->text(), text);
    EXPECT_EQ(edit.toPlainText(), text);
    EXPECT_FALSE(edit.document()->isModified());
    EXPECT_FALSE(edit.document()->isUndoAvailable());
    EXPECT_EQ(edit.document()->availableUndoSteps(), 0);

    // Block 1 is the blank line, so the styled paragraph is block 2. Offset 0 is an asterisk,
    // offset 3 the o of bold, and offset 14 the c of code: 8 for the bold part, 5 for the word and
    // its spaces, 1 for the backtick.
    const QTextBlock block = edit.document()->findBlockByNumber(2);
    ASSERT_TRUE(formatAt(block, 3));
    EXPECT_EQ(formatAt(block, 3)->fontWeight(), QFont::Bold);
    EXPECT_LT(formatAt(block, 0)->font().pointSizeF(), 0.1); // the hidden marker
    EXPECT_EQ(formatAt(block, 0)->foreground().color().alpha(), 0);
    EXPECT_EQ(formatAt(block, 14)->font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(block.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    EXPECT_DOUBLE_EQ(block.blockFormat().lineHeight(), 135.0);

    // The flag was kept false above and must be kept true here. Rendering leaves it as it was, so
    // a user's unsaved state is neither invented nor lost.
    edit.document()->setModified(true);
    renderer.render(*target);
    EXPECT_TRUE(edit.document()->isModified());
}

TEST_F(QtTextAdapterTest, LoadingAnotherTextRestylesEveryBlock)
{
    load(QStringLiteral("**a**\n\n**b**\n\n**c**"), 0);
    // The texts differ in the middle paragraph alone. The outer ones must still be styled again,
    // because loading replaces the document along with its layouts.
    load(QStringLiteral("**a**\n\n**x**\n\n**c**"), 0);
    EXPECT_EQ(renderer.lastPassKind(), WYSIWYGRenderer::PassKind::full);
    for (const int number : {0, 2, 4})
        EXPECT_EQ(formatAt(edit.document()->findBlockByNumber(number), 2)->fontWeight(), QFont::Bold) << number;
}

TEST_F(QtTextAdapterTest, TypedTextInheritsNothing)
{
    show();
    // Position 4 lies between the o and the l, inside the bold word, which is where a typed letter
    // would pick up bold if the document itself carried it.
    load(QStringLiteral("**bold**\n\nend"), 4);
    QTest::keyClicks(edit.viewport(), QStringLiteral("x"));
    EXPECT_EQ(target->text(), QStringLiteral("**boxld**\n\nend"));
    QTextCursor cursor(edit.document());
    // A cursor reports the format of the character before it, so position 5 reads the typed x at
    // offset 4.
    cursor.setPosition(5);
    EXPECT_NE(cursor.charFormat().fontWeight(), QFont::Bold); // the document's own format stays plain
    EXPECT_FALSE(edit.document()->isUndoAvailable());
    // The x turns bold with the next render, through the layout and not through typing.
    renderer.render(*target);
    EXPECT_EQ(formatAt(edit.document()->firstBlock(), 4)->fontWeight(), QFont::Bold);
}

TEST_F(QtTextAdapterTest, HiddenMarkersTakeNoWidthAndKeepAFullHeightCaret)
{
    show();
    // Position 9 is inside the last paragraph, so the markers of the first are hidden.
    load(QStringLiteral("**b**\n\nend"), 9);
    // Lets pending layout work finish before line positions are read.
    QCoreApplication::processEvents();
    QTextLine line = edit.document()->firstBlock().layout()->lineAt(0);
    ASSERT_TRUE(line.isValid());
    // Offsets 0 to 2 span the two asterisks, which must take up practically no width.
    EXPECT_NEAR(line.cursorToX(2) - line.cursorToX(0), 0.0, 0.5);
    EXPECT_GT(line.cursorToX(3) - line.cursorToX(2), 3.0); // the letter itself
    QTextCursor atMarker(edit.document());
    // Position 1 is between the hidden asterisks. Their font is tiny, yet the caret there must be
    // as tall as at the letter, to within a point.
    atMarker.setPosition(1);
    QTextCursor atLetter(edit.document());
    atLetter.setPosition(2);
    EXPECT_GE(edit.cursorRect(atMarker).height(), edit.cursorRect(atLetter).height() - 1);
}

TEST_F(QtTextAdapterTest, OffsetsEqualPositionsWithEveryBreakAndSurrogates)
{
    // Mixes the line separator, paragraph separator, next line character, lone carriage return and
    // line feed with an emoji that takes two UTF-16 units. If one of them were dropped or widened,
    // the formats after it would be shifted.
    const QString text = QStringLiteral("a\u2028**b**\u2029c\u0085**d**\re\U0001F600 **f**\nend");
    load(text, int(text.size()));
    EXPECT_EQ(target->text(), text);
    // The document counts one extra character for its final paragraph end, hence the minus one.
    EXPECT_EQ(edit.document()->characterCount() - 1, text.size());
    const qsizetype f = text.indexOf(u'f');
    const QTextBlock block = edit.document()->findBlock(int(f));
    // Layout formats are relative to their block, so the block's start is subtracted from the text
    // offset.
    ASSERT_TRUE(formatAt(block, int(f - block.position())));
    EXPECT_EQ(formatAt(block, int(f - block.position()))->fontWeight(), QFont::Bold);
    EXPECT_LT(formatAt(block, int(f - 1 - block.position()))->font().pointSizeF(), 0.1);
    const qsizetype b = text.indexOf(u'b');
    const QTextBlock first = edit.document()->findBlock(int(b));
    EXPECT_EQ(formatAt(first, int(b - first.position()))->fontWeight(), QFont::Bold);

    QTextCursor cursor(edit.document());
    cursor.setPosition(int(text.size()));
    cursor.insertText(QStringLiteral("!"));
    EXPECT_EQ(target->text(), text + QStringLiteral("!")); // the lone CR and U+2029 survive an edit
}

// Headings draw at their level's weight in the real document with the
// settings a fresh home starts with, whose heading family is a regular face.
TEST(QtTextAdapterDefaults, HeadingsAreBoldAtLevelsOneAndTwoAndSemiboldBelow)
{
    AppPreferences defaults(MirelTest::settings(), QStringLiteral("HeadingWeightDefaults"));
    ASSERT_EQ(defaults.headingFontName(), AppPreferences::defaultHeadingFontName);
    QTextEdit edit;
    edit.resize(640, 480);
    auto* target = new QTextEditRenderTarget(&edit);
    WYSIWYGRenderer renderer{defaults};
    const QString text = QStringLiteral("# One\n\n## Two\n\n### Three\n\n#### Four\n\n##### Five\n\n###### Six\n\nend");
    target->setText(text);
    renderer.render(*target);
    const struct {
        int level;
        QFont::Weight weight;
    } cases[] = {{1, QFont::Bold},     {2, QFont::Bold},     {3, QFont::DemiBold},
                 {4, QFont::DemiBold}, {5, QFont::DemiBold}, {6, QFont::DemiBold}};
    for (const auto& c : cases) {
        // Blank lines sit between the headings, so level 3 is block 4.
        const QTextBlock block = edit.document()->findBlockByNumber(2 * (c.level - 1));
        std::optional<QTextCharFormat> title;
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            // The title begins after the hashes and one space: for level 3 that is offset 4, or
            // level + 1.
            if (range.start <= c.level + 1 && c.level + 1 < range.start + range.length)
                title = range.format;
        }
        ASSERT_TRUE(title) << c.level;
        EXPECT_EQ(title->fontWeight(), c.weight) << "level " << c.level;
        EXPECT_EQ(title->font().family(), AppPreferences::defaultHeadingFontName) << c.level;
        EXPECT_GT(QFontInfo(title->font()).weight(), QFont::Normal) << c.level; // the face drawn
    }
}

QString hundredKilobytes()
{
    QString text;
    // The size counts UTF-16 units, and the loop stops after the paragraph that passes the limit.
    // The running number keeps the paragraphs distinct.
    for (int i = 0; text.size() < 100 * 1024; ++i)
        text += QStringLiteral("Paragraph %1 with **bold**, *italic* and `code`.\n\n").arg(i);
    return text;
}

TEST_F(QtTextAdapterTest, AOneCharacterEditPushesOnlyTheChangedBlocks)
{
    const QString text = hundredKilobytes();
    load(text, 0);
    // The first render pushes all blocks, which gives the small number below its meaning.
    EXPECT_EQ(target->adapter().lastPushedBlocks(), edit.document()->blockCount());
    const int at = int(text.size() / 2);
    QTextCursor cursor(edit.document());
    cursor.setPosition(at);
    cursor.insertText(QStringLiteral("x"));
    edit.setTextCursor(cursor);
    renderer.render(*target);
    EXPECT_EQ(renderer.lastPassKind(), WYSIWYGRenderer::PassKind::incremental);
    // The edited paragraph, the paragraphs the tokenizer restarts from, the
    // blank lines between them and the caret's old paragraph: a handful of
    // the document's four thousand blocks.
    EXPECT_LE(target->adapter().lastPushedBlocks(), 12);
    EXPECT_GE(target->adapter().lastPushedBlocks(), 1);

    // Renders the edited text from scratch with a new renderer and the caret in the same place,
    // one past the inserted letter. Equal runs show that the incremental pass skipped no block
    // that needed new styles.
    TestRenderTarget fresh;
    fresh.textValue = target->text();
    fresh.caretValue = at + 1;
    WYSIWYGRenderer freshRenderer{*prefs};
    freshRenderer.render(fresh);
    EXPECT_TRUE(comparableRuns(target->store()) == comparableRuns(fresh.styleStore));
}

TEST_F(QtTextAdapterTest, ScreenshotOfEveryInlineConstruct)
{
    const QString note = QStringLiteral(
        "Plain text with **bold**, *italic*, ***both***, ~~struck~~ and ==marked== words.\n\n"
        "Inline `code`, a [link](https://example.com), a [[Wiki Link]] and https://example.org.\n\n"
        "- [x] a done task\n- [ ] an open task :smile:\n\n"
        "A rule follows\n\n---\n\n"
        "Caret paragraph: **bold** `code` [link](https://example.com) ~~struck~~\n");
    QPalette colors = edit.palette();
    // The widget's own background takes the dark theme's colour, so the picture shows the text on
    // the page it is styled for.
    colors.setColor(QPalette::Base, QtStyleConversion::toQColor(palette(Theme::dark).background));
    edit.setPalette(colors);
    show();
    // The caret goes into the last paragraph, so the picture shows constructs both at the caret
    // and away from it.
    load(note, int(note.indexOf(QStringLiteral("Caret")) + 3));
    QCoreApplication::processEvents();
    // The folder is beside the test's build directory. Making the path also succeeds when it
    // already exists.
    const QString folder = QDir::cleanPath(QStringLiteral(QT_TESTCASE_BUILDDIR "/../screenshots"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QImage image = edit.grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(folder + QStringLiteral("/renderer-inline-constructs.png")));
}

} // namespace
