#include "MirelNotes/Preview/PreviewAppearance.h"
#include "MirelNotes/Preview/PreviewProps.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

TEST(PreviewAppearance, EveryThemeTakesItsOwnSide)
{
    for (const Theme theme : themeCases())
        EXPECT_EQ(PreviewAppearance::isDark(rawValue(theme)), isDark(theme)) << rawValue(theme).toStdString();
}

// An owner whose key is no theme names the theme beside it.
TEST(PreviewAppearance, AGivenThemeWinsOverTheKey)
{
    PreviewProps props;
    props.themeID = QStringLiteral("light|16|DejaVu Sans");
    EXPECT_TRUE(PreviewAppearance::isDark(props)) << "without a theme the key decides";
    props.appearanceTheme = Theme::light;
    EXPECT_FALSE(PreviewAppearance::isDark(props));
    props.themeID = QStringLiteral("light");
    props.appearanceTheme = Theme::dark;
    EXPECT_TRUE(PreviewAppearance::isDark(props));
}

struct AppearanceRow {
    const char16_t* key;
    bool dark;
};

class PreviewAppearanceKeys : public testing::TestWithParam<AppearanceRow> {};

TEST_P(PreviewAppearanceKeys, KeyGivesSide)
{
    EXPECT_EQ(PreviewAppearance::isDark(QStringView(GetParam().key)), GetParam().dark);
}

// A longer render key, another case or an empty key names no theme: dark.
INSTANTIATE_TEST_SUITE_P(Keys, PreviewAppearanceKeys,
                         testing::Values(AppearanceRow{u"dark", true}, AppearanceRow{u"light", false},
                                         AppearanceRow{u"chromatic-light", false},
                                         AppearanceRow{u"light|16|DejaVu Sans", true}, AppearanceRow{u"Light", true},
                                         AppearanceRow{u"", true}, AppearanceRow{u"no-such-theme", true}));

TEST(PreviewAppearance, PaletteFollowsSideAndKeepsTextColours)
{
    QWidget widget;
    QPalette start = widget.palette();
    start.setColor(QPalette::Text, QColor(1, 2, 3));
    start.setColor(QPalette::Base, Qt::transparent);
    widget.setPalette(start);

    PreviewAppearance::apply(widget, true);
    EXPECT_LT(widget.palette().color(QPalette::Window).lightness(), 128);
    EXPECT_GT(widget.palette().color(QPalette::WindowText).lightness(), 128);
    EXPECT_EQ(widget.palette().color(QPalette::Text), QColor(1, 2, 3));
    EXPECT_EQ(widget.palette().color(QPalette::Base), QColor(Qt::transparent));

    PreviewAppearance::apply(widget, false);
    EXPECT_GT(widget.palette().color(QPalette::Window).lightness(), 128);
    EXPECT_LT(widget.palette().color(QPalette::WindowText).lightness(), 128);
    EXPECT_EQ(widget.palette().color(QPalette::Text), QColor(1, 2, 3));
}
