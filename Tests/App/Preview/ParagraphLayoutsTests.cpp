#include "MirelNotes/Preview/ParagraphLayouts.h"

#include "MirelNotesCore/Rendering/StyleStore.h"

#include <QFontDatabase>
#include <QTextLine>

#include <gtest/gtest.h>

namespace {

QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    return font;
}

const QString longText = QStringLiteral(
    "The quick brown fox jumps over the lazy dog while the slow green turtle watches from the river bank nearby.");

struct Placed {
    std::vector<QRectF> lines; // x, y, width and natural height of each line
    double height;
};

Placed place(const ParagraphStyle& style, double column)
{
    QTextLayout layout(longText, testFont());
    Placed placed;
    placed.height = ParagraphLayouts::placeLines(layout, style, column);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        placed.lines.push_back(QRectF(line.x(), line.y(), line.width(), line.height()));
    }
    return placed;
}

// The natural height of one line of the test font, as QTextLayout gives it.
double naturalLineHeight()
{
    QTextLayout layout(QStringLiteral("x"), testFont());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1000);
    const double height = line.height();
    layout.endLayout();
    return height;
}

TEST(ParagraphLayouts, PlacesLinesForEachKindOfParagraphStyle)
{
    const double natural = naturalLineHeight();
    struct Case {
        const char* name;
        ParagraphStyle style;
        double lineBox;     // the height every line takes
        double firstX, laterX, width0, width1;
        double before, after;
    };
    const double column = 300;
    const std::vector<Case> cases{
        {"plain", {}, natural, 0, 0, column, column, 0, 0},
        {"multiple", {.lineHeightMultiple = 1.5}, 1.5 * natural, 0, 0, column, column, 0, 0},
        {"minimum", {.minimumLineHeight = natural + 9}, natural + 9, 0, 0, column, column, 0, 0},
        {"maximum", {.lineHeightMultiple = 2, .maximumLineHeight = natural + 1}, natural + 1, 0, 0, column, column, 0, 0},
        {"indents", {.headIndent = 30, .firstLineHeadIndent = 10}, natural, 10, 30, column - 10, column - 30, 0, 0},
        {"tail from the leading edge", {.tailIndent = 200}, natural, 0, 0, 200, 200, 0, 0},
        {"tail from the trailing edge", {.headIndent = 20, .firstLineHeadIndent = 20, .tailIndent = -40}, natural,
         20, 20, column - 60, column - 60, 0, 0},
        {"spacing", {.paragraphSpacing = 7, .paragraphSpacingBefore = 5}, natural, 0, 0, column, column, 5, 7},
    };
    for (const Case& c : cases) {
        const Placed placed = place(c.style, column);
        ASSERT_GE(placed.lines.size(), 2u) << c.name;
        for (size_t i = 0; i < placed.lines.size(); ++i) {
            EXPECT_NEAR(placed.lines[i].y(), c.before + double(i) * c.lineBox, 0.01) << c.name << " line " << i;
            EXPECT_NEAR(placed.lines[i].height(), natural, 0.01) << c.name;
            EXPECT_NEAR(placed.lines[i].x(), i == 0 ? c.firstX : c.laterX, 0.01) << c.name;
            EXPECT_NEAR(placed.lines[i].width(), i == 0 ? c.width0 : c.width1, 0.01) << c.name;
        }
        EXPECT_NEAR(placed.height, c.before + double(placed.lines.size()) * c.lineBox + c.after, 0.01) << c.name;
    }
}

TEST(ParagraphLayouts, AClippedParagraphKeepsOneLine)
{
    const Placed placed = place({.clipsLines = true}, 100);
    ASSERT_EQ(placed.lines.size(), 1u);
    EXPECT_NEAR(placed.height, naturalLineHeight(), 0.01);
}

TEST(ParagraphLayouts, BuildsOnlyWhatIsAskedAndRecordsRealHeights)
{
    ParagraphLayouts layouts;
    layouts.setDefaultFont(testFont());
    layouts.setColumnWidth(300);
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += (i == 500 ? longText : QStringLiteral("line %1").arg(i)) + u'\n';
    layouts.setText(text);
    EXPECT_EQ(layouts.count(), 1001); // the empty paragraph after the last line feed
    EXPECT_EQ(layouts.layoutsBuilt(), 0);
    EXPECT_EQ(layouts.range(2), (TextRange{14, 20}));
    EXPECT_EQ(layouts.indexAt(20), 2); // the line feed belongs to its paragraph
    EXPECT_EQ(layouts.indexAt(21), 3);

    const QTextLayout& built = layouts.layout(500);
    EXPECT_EQ(built.text(), longText);
    EXPECT_NEAR(layouts.heights().height(500), built.lineCount() * naturalLineHeight(), 0.01);
    EXPECT_EQ(layouts.layoutsBuilt(), 1);
    layouts.layout(500);
    EXPECT_EQ(layouts.layoutsBuilt(), 1);

    layouts.layout(10);
    layouts.layout(11);
    layouts.invalidate(layouts.range(11));
    EXPECT_TRUE(layouts.isBuilt(10));
    EXPECT_FALSE(layouts.isBuilt(11));
    layouts.releaseOutside(400, 600);
    EXPECT_EQ(layouts.layoutsHeld(), 1);
    layouts.setColumnWidth(200);
    EXPECT_EQ(layouts.layoutsHeld(), 0);
}

TEST(ParagraphLayouts, FormatsAndStylesComeFromTheStore)
{
    const QString text = QStringLiteral("plain\nbold words\n");
    StyleStore store(text);
    FontSpec bold{QStringLiteral("DejaVu Sans"), 20, FontSpec::boldWeight};
    store.addAttributes({6, 10}, TextAttributes().set(AttributeKey::font, bold));
    store.addAttributes({6, 16}, TextAttributes().set(AttributeKey::paragraphStyle, ParagraphStyle{.headIndent = 12,
                                                                                                  .firstLineHeadIndent = 12}));
    ParagraphLayouts layouts;
    layouts.setDefaultFont(testFont());
    layouts.setStore(&store);
    layouts.setText(text);
    const QTextLayout& second = layouts.layout(1);
    ASSERT_EQ(second.formats().size(), 2);
    EXPECT_EQ(second.formats()[0].start, 0);
    EXPECT_EQ(second.formats()[0].length, 4);
    EXPECT_EQ(second.formats()[0].format.font().pixelSize(), 20);
    EXPECT_TRUE(second.formats()[0].format.font().bold());
    EXPECT_NEAR(second.lineAt(0).x(), 12, 0.01);
    EXPECT_NEAR(layouts.layout(0).lineAt(0).x(), 0, 0.01);
}

} // namespace
