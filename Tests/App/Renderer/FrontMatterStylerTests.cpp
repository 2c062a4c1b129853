/*
 * Checks how YAML front matter is coloured at three levels: a single value, a single line, and a
 * whole note rendered with the caret in different places. The value and line tests call
 * FrontMatterStyler's functions directly, while the block tests render through the fixture and
 * read back the fonts, colours and runs left in the style store. Expected colours are taken from a
 * palette, not written as numbers, so they follow the theme. Positions are UTF-16 offsets into the
 * text.
 */
#include "StylerFixture.h"

#include "MirelNotes/Renderer/FrontMatterStyler.h"

#include "Support/TestEnvironment.h"

#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>

namespace {

// Names a role rather than a colour, because the table of cases is built without a fixture and so
// has no palette to take a colour from; colorOf translates once the test runs.
enum class Kind { foreground, quote, link, dim };

struct ValueCase {
    const char16_t* value;
    Kind kind;
};

class YamlValueColorTest : public RendererFixture, public testing::WithParamInterface<ValueCase> {};

PaletteColor colorOf(Kind kind, const RenderPalette& palette)
{
    switch (kind) {
    case Kind::foreground:
        return palette.themeColors().foreground;
    case Kind::quote:
        return palette.themeColors().quote;
    case Kind::link:
        return palette.cLink();
    case Kind::dim:
        return palette.cDim();
    }
    return {};
}

TEST_P(YamlValueColorTest, ColouredByKind)
{
    const RenderPalette palette(*prefs, std::nullopt);
    // If these two colours were equal, a number mistaken for plain text would still pass.
    ASSERT_NE(palette.cLink(), palette.themeColors().foreground);
    const QString value = QString::fromUtf16(GetParam().value);
    EXPECT_EQ(FrontMatterStyler::yamlValueColor(value, palette), colorOf(GetParam().kind, palette))
        << value.toStdString();
}

// Quotes win over content, so "42" in quotes is plain text. Outer white space is ignored, an inner
// space is not: "4 2" is text. The long s in "yeſ" folds to "s" in Unicode, yet must not make it a
// "yes". A date is counted in visible characters: "2024-05-0" plus an emoji with its skin tone is
// nine and one, so ten, although the emoji takes four UTF-16 units. Its first four must be digits
// of some script, while "ab" and "cd" pass as month and day; an eleventh character or slashes make
// it text.
INSTANTIATE_TEST_SUITE_P(Kinds, YamlValueColorTest, testing::Values(
    ValueCase{u"\"quoted\"", Kind::foreground}, ValueCase{u"'single'", Kind::foreground},
    ValueCase{u"\"42\"", Kind::foreground}, ValueCase{u"[a, b]", Kind::quote},
    ValueCase{u"yes", Kind::link}, ValueCase{u"No", Kind::link}, ValueCase{u"TRUE", Kind::link},
    ValueCase{u"false", Kind::link}, ValueCase{u"yeſ", Kind::foreground},
    ValueCase{u"~", Kind::dim}, ValueCase{u"NULL", Kind::dim}, ValueCase{u"null", Kind::dim},
    ValueCase{u"~~", Kind::foreground},
    ValueCase{u"42", Kind::link}, ValueCase{u"-7", Kind::link}, ValueCase{u"+3", Kind::link},
    ValueCase{u"99999999999999999999999", Kind::link}, ValueCase{u"3.5", Kind::link},
    ValueCase{u"1e3", Kind::link}, ValueCase{u"0x1p3", Kind::link}, ValueCase{u"0x1F", Kind::link},
    ValueCase{u"inf", Kind::link}, ValueCase{u"-Infinity", Kind::link}, ValueCase{u"nan", Kind::link},
    ValueCase{u".5", Kind::link}, ValueCase{u"1,5", Kind::foreground}, ValueCase{u"1.5x", Kind::foreground},
    ValueCase{u"\t 42 ", Kind::link}, ValueCase{u"4 2", Kind::foreground},
    ValueCase{u"2024-05-01", Kind::link}, ValueCase{u"2024-05-0\U0001F44D\U0001F3FD", Kind::link},
    ValueCase{u"\u0662\u0660\u0662\u0664-05-01", Kind::link}, ValueCase{u"\uFF11\uFF12\uFF13\uFF14-ab-cd", Kind::link},
    ValueCase{u"2024-05-011", Kind::foreground}, ValueCase{u"2024/05/01", Kind::foreground},
    ValueCase{u"abcd-05-01", Kind::foreground}, ValueCase{u"hello", Kind::foreground},
    ValueCase{u"\U0001F600\U0001F600", Kind::foreground}, ValueCase{u"", Kind::foreground}));

// Number reading must not depend on LC_NUMERIC. Under a locale with decimal commas, a reader that
// follows the locale would take "3,5" for a number and stop at the dot of "3.5".
TEST_F(RendererFixture, FloatsReadTheSameUnderAGermanNumericLocale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (!MirelTest::useGermanNumericLocale(dir.path()))
        GTEST_SKIP() << "no German locale here and none could be compiled";
    // Proves that the switch took effect. Without it the two colour checks could pass in a locale
    // that still reads dots.
    const bool commaRead = std::strtod("3,5", nullptr) == 3.5;
    const RenderPalette palette(*prefs, std::nullopt);
    const PaletteColor dot = FrontMatterStyler::yamlValueColor(QStringLiteral("3.5"), palette);
    const PaletteColor comma = FrontMatterStyler::yamlValueColor(QStringLiteral("3,5"), palette);
    // The locale belongs to the whole process, so it is put back before the checks and later tests
    // do not inherit it. Both colours must be computed above this line.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_TRUE(commaRead) << "the locale really reads commas";
    EXPECT_EQ(dot, palette.cLink());
    EXPECT_EQ(comma, palette.themeColors().foreground);
}

// Several lines fit more than one class. "- a: b" and "# a: b" hold a colon too, but the list and
// comment marks are tried before the key. The dash needs a space after it, so "-a: b" is a key,
// and four dashes are no delimiter.
TEST(YamlLineClass, FirstMatchWins)
{
    using FrontMatterStyler::LineClass;
    EXPECT_EQ(FrontMatterStyler::classifyLine(u"---"), LineClass::delimiter);
    EXPECT_EQ(FrontMatterStyler::classifyLine(u"..."), LineClass::delimiter);
    EXPECT_EQ(FrontMatterStyler::classifyLine(u"- a: b"), LineClass::listItem);
    EXPECT_EQ(FrontMatterStyler::classifyLine(u"-a: b"), LineClass::keyValue);
    EXPECT_EQ(FrontMatterStyler::classifyLine(u"# a: b"), LineClass::comment);
    EXPECT_EQ(FrontMatterStyler::classifyLine(u"key:"), LineClass::keyValue);
    EXPECT_EQ(FrontMatterStyler::classifyLine(u"plain"), LineClass::other);
    EXPECT_EQ(FrontMatterStyler::classifyLine(u"----"), LineClass::other);
}

class FrontMatterBlockTest : public StylerFixture {
protected:
    // Dereferences the font, so the position must lie in rendered text that has one.
    bool isCode(qsizetype at) const { return *font(at) == palette().codeFont(); }
};

TEST_F(FrontMatterBlockTest, EveryLineClassAwayFromTheCaret)
{
    const QString text = QStringLiteral("---\ntitle: \"Hi\"\ntags:\n  - a\n# c\nn: 42\nwhen: 2024-05-01\n"
                                        "ok: Yes\nempty: ~\nlist: [a, b]\nplain line\n...\n\nbody");
    // The caret stands in "body", outside the block, so the delimiters turn clear instead of
    // dimmed.
    render(text, text.size() - 1);
    const RenderPalette colors = palette();
    // Finds the first occurrence, so a needle must not appear earlier in the text: "42" is the
    // value of n, since "2024" does not contain it.
    const auto at = [&text](const char* needle) { return text.indexOf(QString::fromLatin1(needle)); };
    for (qsizetype i = 0; i < 4; ++i)
        EXPECT_TRUE(isClear(i) && *font(i) == colors.baseFont()) << i; // the delimiter and its break
    EXPECT_TRUE(hasColor(at("title"), colors.cHead()) && isCode(at("title")));
    EXPECT_TRUE(hasColor(at("title") + 5, colors.cDim()));
    EXPECT_TRUE(hasColor(at("\"Hi\""), colors.themeColors().foreground));
    EXPECT_TRUE(hasColor(at("\"Hi\"") + 3, colors.themeColors().foreground));
    EXPECT_TRUE(hasColor(at("tags"), colors.cHead()));
    EXPECT_TRUE(hasColor(at("tags") + 4, colors.cDim()));
    EXPECT_TRUE(hasColor(at("- a"), colors.cDim()));
    EXPECT_TRUE(hasColor(at("- a") + 2, colors.themeColors().foreground));
    EXPECT_TRUE(hasColor(at("# c"), colors.cDim()) && hasColor(at("# c") + 2, colors.cDim()));
    EXPECT_TRUE(hasColor(at("42"), colors.cLink()));
    EXPECT_TRUE(hasColor(at("2024"), colors.cLink()) && hasColor(at("2024") + 9, colors.cLink()));
    EXPECT_TRUE(hasColor(at("Yes"), colors.cLink()));
    EXPECT_TRUE(hasColor(at("~"), colors.cDim()));
    EXPECT_TRUE(hasColor(at("[a, b]"), colors.themeColors().quote));
    EXPECT_TRUE(hasColor(at("plain line"), colors.cDim()) && isCode(at("plain line")));
    EXPECT_TRUE(isClear(at("...")) && isClear(at("...") + 3));
    EXPECT_TRUE(hasColor(at("body"), colors.themeColors().foreground));
    EXPECT_FALSE(isCode(at("body")));
}

TEST_F(FrontMatterBlockTest, DelimitersShowDimmedWithTheCaretInside)
{
    const QString text = QStringLiteral("---\nk: v\n---\n\nbody");
    // Offset 5 is the colon of "k: v": the caret is inside the block but not on a delimiter line,
    // and the opening delimiter shows all the same.
    render(text, 5);
    EXPECT_TRUE(hasColor(0, palette().cDim()) && isCode(0));
    EXPECT_TRUE(hasColor(8, palette().cDim()) && isCode(8));
}

TEST_F(FrontMatterBlockTest, AValueIsColouredExactlyWhereItStands)
{
    const QString text = QStringLiteral("---\nname: Zoë \U0001F600 x\nsame: same\n---\n\nbody");
    render(text, text.size() - 1);
    const RenderPalette colors = palette();
    const qsizetype value = text.indexOf(u'Z');
    EXPECT_TRUE(hasColor(value - 1, colors.themeColors().foreground) == false);
    TextRange run;
    // Also fetches the extent of the run with this colour. "Zoë", a space, the emoji as two units,
    // a space and "x" make 8 units, so a count in code points would end one short.
    target->styleStore.attribute(value, AttributeKey::foreground, &run);
    EXPECT_EQ(run, (TextRange{value, value + 8}));
    // The last occurrence in the line: the value, not the key of the same text.
    const qsizetype same = text.indexOf(QStringLiteral("same"));
    EXPECT_TRUE(hasColor(same, colors.cHead()));
    // "same: " is six units long, so this is the first letter of the value.
    EXPECT_TRUE(hasColor(same + 6, colors.themeColors().foreground));
}

TEST_F(FrontMatterBlockTest, ValuesOfAnyLengthOrScriptStayInsideTheText)
{
    // Each repeat is 9 UTF-16 units of combining marks and joined emoji, which gives a value of
    // 180000 units. The lines after it have an empty key, an empty item and an empty comment,
    // where a range computed from the mark could run past the line.
    const QString text = QStringLiteral("---\nk: ") + QStringLiteral("\u0939\u093F\u0928\u094D\U0001F469\u200D\U0001F4BB").repeated(20000)
        + QStringLiteral("\n:\n: x\n-\n#\n---\n\nb");
    const StyleStore& store = render(text, text.size() - 1);
    EXPECT_EQ(store.length(), text.size());
    EXPECT_TRUE(hasColor(7, palette().themeColors().foreground));
}

} // namespace
