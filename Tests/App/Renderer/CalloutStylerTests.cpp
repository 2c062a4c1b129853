/*
 * Checks callouts from two sides: how they look in a rendered note, and which colour and symbol a
 * type name leads to. The parameterised cases render a note and compare characters, title colour
 * and box indent. CalloutSpanTest skips the tokenizer and hands applyCallout a span made by hand,
 * to reach first lines that would otherwise be styled as quotes. The lookup tests go through the
 * type names, compare them with CalloutType::all(), and paint the symbols to see that they draw a
 * real shape.
 */
#include "StylerFixture.h"

#include "MirelNotes/Renderer/CalloutStyler.h"
#include "MirelNotes/Ui/SystemColors.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Ui/SymbolIcons.h"
#include "Support/TestEnvironment.h"

#include <QPainter>

#include "MirelNotesCore/Markdown/CalloutType.h"

namespace {

enum class Look { hidden, dimmedMarker, title, quoteText, clearKeptFont };

struct Expect {
    qsizetype at;
    Look look;
};

struct CalloutCase {
    const char16_t* text;
    qsizetype caret;
    PaletteColor titleColor;
    std::vector<Expect> expects;
};

class CalloutStylerTest : public StylerFixture, public testing::WithParamInterface<CalloutCase> {};

TEST_P(CalloutStylerTest, MarkersTitleAndBox)
{
    const CalloutCase& c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    render(text, c.caret);
    const RenderPalette colors = palette();
    for (const Expect& e : c.expects) {
        // Stays false if no branch matches, so a new Look value without a case here fails rather
        // than passes.
        bool ok = false;
        switch (e.look) {
        case Look::hidden:
            ok = isHidden(e.at);
            break;
        case Look::dimmedMarker:
            ok = isDimmedInBodyFont(e.at);
            break;
        case Look::title:
            ok = hasColor(e.at, c.titleColor) && *font(e.at) == colors.baseFont();
            break;
        case Look::quoteText:
            ok = hasColor(e.at, colors.themeColors().quote);
            break;
        case Look::clearKeptFont:
            ok = isClear(e.at) && !font(e.at)->isHidden();
            break;
        }
        EXPECT_TRUE(ok) << text.toStdString() << " caret " << c.caret << " at " << e.at << " look " << int(e.look);
    }
    ParagraphStyle box;
    box.lineHeightMultiple = 1.4;
    // A callout's text is indented by 26, against 10 for a plain quote. First and wrapped lines
    // get the same value, so they line up.
    box.headIndent = 26;
    box.firstLineHeadIndent = 26;
    EXPECT_EQ(paragraph(0), box);
    ASSERT_NE(target->styleStore.value<QString>(0, AttributeKey::calloutBg), nullptr);
    // Not being empty is what tells a callout's box from a plain quote, which stores an empty
    // string under the same key.
    EXPECT_FALSE(target->styleStore.value<QString>(0, AttributeKey::calloutBg)->isEmpty());
}

using L = Look;
const PaletteColor green = SystemColors::green();

// In the first text ">" is at 0, "[" at 2, "]" at 7 and the title starts at 9. The type marker
// takes in the space at 8; carets 2 and 8 reveal it, while 9, at the title's first letter, does
// not. In the emoji case offsets 9 and 10 are the two halves of one surrogate pair, and both must
// get the title colour.
INSTANTIATE_TEST_SUITE_P(Markers, CalloutStylerTest, testing::Values(
    CalloutCase{u"> [!tip] Read this\n\nz", 20, green,
                {{0, L::hidden}, {1, L::hidden}, {2, L::hidden}, {7, L::hidden}, {8, L::hidden}, {9, L::title}, {17, L::title}}},
    // Just after ">": the quote marker shows; the type marker stays hidden.
    CalloutCase{u"> [!tip] Read this\n\nz", 1, green, {{0, L::dimmedMarker}, {1, L::dimmedMarker}, {2, L::hidden}, {9, L::title}}},
    // Between "[" and just after "]": the type marker shows.
    CalloutCase{u"> [!tip] Read this\n\nz", 2, green, {{0, L::hidden}, {2, L::dimmedMarker}, {8, L::dimmedMarker}}},
    CalloutCase{u"> [!tip] Read this\n\nz", 8, green, {{2, L::dimmedMarker}}},
    CalloutCase{u"> [!tip] Read this\n\nz", 9, green, {{2, L::hidden}, {8, L::hidden}}},
    CalloutCase{u"> [!WARNING]\n\nz", 14, SystemColors::orange(), {{2, L::hidden}, {11, L::hidden}}},
    CalloutCase{u"> [!tip]Title\n\nz", 15, green, {{7, L::hidden}, {8, L::title}, {12, L::title}}},
    CalloutCase{u"  > [!note] x\n\nz", 15, SystemColors::blue(), {{0, L::quoteText}, {2, L::hidden}, {12, L::title}}},
    // Later lines: markers by the quote rule, no type marker looked for.
    CalloutCase{u"> [!tip] T\n>\n> [!note] body\n\nz", 29, green,
                {{9, L::title}, {11, L::clearKeptFont}, {13, L::hidden}, {15, L::quoteText}, {22, L::quoteText}}},
    CalloutCase{u"> [!tip] T\n>\n> b\n\nz", 11, green, {{11, L::dimmedMarker}}},
    CalloutCase{u"> [!tip] \U0001F600 T\n\nz", 16, green, {{8, L::hidden}, {9, L::title}, {10, L::title}}}));

// Spans the tokenizer does not make as callouts, styled by hand.
class CalloutSpanTest : public StylerFixture {
protected:
    // Styles the whole text as one callout span and returns the finished store. The text must not
    // be empty, because the caret is put on its last character. That is away from the markers
    // checked below, so they would be hidden if they were recognised.
    StyleStore styleSpan(const QString& text, const QString& type)
    {
        const RenderPalette colors = palette();
        StyleStore store(text, TextAttributes()
                                   .set(AttributeKey::font, colors.baseFont())
                                   .set(AttributeKey::foreground, colors.themeColors().foreground));
        const RenderPass pass{store, text, text.size(), text.size() - 1, {text.size(), text.size()},
                              RenderTier::full, 1.0, 600, colors};
        CalloutStyler::applyCallout({SpanKinds::Callout{type, std::nullopt}, {0, text.size()}, {}}, type, pass);
        return store;
    }
};

TEST_F(CalloutSpanTest, FirstLinesTheTokenizerLeavesAsQuotes)
{
    const RenderPalette colors = palette();
    // None of these has a usable type marker: the bracket is not closed, there is no bracket, or a
    // tab comes before the ">". Hence no character from offset 2 on may get the green of a tip
    // title.
    for (const QString& text : {QStringLiteral("> [!tip without close"), QStringLiteral("> ab"),
                                QStringLiteral("\t> [!tip] tab first")}) {
        const StyleStore store = styleSpan(text, QStringLiteral("tip"));
        for (qsizetype at = 2; at < text.size(); ++at) {
            const PaletteColor* color = store.value<PaletteColor>(at, AttributeKey::foreground);
            EXPECT_FALSE(color && *color == SystemColors::green()) << text.toStdString() << at;
        }
    }
    const StyleStore tight = styleSpan(QStringLiteral(">[!tip] T"), QStringLiteral("tip"));
    EXPECT_TRUE(tight.isHidden(0));
    EXPECT_TRUE(tight.isHidden(1)); // the type marker right after a one-character ">"
    EXPECT_TRUE(tight.isHidden(7));
    EXPECT_EQ(*tight.value<PaletteColor>(8, AttributeKey::foreground), SystemColors::green());
    const StyleStore tab = styleSpan(QStringLiteral("\t> [!tip] x"), QStringLiteral("tip"));
    EXPECT_FALSE(tab.isHidden(1)); // a tab is not skipped: no ">" line
    const StyleStore shortRest = styleSpan(QStringLiteral("> ab\n> [!tip] x"), QStringLiteral("tip"));
    EXPECT_FALSE(shortRest.isHidden(7)); // only the first ">" line is looked at
}

struct Family {
    std::vector<const char*> names;
    PaletteColor color;
    const char* icon;
};

// Each name is looked up as written and in capitals, so case must not matter. The last family
// shares its result with the default: names are compared whole and untrimmed, so " tip" and "tips"
// do not match tip.
TEST(CalloutLookups, EveryFamilyAndTheDefault)
{
    const std::vector<Family> families{
        {{"tip", "hint"}, SystemColors::green(), "lightbulb.fill"},
        {{"success", "check", "done"}, SystemColors::green(), "checkmark.circle.fill"},
        {{"warning", "caution", "attention"}, SystemColors::orange(), "exclamationmark.triangle.fill"},
        {{"danger", "error", "bug", "failure", "fail"}, SystemColors::red(), "xmark.circle.fill"},
        {{"example"}, SystemColors::purple(), "list.bullet"},
        {{"quote", "cite"}, SystemColors::gray(), "quote.bubble.fill"},
        {{"abstract", "summary", "tldr"}, SystemColors::cyan(), "doc.text.fill"},
        {{"question", "help", "faq"}, SystemColors::yellow(), "questionmark.circle.fill"},
        {{"note", "info", "todo", "", " tip", "tip ", "tips"}, SystemColors::blue(), "pencil.circle.fill"},
    };
    for (const Family& family : families) {
        for (const char* raw : family.names) {
            for (const QString& name : {QString::fromLatin1(raw), QString::fromLatin1(raw).toUpper()}) {
                EXPECT_EQ(CalloutStyler::calloutColor(name), family.color) << raw;
                EXPECT_EQ(CalloutStyler::calloutIconName(name), QString::fromLatin1(family.icon)) << raw;
            }
        }
    }
    EXPECT_EQ(CalloutStyler::calloutIconName(QStringLiteral("TiP")), QStringLiteral("lightbulb.fill"));
}

TEST(CalloutLookups, ThePickersTypesGetTheirOwnSymbols)
{
    // Ties two tables together: the icon stored with each type must equal the one the styler finds
    // by name, so changing one side alone fails here.
    for (const CalloutType& type : CalloutType::all())
        EXPECT_EQ(CalloutStyler::calloutIconName(type.name), type.icon) << type.name.toStdString();
}

TEST(CalloutLookups, EverySymbolResolvesWithoutAnIconTheme)
{
    QIcon::setThemeName(QString());
    // Nine cells of 40 pixels, one for each symbol in the list below; a tenth symbol needs a wider
    // sheet or it lands outside. Symbols are drawn 28 pixels wide with a margin of 6, so the last
    // one ends at 354 of 360.
    QImage sheet(9 * 40, 40, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(30, 30, 34));
    QPainter painter(&sheet);
    int column = 0;
    for (const char* name : {"lightbulb.fill", "checkmark.circle.fill", "exclamationmark.triangle.fill",
                             "xmark.circle.fill", "list.bullet", "quote.bubble.fill", "doc.text.fill",
                             "questionmark.circle.fill", "pencil.circle.fill"}) {
        const QString symbol = QString::fromLatin1(name);
        ASSERT_TRUE(SymbolIcons::contains(symbol)) << name;
        const QImage image = SymbolIcons::icon(symbol, Qt::red).pixmap(QSize(24, 24)).toImage();
        // Counts nearly opaque pixels. The lower bound catches a blank icon; the upper one, 576,
        // catches an icon that fills its whole square instead of showing a shape.
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += image.pixelColor(x, y).alpha() > 200 ? 1 : 0;
        EXPECT_GT(painted, 40) << name;
        EXPECT_LT(painted, 24 * 24) << name;
        SymbolIcons::paint(painter, symbol, QRectF(column++ * 40 + 6, 6, 28, 28),
                           QtStyleConversion::toQColor(CalloutStyler::calloutColor(QStringLiteral("tip"))));
    }
    painter.end();
    EXPECT_TRUE(sheet.save(MirelTest::screenshotPath(QStringLiteral("callout-symbols"))));
}

} // namespace
