/*
 * Checks the list logic behind the theme picker and the rectangles it is laid out with. A model
 * opens on one theme with all rows listed; setQuery, move and select then change the selection and
 * return the theme now selected, or nullopt when they have none to give. The geometry tests pass
 * sizes to static functions and compare whole rectangles.
 */
#include "MirelNotes/Ui/ThemePickerGeometry.h"
#include "MirelNotes/Ui/ThemePickerModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the span into a QList to compare with rows() and filter(), so the order of themeCases()
// is also the expected row order.
QList<Theme> allThemes()
{
    const std::span<const Theme> cases = themeCases();
    return QList<Theme>(cases.begin(), cases.end());
}

TEST(ThemePickerModel, FiltersDisplayNamesIgnoringCaseWithoutTrimming)
{
    struct Case {
        const char16_t* query;
        QList<Theme> expected;
    };
    // QList equality is ordered, so each expected list also fixes the order in which matches are
    // listed.
    const std::vector<Case> cases{
        {u"", allThemes()},
        {u"dark", {Theme::dark, Theme::solarizedDark, Theme::gruvboxDark, Theme::chromaticDark}},
        {u"DARK", {Theme::dark, Theme::solarizedDark, Theme::gruvboxDark, Theme::chromaticDark}},
        {u"dArK", {Theme::dark, Theme::solarizedDark, Theme::gruvboxDark, Theme::chromaticDark}},
        // Display names, not raw values: "dracula-dark" is shown as "Dracula".
        {u"dracula", {Theme::draculaDark}},
        {u"-", {}},
        // A trailing space must match a space in the name.
        {u"solarized ", {Theme::solarizedDark, Theme::solarizedLight}},
        {u"nord ", {}},
        {u" nord", {}},
        {u"gruvbox light", {Theme::gruvboxLight}},
        // Accented names, precomposed, upper-cased or decomposed.
        {u"frapp\u00e9", {Theme::catppuccinFrappe}},
        {u"FRAPP\u00c9", {Theme::catppuccinFrappe}},
        {u"frappe\u0301", {Theme::catppuccinFrappe}},
        {u"ros\u00e9", {Theme::rosePine}},
        {u"frappe", {}},
        // No match; outside text of any kind filters without error.
        {u"zzz", {}},
        {u"\u0007\n\t\u001b", {}},
        {u"\U0001F600", {}},
    };
    for (const Case& c : cases) {
        const QString query = QString::fromUtf16(c.query);
        EXPECT_EQ(ThemePickerModel::filter(query), c.expected) << query.toStdString();
    }
    // fromUtf16 above stops at the first NUL, so this query is built from a QChar. If the NUL were
    // dropped, "dark" would find four themes.
    EXPECT_TRUE(ThemePickerModel::filter(QString(QChar(0)) + QStringLiteral("dark")).isEmpty());
    EXPECT_TRUE(ThemePickerModel::filter(QString(100000, QLatin1Char('a'))).isEmpty());
}

TEST(ThemePickerModel, OpensOnTheCurrentThemeWithEveryRow)
{
    for (Theme theme : themeCases()) {
        const ThemePickerModel model(theme);
        EXPECT_TRUE(model.query().isEmpty());
        EXPECT_EQ(model.rows(), allThemes());
        EXPECT_EQ(model.selectedTheme(), theme);
        EXPECT_EQ(model.rows().at(model.selectedIndex()), theme);
    }
}

TEST(ThemePickerModel, FilteringSelectsAndPreviewsTheFirstRow)
{
    ThemePickerModel model(Theme::nord);
    // The model opened on nord, but a new query moves the selection to row 0 of the filtered rows.
    EXPECT_EQ(model.setQuery(QStringLiteral("light")), Theme::light);
    EXPECT_EQ(model.selectedIndex(), 0);
    EXPECT_EQ(model.query(), QStringLiteral("light"));
    EXPECT_EQ(model.setQuery(QStringLiteral("none such")), std::nullopt);
    EXPECT_EQ(model.selectedTheme(), std::nullopt);
    // The opening theme is not restored: row 0 of the full list is dark, not nord.
    EXPECT_EQ(model.setQuery({}), Theme::dark) << "clearing the query lists all and selects row 0";
}

TEST(ThemePickerModel, MovesClampAtBothEndsAndRepeatTheTheme)
{
    struct Case {
        Theme start;
        int delta;
        Theme expected;
    };
    // nord lies between catppuccinLatte and gruvboxDark. A move past either end returns the theme
    // already selected, while an empty list gives nullopt.
    const std::vector<Case> cases{
        {Theme::dark, -1, Theme::dark},          // up on the first row stays
        {Theme::dark, 1, Theme::light},
        {Theme::nord, 1, Theme::gruvboxDark},
        {Theme::nord, -1, Theme::catppuccinLatte},
        {Theme::chromaticLight, 1, Theme::chromaticLight}, // down on the last row stays
        {Theme::chromaticLight, -1, Theme::chromaticDark},
    };
    for (const Case& c : cases) {
        ThemePickerModel model(c.start);
        EXPECT_EQ(model.move(c.delta), c.expected) << int(c.start) << " " << c.delta;
        EXPECT_EQ(model.selectedTheme(), c.expected);
    }
}

TEST(ThemePickerModel, AnEmptyListIgnoresMovesSelectionAndConfirm)
{
    ThemePickerModel model(Theme::dark);
    model.setQuery(QStringLiteral("zzz"));
    EXPECT_EQ(model.move(1), std::nullopt);
    EXPECT_EQ(model.move(-1), std::nullopt);
    EXPECT_EQ(model.select(0), std::nullopt);
    EXPECT_EQ(model.confirm(), std::nullopt);
}

TEST(ThemePickerModel, ConfirmKeepsTheSelectedRowAndSelectTakesOnlyListedRows)
{
    ThemePickerModel model(Theme::dark);
    model.setQuery(QStringLiteral("catppuccin"));
    EXPECT_EQ(model.confirm(), Theme::catppuccinMocha);
    EXPECT_EQ(model.select(2), Theme::catppuccinFrappe);
    EXPECT_EQ(model.confirm(), Theme::catppuccinFrappe);
    // The index is checked against the filtered rows: the full list has a row 4, but this query
    // leaves fewer.
    EXPECT_EQ(model.select(4), std::nullopt);
    EXPECT_EQ(model.select(-1), std::nullopt);
    EXPECT_EQ(model.selectedIndex(), 2) << "a refused row leaves the selection";
}

TEST(ThemePickerGeometry, PanelIsCentredBelowTheTopAndNeverNegative)
{
    struct Case {
        QSize container;
        QRect expected;
    };
    // The height is the container's less 40, held between 0 and 420: 300 gives 260, 40 gives 0 and
    // 2000 gives 420. The left edge is (width - 320) / 2 in whole pixels, so 321 gives 0 and 200
    // gives -60; it may go negative, the height may not.
    const std::vector<Case> cases{
        {{0, 0}, {-160, 20, 320, 0}},
        {{900, 1}, {290, 20, 320, 0}},
        {{900, 40}, {290, 20, 320, 0}},
        {{900, 41}, {290, 20, 320, 1}},
        {{900, 300}, {290, 20, 320, 260}},
        {{900, 459}, {290, 20, 320, 419}},
        {{900, 460}, {290, 20, 320, 420}},
        {{900, 2000}, {290, 20, 320, 420}},
        {{320, 500}, {0, 20, 320, 420}},
        {{321, 500}, {0, 20, 320, 420}},
        {{200, 500}, {-60, 20, 320, 420}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThemePickerGeometry::panelRect(c.container), c.expected) << c.container.width() << "x"
                                                                            << c.container.height();
}

TEST(ThemePickerGeometry, FieldSeparatorAndListStackInsideThePanel)
{
    const QSize panel(320, 420);
    // The field keeps 12 pixels on both sides, 320 - 24 = 296, and the list takes what is left
    // below 50: 420 - 50 = 370.
    EXPECT_EQ(ThemePickerGeometry::searchFieldRect(panel), QRect(12, 12, 296, 32));
    EXPECT_EQ(ThemePickerGeometry::separatorRect(panel), QRect(0, 46, 320, 1));
    EXPECT_EQ(ThemePickerGeometry::listRect(panel), QRect(0, 50, 320, 370));
    // 10 - 50 would be negative, so the height stops at 0; the field's width does the same below.
    EXPECT_EQ(ThemePickerGeometry::listRect(QSize(320, 10)), QRect(0, 50, 320, 0));
    EXPECT_EQ(ThemePickerGeometry::searchFieldRect(QSize(0, 0)).width(), 0);
}

} // namespace
