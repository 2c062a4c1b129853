/*
 * Checks how semantic tokens get their colours in each theme and how these are written as CSS
 * custom properties. Most tokens copy a palette role, the status tokens take one of two fixed
 * colours by the light or dark split, and the surface is computed from the background. The CSS
 * tests then check the same colours as whole numbers up to 255, where the smallest error in a
 * double can move a channel by one.
 */
#include "MirelNotesCore/Settings/SemanticThemeMapping.h"
#include "PaletteColorPrinter.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

PaletteColor opaque(double r, double g, double b)
{
    return PaletteColor::rgba(r, g, b, 1);
}

// The role is a pointer to a palette member, so one row works for every theme:
// palette(theme).*row.role reads the field from that theme's palette.
struct RoleRow {
    SemanticToken token;
    PaletteColor ThemePalette::*role;
};

// Several tokens share a role, so a change to one palette field moves all of them.
const std::vector<RoleRow> roleRows{
    {SemanticToken::title, &ThemePalette::foreground},
    {SemanticToken::body, &ThemePalette::foreground},
    {SemanticToken::foreground, &ThemePalette::foreground},
    {SemanticToken::primary, &ThemePalette::foreground},
    {SemanticToken::muted, &ThemePalette::dim},
    {SemanticToken::dividerToken, &ThemePalette::dim},
    {SemanticToken::secondary, &ThemePalette::dim},
    {SemanticToken::accent, &ThemePalette::heading},
    {SemanticToken::background, &ThemePalette::background},
};

// Status colours do not depend on the single theme, just on whether it is dark.
struct StatusRow {
    SemanticToken token;
    PaletteColor inLight;
    PaletteColor inDark;
};

const std::vector<StatusRow> statusRows{
    {SemanticToken::success, opaque(0.2, 0.6, 0.28), opaque(0.4, 0.78, 0.48)},
    {SemanticToken::warning, opaque(0.75, 0.55, 0.1), opaque(0.9, 0.72, 0.3)},
    {SemanticToken::danger, opaque(0.75, 0.2, 0.2), opaque(0.9, 0.35, 0.35)},
};

// Adding or subtracting the surface step in doubles need not give the same bits as the decimal
// literal, hence the small tolerance. Alpha is not part of that arithmetic and must be equal
// exactly.
void expectNear(const PaletteColor& actual, const PaletteColor& expected)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-12);
    EXPECT_NEAR(actual.g, expected.g, 1e-12);
    EXPECT_NEAR(actual.b, expected.b, 1e-12);
    EXPECT_EQ(actual.a, expected.a);
}

TEST(SemanticThemeMapping, TokensTakeTheirPaletteRoleInEveryTheme)
{
    for (Theme theme : themeCases()) {
        for (const RoleRow& row : roleRows) {
            SCOPED_TRACE(rawValue(theme).toStdString() + " " + rawValue(row.token).toStdString());
            const PaletteColor& role = palette(theme).*row.role;
            // The expected colour takes red, green and blue from the role and always has alpha 1.
            EXPECT_EQ(paletteColor(theme, row.token), opaque(role.r, role.g, role.b));
        }
    }
}

TEST(SemanticThemeMapping, StatusTokensFollowTheLightDarkSplit)
{
    for (Theme theme : themeCases()) {
        for (const StatusRow& row : statusRows) {
            SCOPED_TRACE(rawValue(theme).toStdString() + " " + rawValue(row.token).toStdString());
            EXPECT_EQ(paletteColor(theme, row.token), isDark(theme) ? row.inDark : row.inLight);
        }
    }
}

TEST(SemanticThemeMapping, AccentIsTheHeadingColour)
{
    // Literal numbers, so that a changed heading colour in a palette is noticed; the role test
    // above reads the palette itself and would follow the change.
    EXPECT_EQ(paletteColor(Theme::solarizedLight, SemanticToken::accent), opaque(0.15, 0.55, 0.82));
    EXPECT_EQ(paletteColor(Theme::gruvboxLight, SemanticToken::accent), opaque(0.80, 0.14, 0.11));
}

TEST(SemanticThemeMapping, SurfaceLiftsDarkAndLowersLightBackgrounds)
{
    struct Row {
        Theme theme;
        PaletteColor surface;
    };
    // Dark themes add 0.06 to each background channel and light themes subtract 0.04. Gruvbox
    // light, for example, goes from 0.84 to 0.80 in blue.
    const std::vector<Row> rows{
        {Theme::dark, opaque(0.18, 0.18, 0.19)},
        {Theme::light, opaque(0.93, 0.93, 0.92)},
        {Theme::solarizedDark, opaque(0.06, 0.23, 0.27)},
        {Theme::gruvboxLight, opaque(0.94, 0.90, 0.80)},
        {Theme::chromaticLight, opaque(0.93, 0.93, 0.92)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(rawValue(row.theme).toStdString());
        expectNear(paletteColor(row.theme, SemanticToken::surface), row.surface);
    }
    // Double arithmetic on the stored fraction: 0.84 - 0.04 lies just below 0.8.
    const double blue = paletteColor(Theme::gruvboxLight, SemanticToken::surface).b;
    // Compared exactly, without the tolerance, because the truncated CSS channel depends on this
    // tiny difference.
    EXPECT_EQ(blue, 0.84 - 0.04);
    EXPECT_LT(blue, 0.8);
}

TEST(SemanticThemeMapping, SurfaceStaysWithinZeroAndOne)
{
    // 0.97 + 0.06 would be 1.03 and stops at 1, while 0.5 becomes 0.56. Alpha stays 0.5.
    expectNear(surfaceColor(PaletteColor::rgba(0.97, 0.5, 0.94, 0.5), true),
               PaletteColor::rgba(1, 0.56, 1, 0.5));
    // 0.02 - 0.04 would be negative and stops at 0, while 0.5 becomes 0.46.
    expectNear(surfaceColor(PaletteColor::rgba(0.02, 0.04, 0.5, 1), false),
               PaletteColor::rgba(0, 0, 0.46, 1));
    EXPECT_EQ(surfaceColor(PaletteColor::rgba(1, 1, 1, 1), true), PaletteColor::rgba(1, 1, 1, 1));
    EXPECT_EQ(surfaceColor(PaletteColor::rgba(0, 0, 0, 1), false), PaletteColor::rgba(0, 0, 0, 1));
}

// The custom properties in the order web-view plug-ins receive them.
const QStringList cssNames{"accent",  "danger",  "warning",    "success",
                           "muted",   "surface", "background", "foreground"};

// Builds the expected text. It needs one row of red, green and blue for each name, in the order of
// cssNames, since the rows are read by index without a check.
QString cssLines(const std::vector<std::vector<int>>& channels)
{
    QStringList lines;
    for (int i = 0; i < cssNames.size(); ++i) {
        // Each arg() call fills the lowest marker still left, so the calls must stay in the order
        // name, red, green, blue.
        lines << QStringLiteral("--tw-%1: rgb(%2, %3, %4);")
                     .arg(cssNames[i])
                     .arg(channels[i][0])
                     .arg(channels[i][1])
                     .arg(channels[i][2]);
    }
    // Joining puts a line break between the lines and none after the last.
    return lines.join(u'\n');
}

TEST(SemanticThemeMapping, CssLinesOfDarkAndLightTruncateTowardZero)
{
    // 0.97 gives 247 and 0.9 gives 229: rounding would give 248 and 230.
    EXPECT_EQ(cssCustomProperties(Theme::dark),
              cssLines({{247, 247, 247}, {229, 89, 89}, {229, 183, 76}, {102, 198, 122},
                        {96, 96, 96}, {45, 45, 48}, {30, 30, 33}, {216, 216, 221}}));
    // The light warning colour shows the cut: 0.1 times 255 is 25.5 and is written as 25.
    EXPECT_EQ(cssCustomProperties(Theme::light),
              cssLines({{25, 25, 30}, {191, 51, 51}, {191, 140, 25}, {51, 153, 71},
                        {140, 140, 140}, {237, 237, 234}, {247, 247, 244}, {45, 45, 51}}));
}

TEST(SemanticThemeMapping, GruvboxLightSurfaceCarriesTheTruncatedBlue)
{
    // 0.8 times 255 would be exactly 204, but the blue channel lies just below 0.8 and is cut to
    // 203.
    EXPECT_TRUE(cssCustomProperties(Theme::gruvboxLight)
                    .split(u'\n')
                    .contains(QStringLiteral("--tw-surface: rgb(239, 229, 203);")));
}

TEST(SemanticThemeMapping, EveryThemeGivesEightLinesAndNoTrailingNewline)
{
    // Group 1 captures the name and groups 2 to 4 the channels. One to three digits still allow
    // 999, so the upper limit is checked separately below; a minus sign or a fraction does not
    // match.
    static const QRegularExpression line(
        QStringLiteral("^--tw-([a-z]+): rgb\\((\\d{1,3}), (\\d{1,3}), (\\d{1,3})\\);$"));
    for (Theme theme : themeCases()) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        const QString css = cssCustomProperties(theme);
        EXPECT_FALSE(css.endsWith(u'\n'));
        const QStringList lines = css.split(u'\n');
        // Must stop the test on a wrong count, because the loop uses the same index for cssNames.
        ASSERT_EQ(lines.size(), cssNames.size());
        for (int i = 0; i < lines.size(); ++i) {
            const QRegularExpressionMatch match = line.match(lines[i]);
            ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
            EXPECT_EQ(match.captured(1), cssNames[i]);
            for (int channel = 2; channel <= 4; ++channel)
                EXPECT_LE(match.captured(channel).toInt(), 255);
        }
    }
}

} // namespace
