/*
 * Checks how the render palette turns preferences into colours and fonts. Each test sets the
 * preferences that matter, builds a palette with or without an accent group, and compares its
 * answers with the theme's values or with numbers worked out by hand. The colour tests cover
 * accents, links and the choice between code settings and theme defaults. The font tests cover
 * sizes, weights, substitutes for missing families and code inside headings.
 */
#include "RendererFixture.h"

#include "MirelNotes/Renderer/RenderPalette.h"

#include <QFontDatabase>

namespace {

TEST_F(RendererFixture, AccentColoursFollowTheChromaticThemes)
{
    prefs->setTheme(Theme::nord);
    const RenderPalette nord(*prefs, std::nullopt);
    EXPECT_EQ(nord.cHead(), palette(Theme::nord).heading);
    // In this theme bullets take the foreground colour, while headings, lists and links have
    // entries of their own.
    EXPECT_EQ(nord.cBullet(), palette(Theme::nord).foreground);
    EXPECT_EQ(nord.cList(), palette(Theme::nord).list);
    EXPECT_EQ(nord.cLink(), palette(Theme::nord).link);
    for (const Theme theme : {Theme::chromaticDark, Theme::chromaticLight}) {
        prefs->setTheme(theme);
        const RenderPalette chromatic(*prefs, 2);
        const PaletteColor accent = prefs->accentColor(2, false);
        EXPECT_EQ(chromatic.cHead(), accent);
        EXPECT_EQ(chromatic.cBullet(), accent);
        EXPECT_EQ(chromatic.cList(), accent);
        // Without a group the palette uses the accent that the preferences give for no group, so
        // headings still follow the accent and not the theme's heading colour.
        const RenderPalette active(*prefs, std::nullopt);
        EXPECT_EQ(active.cHead(), prefs->accentColor(std::nullopt, false));
    }
}

TEST_F(RendererFixture, LinkColourShiftsTheAccent)
{
    QList<WorkspaceConfig> workspaces = prefs->workspaces();
    ASSERT_FALSE(workspaces.isEmpty());
    prefs->setTheme(Theme::chromaticLight);
    const PaletteColor accent = prefs->accentColor(0, false);
    const RenderPalette light(*prefs, 0);
    // A light theme darkens the link by 0.12 and a dark one lightens it by 0.15, channel by
    // channel, held to 0 and 1. A red of 0.05 would become 0 on light, and 0.9 would become 1 on
    // dark. Alpha is unchanged.
    EXPECT_NEAR(light.cLink().r, std::max(accent.r - 0.12, 0.0), 1e-9);
    EXPECT_NEAR(light.cLink().g, std::max(accent.g - 0.12, 0.0), 1e-9);
    EXPECT_NEAR(light.cLink().b, std::max(accent.b - 0.12, 0.0), 1e-9);
    EXPECT_EQ(light.cLink().a, accent.a);
    prefs->setTheme(Theme::chromaticDark);
    const RenderPalette dark(*prefs, 0);
    EXPECT_NEAR(dark.cLink().r, std::min(accent.r + 0.15, 1.0), 1e-9);
    EXPECT_NEAR(dark.cLink().b, std::min(accent.b + 0.15, 1.0), 1e-9);
}

TEST_F(RendererFixture, CodeColoursFollowScopeEnabledAndAutoLight)
{
    // The two colours swap red and blue, so the result shows at once which of them was used.
    const PaletteColor darkColor{0.9, 0.2, 0.1, 1};
    const PaletteColor lightColor{0.1, 0.2, 0.9, 1};
    const struct {
        Theme theme;
        CodeColorScope scope;
        bool enabled;
        bool autoLight;
        const char* expected; // "setting", "auto", "light" or "fallback"
    } cases[] = {
        {Theme::nord, CodeColorScope::featured, true, false, "fallback"},
        {Theme::nord, CodeColorScope::all, true, false, "setting"},
        {Theme::dark, CodeColorScope::featured, true, false, "setting"},
        {Theme::dark, CodeColorScope::none, true, false, "fallback"},
        {Theme::dark, CodeColorScope::all, false, false, "fallback"},
        {Theme::gruvboxLight, CodeColorScope::all, true, true, "auto"},
        {Theme::gruvboxLight, CodeColorScope::all, true, false, "light"},
        {Theme::chromaticLight, CodeColorScope::featured, true, false, "light"},
    };
    for (const auto& c : cases) {
        prefs->setTheme(c.theme);
        prefs->setCodeColorScope(c.scope);
        prefs->setInlineCodeColor(AdaptiveColor(darkColor, lightColor, c.autoLight, c.enabled, ColorRole::foreground));
        const RenderPalette palette(*prefs, std::nullopt);
        const std::string expected = c.expected;
        // The leading colons reach the global function, which the local variable of the same name
        // hides.
        PaletteColor wanted = ::palette(c.theme).code;
        if (expected == "setting")
            wanted = darkColor;
        else if (expected == "light")
            wanted = lightColor;
        else if (expected == "auto")
            wanted = AdaptiveColor::autoLightFrom(darkColor, ColorRole::foreground);
        EXPECT_EQ(palette.cInlineCode(), wanted) << rawValue(c.theme).toStdString() << " " << c.expected;
    }
}

TEST_F(RendererFixture, CodeBackgroundsFallBackToTheThemesCodeBackground)
{
    prefs->setCodeColorScope(CodeColorScope::none);
    const RenderPalette palette(*prefs, std::nullopt);
    PaletteColor faint = ::palette(Theme::dark).codeBg;
    // Inline code gets the theme's background at alpha 0.3, while fenced blocks get it unchanged.
    faint.a = 0.3;
    EXPECT_EQ(palette.cInlineCodeBg(), faint);
    EXPECT_EQ(palette.cFenceCodeBg(), ::palette(Theme::dark).codeBg);
    EXPECT_EQ(palette.cFenceCode(), ::palette(Theme::dark).code);
    // Plain tokens take the fenced code colour, so they follow the theme's fallback here, while
    // keywords have a colour of their own.
    EXPECT_EQ(RenderPalette::syntaxColor(SyntaxTokenKind::plain, palette), palette.cFenceCode());
    EXPECT_EQ(RenderPalette::syntaxColor(SyntaxTokenKind::keyword, palette), (PaletteColor{0.84, 0.52, 0.90, 1}));
}

TEST_F(RendererFixture, HeadingSizesFollowLevelScaleAndZoom)
{
    // One palette serves all the cases while the zoom changes in the loop, so the font sizes must
    // be read from the preferences at each call and not stored on construction.
    const RenderPalette palette(*prefs, std::nullopt);
    const struct {
        int level;
        double zoom;
        double scale;
        // Zoom is added before scaling: level 1 at zoom 2 and scale 0.5 gives (26 + 2) * 0.5 = 14,
        // where scaling first would give 15. Levels 0, 4 and 6 use the body size of 15, and 15 -
        // 10 = 5 is raised to the minimum of 8.
        double size;
    } cases[] = {{1, 0, 1, 26}, {2, 0, 1, 21}, {3, 0, 1, 17}, {0, 0, 1, 15}, {4, 0, 1, 15},
                 {6, 0, 1, 15}, {4, -10, 1, 8}, {1, 2, 0.5, 14}, {2, 1, 1, 22}};
    for (const auto& c : cases) {
        prefs->setZoomLevel(c.zoom);
        EXPECT_DOUBLE_EQ(palette.headingFont(c.level, c.scale).pixelSize, c.size) << c.level << " zoom " << c.zoom;
    }
}

TEST_F(RendererFixture, MissingFamiliesFallBackToSystemFonts)
{
    // The substitute depends on the family asked for as well as on its role. This body font names
    // a monospaced family and falls back to the fixed system font, while the missing heading
    // family falls back to the general one.
    prefs->setBodyFontName(QStringLiteral("SF Mono"));
    prefs->setMonoFontName(QStringLiteral("No Such Family 42"));
    prefs->setHeadingFontName(QStringLiteral("Arial Rounded MT Bold"));
    const RenderPalette palette(*prefs, std::nullopt);
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    const QString general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    EXPECT_EQ(palette.baseFont().family, fixed);
    EXPECT_EQ(palette.codeFont().family, fixed);
    EXPECT_EQ(palette.headingFont(1, 1).family, general);
    // The weight still follows the level when the family has been replaced: bold for levels 1 and
    // 2, semibold from level 3.
    EXPECT_EQ(palette.headingFont(2, 1).weight, FontSpec::boldWeight);
    EXPECT_EQ(palette.headingFont(3, 1).weight, FontSpec::semiboldWeight);
    EXPECT_GT(palette.codeCharWidth(), 0);
}

TEST_F(RendererFixture, AnInstalledRegularHeadingFamilyIsDrawnAtTheLevelsWeight)
{
    prefs->setHeadingFontName(QStringLiteral("DejaVu Serif"));
    const RenderPalette palette(*prefs, std::nullopt);
    for (const int level : {1, 2, 3, 4, 6}) {
        EXPECT_EQ(palette.headingFont(level, 1).family, QStringLiteral("DejaVu Serif")) << level;
        EXPECT_EQ(palette.headingFont(level, 1).weight, level <= 2 ? FontSpec::boldWeight : FontSpec::semiboldWeight)
            << level;
    }
}

TEST(RenderPaletteFaces, BoldFacesAreToldByTheirNameOrTheirStyles)
{
    // The weight word counts at the end of a name, even when joined as in ExtraBold or followed by
    // a space. Boldini merely starts with the same letters and must not match, and an empty name
    // is not bold.
    const struct {
        const char* family;
        bool bold;
    } cases[] = {{"Arial Rounded MT Bold", true}, {"Futura Heavy", true},     {"Arial Black", true},
                 {"Avenir Next Demibold", true},   {"Roboto ExtraBold ", true}, {"DejaVu Sans", false},
                 {"Boldini Sans", false},          {"Nimbus Sans", false},      {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(RenderPalette::isBoldFace(QString::fromUtf8(c.family)), c.bold) << c.family;
}

TEST_F(RendererFixture, BodyAndCheckboxFontsFollowTheBodySize)
{
    // Body and code sizes differ, so a font built from the wrong preference would show.
    prefs->setBodyFontSize(14);
    prefs->setMonoFontSize(11);
    const RenderPalette palette(*prefs, std::nullopt);
    EXPECT_EQ(palette.baseFont(), (FontSpec{QStringLiteral("DejaVu Sans"), 14}));
    EXPECT_TRUE(palette.boldFont().isBold());
    EXPECT_TRUE(palette.italicFont().italic);
    EXPECT_TRUE(palette.boldItalicFont().isBold() && palette.boldItalicFont().italic);
    EXPECT_DOUBLE_EQ(palette.checkboxFont().pixelSize, 14);
    // The micro font is the one given to text that is to be hidden, and the font itself must
    // report that.
    EXPECT_TRUE(RenderPalette::microFont().isHidden());
}

TEST_F(RendererFixture, InlineCodeKeepsTheSurroundingSizeInAHeading)
{
    prefs->setBodyFontSize(14);
    prefs->setMonoFontSize(12);
    const RenderPalette palette(*prefs, std::nullopt);
    StyleStore store(QStringLiteral("heading body"), TextAttributes().set(AttributeKey::font, palette.baseFont()));
    // The first 7 characters are a heading at size 26, and the rest keep the body font at 14.
    store.addAttributes({0, 7}, TextAttributes().set(AttributeKey::font, FontSpec{QStringLiteral("DejaVu Sans"), 26}));
    // Index 2 is in the heading, so code takes the mono family at 26 and not at its own 12. Index
    // 9 is in body text and gives the normal code font. Index 99 is past the 12 characters, and
    // must give that same font instead of reading outside the store.
    EXPECT_EQ(palette.codeFontScaled(2, store), (FontSpec{QStringLiteral("DejaVu Sans Mono"), 26}));
    EXPECT_EQ(palette.codeFontScaled(9, store), palette.codeFont());
    EXPECT_EQ(palette.codeFontScaled(99, store), palette.codeFont());
}

} // namespace
