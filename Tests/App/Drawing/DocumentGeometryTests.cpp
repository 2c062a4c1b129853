// The characters a band of the view shows, on a document laid out by Qt's
// own layout: the first to the last paragraph meeting the band, the same
// paragraphs the band's paragraph list gives.
#include "MirelNotes/Drawing/DocumentGeometry.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>

#include <optional>

namespace {

// Four paragraphs (the second empty) and the empty one after the final break.
const QString fourParagraphs = QStringLiteral("first paragraph\n\nsecond\nthird\n");

struct Band {
    const char* name;
    // The band's edges: a paragraph's top or bottom (by number) plus an offset.
    int topParagraph;
    bool topAtBottom;
    double topOffset;
    int bottomParagraph;
    bool bottomAtBottom;
    double bottomOffset;
    std::optional<TextRange> expected;
};

class DocumentGeometryTest : public ::testing::TestWithParam<Band> {
protected:
    void SetUp() override
    {
        document.setPlainText(fourParagraphs);
        document.setTextWidth(400);
    }

    double edge(int paragraph, bool atBottom, double offset) const
    {
        const QRectF rect = document.documentLayout()->blockBoundingRect(document.findBlockByNumber(paragraph));
        return (atBottom ? rect.bottom() : rect.top()) + offset;
    }

    QTextDocument document;
};

TEST_P(DocumentGeometryTest, charactersInRunFromTheFirstToTheLastParagraphMeetingTheBand)
{
    const Band& band = GetParam();
    const DocumentGeometry geometry(document);
    const double top = edge(band.topParagraph, band.topAtBottom, band.topOffset);
    const double bottom = edge(band.bottomParagraph, band.bottomAtBottom, band.bottomOffset);

    const std::optional<TextRange> shown = geometry.charactersIn(top, bottom);

    EXPECT_EQ(shown, band.expected);
    const std::vector<TextGeometry::Paragraph> listed = geometry.paragraphs(top, bottom);
    const std::optional<TextRange> fromList = listed.empty() ? std::nullopt
                                                             : std::optional(TextRange{listed.front().range.start,
                                                                                       listed.back().range.end});
    EXPECT_EQ(shown, fromList);
}

// Positions: "first paragraph" 0-14 and its break 15, the empty paragraph
// 16, "second" 17-22 and its break 23, "third" 24-28 and its break 29; the
// text is 30 characters long.
INSTANTIATE_TEST_SUITE_P(
    Bands, DocumentGeometryTest,
    ::testing::Values(Band{"insideTheFirst", 0, false, 2, 0, true, -2, TextRange{0, 16}},
                      Band{"fromTheFirstIntoTheThird", 0, false, 1, 2, false, 1, TextRange{0, 24}},
                      Band{"startingAtTheFirstsBottom", 0, true, 0, 2, true, 0, TextRange{16, 24}},
                      Band{"endingAtTheThirdsTop", 1, false, 0, 2, false, 0, TextRange{16, 17}},
                      Band{"theLastParagraphToPastTheEnd", 3, false, 1, 4, true, 500, TextRange{24, 30}},
                      Band{"onlyTheEmptyParagraphAfterTheLastBreak", 4, false, 1, 4, true, 500, std::nullopt},
                      Band{"belowTheText", 4, true, 10, 4, true, 500, std::nullopt},
                      Band{"ofNoHeight", 1, false, 1, 1, false, 1, std::nullopt},
                      Band{"upsideDown", 2, true, 0, 0, false, 0, std::nullopt}),
    [](const ::testing::TestParamInfo<Band>& band) { return std::string(band.param.name); });

TEST(DocumentGeometryEmptyText, showsNoCharacters)
{
    QTextDocument document;
    document.setTextWidth(400);
    EXPECT_EQ(DocumentGeometry(document).charactersIn(0, 1000), std::nullopt);
}

} // namespace
