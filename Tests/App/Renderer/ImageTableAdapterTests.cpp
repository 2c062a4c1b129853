/*
 * Renders one fixed note into a QTextEdit and checks the line heights and character formats that
 * come out. The fixture sets up a vault with one measured photo, and load() puts in the text,
 * places the caret and renders. The caret decides the result: while it is away from the table, the
 * table's source is drawn transparent, and once it is inside, the source shows. The screenshot
 * test only saves a picture of that second state.
 */
#include "RendererFixture.h"

#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/QTextEditRenderTarget.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// Embeds and tables rendered into a real QTextEdit, as the editor shows them.
class ImageTableAdapterTest : public RendererFixture {
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        vault.file(QStringLiteral("notes/note.md"));
        vault.file(QStringLiteral("img/photo.png"));
        // The stat result is dereferenced at once, so photo.png has to be in the vault before
        // this. The recorded 1200 x 800 is the size the expected embed height is worked out from.
        loader.sizes().record(*ImageFile::stat(vault.path(QStringLiteral("img/photo.png"))), QSizeF(1200, 800));
        edit.resize(616 + 2 * 8, 520);
        target = new QTextEditRenderTarget(&edit);
        target->setInset(8, 8, 8);
        QHash<QString, QUrl> index;
        index.insert(QStringLiteral("photo.png"), vault.url(QStringLiteral("img/photo.png")));
        renderer.setImageIndex(index);
        renderer.setImageRoots({vault.root()});
        renderer.setDocumentURL(vault.url(QStringLiteral("notes/note.md")));
    }

    // The text goes in before the caret, because a position past the end of the document would be
    // refused, and both come before render(), whose output depends on the caret.
    void load(const QString& text, int caret)
    {
        target->setText(text);
        QTextCursor cursor(edit.document());
        cursor.setPosition(caret);
        edit.setTextCursor(cursor);
        renderer.render(*target);
    }

    QTextBlock blockHolding(const QString& text) const
    {
        for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
            if (block.text().contains(text))
                return block;
        }
        return {};
    }

    // Looks in the layout's format ranges, not in the document's own character formats, so it sees
    // styling laid over the text. Offsets count from the block's start and a range excludes its
    // end; an uncovered character gives nullopt.
    static std::optional<QTextCharFormat> formatAt(const QTextBlock& block, int offset)
    {
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.start <= offset && offset < range.start + range.length)
                return range.format;
        }
        return std::nullopt;
    }

    TempVault vault;
    QTextEdit edit;
    QTextEditRenderTarget* target = nullptr;
    ImageLoader loader{ImageLoader::Mode::synchronous}; // as the editor's views measured the photo
    // Built with the fixture object, before SetUp() runs, so prefs must already be set by the base
    // class's construction. Declared after loader, whose address it takes, and so destroyed before
    // it.
    WYSIWYGRenderer renderer{*prefs, &loader};
};

const QString note = QStringLiteral("Embeds and a table\n\n![[photo.png|300]]\n\n![[missing.png]]\n\n"
                                    "| Name | Qty |\n|:-----|----:|\n| \U0001F34E apple | 3 |\n| pear | 12 |\n\nend");

TEST_F(ImageTableAdapterTest, TheEmbedsParagraphGetsItsFixedLineHeight)
{
    load(note, 0);
    const QTextBlock embed = blockHolding(QStringLiteral("![[photo"));
    ASSERT_TRUE(embed.isValid());
    // 800 x 300 / 1200 in a 600-point column.
    EXPECT_EQ(embed.blockFormat().lineHeightType(), int(QTextBlockFormat::FixedHeight));
    EXPECT_DOUBLE_EQ(embed.blockFormat().lineHeight(), 200);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    // The line takes the image's height: the next paragraph starts below it.
    const QAbstractTextDocumentLayout* layout = edit.document()->documentLayout();
    EXPECT_NEAR(layout->blockBoundingRect(embed.next()).top() - layout->blockBoundingRect(embed).top(), 200, 1);
    EXPECT_EQ(formatAt(embed, 0)->foreground().color().alpha(), 0);
    // missing.png is not in the image index, so its source has to stay readable at a proportional
    // line height.
    const QTextBlock missing = blockHolding(QStringLiteral("![[missing"));
    EXPECT_EQ(missing.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    EXPECT_GT(formatAt(missing, 3)->foreground().color().alpha(), 0);
}

TEST_F(ImageTableAdapterTest, GridRowsAreClearAndSourceRowsShow)
{
    load(note, 0);
    for (const char* row : {"| Name", "|:---", "| pear"}) {
        const QTextBlock block = blockHolding(QString::fromUtf8(row));
        ASSERT_TRUE(block.isValid()) << row;
        // length() counts the block separator too, so the text ends at length() - 1.
        for (int at = 0; at < block.length() - 1; ++at) {
            ASSERT_TRUE(formatAt(block, at)) << row << " " << at;
            EXPECT_EQ(formatAt(block, at)->foreground().color().alpha(), 0) << row << " " << at;
        }
    }
    // Each line break takes one position in the document, so an offset in note is also a cursor
    // position there.
    const int inTable = int(note.indexOf(QStringLiteral("pear")));
    QTextCursor cursor(edit.document());
    cursor.setPosition(inTable);
    edit.setTextCursor(cursor);
    renderer.render(*target);
    const QTextBlock header = blockHolding(QStringLiteral("| Name"));
    EXPECT_GT(formatAt(header, 2)->foreground().color().alpha(), 0);
    EXPECT_EQ(formatAt(header, 2)->fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(header, 2)->font().family(), QStringLiteral("DejaVu Sans Mono"));
}

TEST_F(ImageTableAdapterTest, ScreenshotOfASourceTableAndEmbedLines)
{
    load(note, int(note.indexOf(QStringLiteral("pear"))));
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    const QImage image = edit.grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(MirelTest::screenshotPath(QStringLiteral("renderer-source-table-and-embeds"))));
}

} // namespace
