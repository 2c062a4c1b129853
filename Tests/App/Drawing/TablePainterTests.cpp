// Tables drawn as grids on a real editor, and the pass's guards on a
// hand-made store.
#include "../Editor/DrawingTestFixture.h"

#include "MirelNotes/Drawing/DocumentGeometry.h"
#include "MirelNotes/Drawing/TableCellText.h"
#include "MirelNotes/Drawing/TablePainter.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Renderer/RenderPalette.h"
#include "MirelNotesCore/Rendering/TableInfo.h"

#include <QTextDocument>

#include <QFontMetricsF>

#include <numeric>

namespace {

class TablePainterTest : public DrawingFixture {
protected:
    // Stripes, row lines and column lines are all switched on, because the tests count the shapes
    // and pick them by index. The base SetUp runs first, as prefs belongs to the base fixture.
    void SetUp() override
    {
        DrawingFixture::SetUp();
        prefs->setTableStripedRows(true);
        prefs->setShowTableRowLines(true);
        prefs->setShowTableColumnLines(true);
    }

    // The store hands out a pointer to the stored shared_ptr, or null where no table is set.
    // Copying the shared_ptr keeps the TableInfo alive for the caller even if the view is styled
    // again.
    std::shared_ptr<const TableInfo> tableAt(const EditorTextView& view, qsizetype position) const
    {
        const auto* info = view.styles().value<std::shared_ptr<const TableInfo>>(position, AttributeKey::tableRendered);
        return info ? *info : nullptr;
    }

    // The room of a row's line: from its block's top (inside the margin;
    // Qt puts a line with a minimum height at the bottom of that room) to
    // the bottom of its last line.
    static QRectF rowSpan(const EditorTextView& view, qsizetype position)
    {
        const QTextBlock block = view.document()->findBlock(int(position));
        const QRectF blockRect = view.document()->documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        const double top = block.blockFormat().topMargin() + blockRect.top();
        const QTextLine last = layout->lineAt(layout->lineCount() - 1);
        const double bottom = last.y() + last.height() + blockRect.top();
        // Only the vertical extent means anything here; x and width are left at 0, and callers
        // take those from the column widths.
        return QRectF(0, top, 0, bottom - top);
    }

    // Keeps the items in drawing order. The tests rely on this when they tell border, separator
    // and inner lines apart by index.
    static std::vector<const DrawItem*> ofKind(const DrawList& frame, DrawItem::Kind kind)
    {
        std::vector<const DrawItem*> found;
        for (const DrawItem* item : frame.of(DrawPass::tables)) {
            if (item->kind == kind)
                found.push_back(item);
        }
        return found;
    }
};

TEST_F(TablePainterTest, StripesCellsBorderSeparatorAndLinesFallOnTheRows)
{
    EditorTextView& view = makeView(fixtureNote(), editing(), tall);
    const qsizetype header = at(view, QStringLiteral("| Name"));
    const std::shared_ptr<const TableInfo> info = tableAt(view, header);
    ASSERT_TRUE(info) << "the table is drawn as a grid while the caret is elsewhere";
    const DrawList& frame = paint(view);

    // Index 0 is the header and 1 to 4 are the body rows. The line of dashes in the Markdown is no
    // row of the grid, so it has no entry.
    const qsizetype rowStarts[] = {header, at(view, QStringLiteral("| one")), at(view, QStringLiteral("| two")),
                                   at(view, QStringLiteral("| three")), at(view, QStringLiteral("| four"))};
    std::vector<QRectF> rows;
    for (const qsizetype start : rowStarts)
        rows.push_back(rowSpan(view, start));
    // The same width as the grid gets: the viewport less 40 px on each side and 16 more. A
    // different figure here could give other column widths than those drawn.
    const std::vector<double> widths = info->columnWidths(view.viewport()->width() - 80 - 16);
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);

    const std::vector<const DrawItem*> fills = ofKind(frame, DrawItem::Kind::fill);
    ASSERT_EQ(fills.size(), 2u) << "rows 2 and 4 are striped";
    // A stripe covers the full table width but just the height of its own row, and starts at the
    // 40 px inset.
    EXPECT_EQ(fills[0]->path.boundingRect(), QRectF(40, rows[2].top(), total, rows[2].height()));
    EXPECT_EQ(fills[1]->path.boundingRect(), QRectF(40, rows[4].top(), total, rows[4].height()));

    const std::vector<const DrawItem*> strokes = ofKind(frame, DrawItem::Kind::stroke);
    // The strokes come in a fixed order: 0 is the border, 1 the separator, 2 and 3 the column
    // lines, 4 to 6 the row lines. Three columns have two inner edges.
    ASSERT_EQ(strokes.size(), 1u + 1u + 2u + 3u) << "border, separator, two column lines, three row lines";
    // One rectangle encloses the whole table, from the top of the header to the bottom of the last
    // row.
    EXPECT_EQ(strokes[0]->path.boundingRect(), QRectF(40, rows[0].top(), total, rows[4].bottom() - rows[0].top()));
    EXPECT_DOUBLE_EQ(strokes[0]->lineWidth, 1);
    EXPECT_DOUBLE_EQ(strokes[1]->path.boundingRect().top(), (rows[0].bottom() + rows[1].top()) / 2);
    EXPECT_DOUBLE_EQ(strokes[1]->lineWidth, 1.5);
    EXPECT_DOUBLE_EQ(strokes[2]->path.boundingRect().left(), 40 + widths[0]);
    EXPECT_DOUBLE_EQ(strokes[3]->path.boundingRect().left(), 40 + widths[0] + widths[1]);
    EXPECT_DOUBLE_EQ(strokes[3]->lineWidth, 0.5);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(strokes[4 + i]->path.boundingRect().top(), rows[2 + i].top()) << i;
}

TEST_F(TablePainterTest, CellsAreStyledOnceIntoTheCacheHeaderInItsColourAndLongTextElided)
{
    EditorTextView& view = makeView(fixtureNote(), editing(), tall);
    const std::shared_ptr<const TableInfo> info = tableAt(view, at(view, QStringLiteral("| Name")));
    ASSERT_TRUE(info);
    const DrawList& frame = paint(view);
    // The size is read before the lookups below, because operator[] on a map can itself add an
    // entry and change the count.
    EXPECT_EQ(info->cellStringCache.size(), 15) << "five rows of three columns";
    // The address is kept so that the end of the test can tell a reused entry from one that was
    // styled again with equal content.
    const StyleStore* cached = &info->cellStringCache[TableInfo::cellKey(0, 0)];
    const PaletteColor* headerColor = cached->value<PaletteColor>(0, AttributeKey::foreground);
    ASSERT_NE(headerColor, nullptr);
    EXPECT_EQ(QtStyleConversion::toQColor(*headerColor).rgb(),
              QtStyleConversion::toQColor(palette(Theme::light).heading).rgb());
    EXPECT_TRUE(cached->value<FontSpec>(0, AttributeKey::font)->isBold());
    EXPECT_EQ(info->cellStringCache[TableInfo::cellKey(4, 1)].text(), QString()) << "the empty cell";

    const std::vector<const DrawItem*> layouts = ofKind(frame, DrawItem::Kind::layout);
    // The empty cell is in the cache, which has 15 entries, but it gives no shape, which leaves
    // 14.
    EXPECT_EQ(layouts.size(), 14u) << "every cell but the empty one";
    // Cells that run out of room end their last line in an ellipsis.
    for (const DrawItem* tail : ofKind(frame, DrawItem::Kind::text))
        EXPECT_TRUE(tail->text.endsWith(QChar(0x2026))) << qPrintable(tail->text);
    for (const DrawItem* layout : layouts)
        EXPECT_GE(layout->rect.width(), 0);

    paint(view);
    EXPECT_EQ(&info->cellStringCache[TableInfo::cellKey(0, 0)], cached) << "the next paint reuses the cache";
}

// Each row's line is as tall as its cell text and the cell's insets: no
// cell's first line is cut by its box, header (bold) or body, whether the
// table font is smaller or larger than the body font.
TEST_F(TablePainterTest, CellTextFitsItsRowLine)
{
    const QString note = QStringLiteral("intro\n\n| Heading gjpq | Typed |\n|---|---|\n| apples gjpq | **bold** `code` |\n"
                                        "| pears | 12 |\n\ntext\n");
    // One table size below and one well above, so that either font can be the taller one in a row.
    for (const double tableSize : {12.0, 20.0}) {
        prefs->setTableFontSize(tableSize);
        EditorTextView& view = makeView(note, editing(), tall);
        QPixmap picture;
        const DrawList& frame = paint(view, &picture);
        if (tableSize == 12.0)
            save(picture, QStringLiteral("editor-grid-table-rows"));
        const std::vector<const DrawItem*> cells = ofKind(frame, DrawItem::Kind::layout);
        ASSERT_EQ(cells.size(), 6u);
        // The palette is built after the size was set, so its table font has the size of this pass
        // of the loop.
        const FontSpec table = RenderPalette(*prefs, std::nullopt).tableFont();
        FontSpec bold = table;
        bold.weight = FontSpec::boldWeight;
        const QFont body = QtStyleConversion::toQFont(RenderPalette(*prefs, std::nullopt).baseFont());
        for (size_t i = 0; i < cells.size(); ++i) {
            const DrawItem* cell = cells[i];
            ASSERT_TRUE(cell->layout && cell->layout->lineCount() > 0);
            // The first line must fit into the clip, which is the row's line less the insets. The
            // 0.01 allows for rounding in the layout.
            EXPECT_LE(cell->layout->lineAt(0).height(), cell->clip.height() + 0.01)
                << qPrintable(cell->text) << " at table size " << tableSize;
            // The box (the row's line less the insets) holds a line of the
            // row's font and of the body font that styled spans take.
            EXPECT_GE(cell->clip.height(), QFontMetricsF(QtStyleConversion::toQFont(i < 2 ? bold : table)).height()) << i;
            EXPECT_GE(cell->clip.height(), QFontMetricsF(body).height()) << i;
        }
    }
}

TEST_F(TablePainterTest, HeaderOnlyAndTwoRowTables)
{
    EditorTextView& view = makeView(QStringLiteral("intro\n\n| A | B |\n|---|---|\n\ntext\n\n| C | D |\n|---|---|\n| 1 | 2 |\n"
                                                   "| 3 | 4 |\n\nend\n"));
    const DrawList& frame = paint(view);
    const std::vector<const DrawItem*> fills = ofKind(frame, DrawItem::Kind::fill);
    const std::vector<const DrawItem*> strokes = ofKind(frame, DrawItem::Kind::stroke);
    // First table: its border and column line, no separator or row line.
    // Second: border, separator, one column line, one row line.
    ASSERT_EQ(strokes.size(), 2u + 4u);
    EXPECT_DOUBLE_EQ(strokes[0]->lineWidth, 1);
    EXPECT_DOUBLE_EQ(strokes[1]->lineWidth, 0.5);
    EXPECT_DOUBLE_EQ(strokes[2]->lineWidth, 1);
    EXPECT_DOUBLE_EQ(strokes[3]->lineWidth, 1.5);
    EXPECT_DOUBLE_EQ(strokes[5]->lineWidth, 0.5);
    ASSERT_EQ(fills.size(), 1u) << "only the second body row of the second table is striped";
    // The second table has three rows counting its header, so the only stripe is on row 2, the one
    // that starts with 3.
    EXPECT_EQ(fills[0]->path.boundingRect().top(), rowSpan(view, at(view, QStringLiteral("| 3"))).top());
}

TEST_F(TablePainterTest, ATallTableScrolledToItsLowerRowsStillDrawsItsWholeGrid)
{
    QString text = QStringLiteral("intro\n\n| Key | Value |\n|---|---|\n");
    for (int i = 0; i < 80; ++i)
        text += QStringLiteral("| row %1 | value %1 |\n").arg(i);
    text += QStringLiteral("\nafter\n");
    EditorTextView& view = makeView(text, editing(), QSize(500, 300));
    // Scrolls the header far out of view, since 81 rows are much taller than the 300 px window.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    const DrawList& frame = paint(view);
    const std::vector<const DrawItem*> strokes = ofKind(frame, DrawItem::Kind::stroke);
    ASSERT_FALSE(strokes.empty());
    const QRectF header = rowSpan(view, at(view, QStringLiteral("| Key")));
    // The border must come from all rows, not just the visible ones; otherwise it would start at
    // the first row on screen and its top edge would move while scrolling.
    EXPECT_DOUBLE_EQ(strokes[0]->path.boundingRect().top(), header.top()) << "the border starts at the header";
    const std::vector<const DrawItem*> cells = ofKind(frame, DrawItem::Kind::layout);
    // With two cells per row, the bounds allow between 5 and 20 rows out of the 81.
    EXPECT_LE(cells.size(), 40u) << "cell text only for the rows on screen";
    EXPECT_GE(cells.size(), 10u);
}

TEST_F(TablePainterTest, ATableOfHundredsOfColumnsStylesOnlyTheCellsOnScreen)
{
    QString header;
    QString separator;
    QString row;
    for (int c = 0; c < 300; ++c) {
        header += QStringLiteral("| h%1 ").arg(c);
        separator += QStringLiteral("|---");
        row += QStringLiteral("| v%1 ").arg(c);
    }
    const QString text = QStringLiteral("intro\n\n") + header + QStringLiteral("|\n") + separator + QStringLiteral("|\n")
        + row + QStringLiteral("|\n") + row + QStringLiteral("|\n\nend\n");
    EditorTextView& view = makeView(text, editing(), QSize(600, 600));
    const std::shared_ptr<const TableInfo> info = tableAt(view, at(view, QStringLiteral("| h0")));
    ASSERT_TRUE(info);
    const DrawList& frame = paint(view);
    const std::vector<const DrawItem*> strokes = ofKind(frame, DrawItem::Kind::stroke);
    ASSERT_FALSE(strokes.empty());
    // 300 columns of at least 40 px make the table at least 12000 px wide, about twenty times the
    // width of the view.
    EXPECT_GE(strokes[0]->path.boundingRect().width(), 300 * 40) << "no column narrower than 40";
    EXPECT_GT(info->cellStringCache.size(), 0);
    // At 40 px or more per column, about 15 columns fit into 600 px. The limit of 20 columns in 3
    // rows, 60 cells, leaves some slack but is far below the 900 cells of the whole table.
    EXPECT_LT(info->cellStringCache.size(), 3 * 20) << "only the columns in the 600 px view were styled";
}

// A store made by hand: a table value without rows is skipped and the next
// table still draws; a cell of megabytes is laid out only as far as it shows.
TEST_F(TablePainterTest, GuardsAndHugeCells)
{
    // The positions used below are counted from this text. The first table takes 0 to 18, the
    // empty line is at 18, and the second table takes 19 to 37.
    const QString text = QStringLiteral("| a |\n|---|\n| b |\n\n| c |\n|---|\n| d |\n");
    QTextDocument document;
    document.setPlainText(text);
    document.setTextWidth(600);
    StyleStore store(text);
    // The empty list at the end holds the row ranges. The header and a body cell are there, but
    // without ranges no row can be placed in the text.
    auto empty = std::make_shared<const TableInfo>(QStringList{"a"}, QList<QStringList>{{"b"}}, 1,
                                                   std::vector<double>{60}, std::vector<TextRange>{});
    const QString huge(2'000'000, QChar(u'x'));
    // Row ranges count from the start of the table, not of the note: {0, 6} and {12, 18} are the
    // header and body row of the table at 19. The gap from 6 to 12 is the line of dashes. The huge
    // cell text comes from here and not from the document, which holds just a d.
    auto valid = std::make_shared<const TableInfo>(QStringList{"c"}, QList<QStringList>{{huge}}, 1,
                                                   std::vector<double>{200},
                                                   std::vector<TextRange>{{0, 6}, {12, 18}});
    // Each table is found through this attribute over its range, so the two ranges must not touch
    // the empty line between them.
    store.addAttributes({0, 18}, TextAttributes().set(AttributeKey::tableRendered, std::shared_ptr<const TableInfo>(empty)));
    store.addAttributes({19, 37}, TextAttributes().set(AttributeKey::tableRendered, std::shared_ptr<const TableInfo>(valid)));
    const DocumentGeometry geometry(document);
    const DrawingSettings settings = DrawingSettings::read(*prefs, std::nullopt);
    PaintContext context(geometry, store, settings);
    context.boundsWidth = 600;
    // The visible and the dirty area are the same and cover the whole small note, so neither table
    // can be missing merely because it was off screen.
    context.visibleRect = context.dirty = QRectF(0, 0, 600, 400);
    context.visibleRange = TextRange{0, text.size()};
    DrawList shapes;
    TablePainter::paint(context, shapes);
    const std::vector<const DrawItem*> items = shapes.of(DrawPass::tables);
    // The border is the first stroke of a table, so the first stroke in the frame shows which
    // table was drawn first.
    const auto border = std::find_if(items.begin(), items.end(),
                                     [](const DrawItem* item) { return item->kind == DrawItem::Kind::stroke; });
    ASSERT_NE(border, items.end());
    const double secondTop = geometry.lines({19, 19}).front().rect.top();
    EXPECT_DOUBLE_EQ((*border)->path.boundingRect().top(), secondTop) << "the table without rows drew nothing";
    EXPECT_EQ(std::count_if(items.begin(), items.end(),
                            [](const DrawItem* item) { return item->kind == DrawItem::Kind::stroke; }),
              2) << "one border and one separator: the second table only";
    // The cached cell is already cut to the maximum, so the two million characters are neither
    // styled nor laid out in full.
    EXPECT_EQ(valid->cellStringCache[TableInfo::cellKey(1, 0)].length(), TableCellText::maxCharacters);
    for (const DrawItem* item : items) {
        if (item->kind == DrawItem::Kind::layout) {
            // A second, tighter limit applies when drawing: the text that is laid out follows from
            // the size of the cell box.
            EXPECT_LT(item->text.size(), 5000) << "only what the cell box can show is laid out";
        }
    }
}

TEST(TableCellTextLayout, TextThatFitsIsDrawnWholeAndLongerTextLosesItsLastLinesEnd)
{
    FontSpec font{QStringLiteral("DejaVu Sans"), 13};
    // Font and colour are set over the whole text, as a cell's style store would have them.
    const auto cell = [&font](const QString& text) {
        return StyleStore(text, TextAttributes().set(AttributeKey::font, font).set(AttributeKey::foreground,
                                                                                     PaletteColor{0, 0, 0, 1}));
    };
    const QRectF box(10, 20, 120, 36); // two lines of 13 px text
    DrawList shapes;
    TableCellText::addShapes(cell(QStringLiteral("short")), box, DrawPass::tables, shapes);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes.items()[0].kind, DrawItem::Kind::layout);
    EXPECT_EQ(shapes.items()[0].lineCount, 1);
    EXPECT_EQ(shapes.items()[0].rect, box);

    shapes.clear();
    const QString longText = QStringLiteral("a cell text that is far too long to fit in two lines of its box at all");
    TableCellText::addShapes(cell(longText), box, DrawPass::tables, shapes);
    // The overflowing cell becomes two items: a layout item that draws just its first line, and a
    // text item for the shortened second line.
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes.items()[0].lineCount, 1) << "the first line as laid out";
    const DrawItem& tail = shapes.items()[1];
    EXPECT_EQ(tail.kind, DrawItem::Kind::text);
    EXPECT_TRUE(tail.text.endsWith(QChar(0x2026)));
    // The ellipsis counts towards the width, so the text must be cut far enough for both to fit
    // into the box.
    EXPECT_LE(QFontMetricsF(tail.font).horizontalAdvance(tail.text), box.width());
    EXPECT_GT(tail.rect.top(), box.top()) << "the second line";
    EXPECT_LE(tail.rect.bottom(), box.bottom() + 0.01);

    shapes.clear();
    TableCellText::addShapes(cell(QString()), box, DrawPass::tables, shapes);
    // The long text is used again on purpose, so that the missing width of the box is the only
    // reason to draw nothing.
    TableCellText::addShapes(cell(longText), QRectF(0, 0, 0, 10), DrawPass::tables, shapes);
    EXPECT_EQ(shapes.size(), 0u) << "an empty cell or a box without room draws nothing";
}

} // namespace
