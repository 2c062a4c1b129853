#include "MirelNotes/Preferences/AdaptiveColorRow.h"

#include "PreferencesControlsFixture.h"

#include "MirelNotes/Preferences/ColorTileButton.h"
#include "MirelNotes/Preferences/GradientSlider.h"
#include "MirelNotes/Preferences/HSBColorPicker.h"
#include "MirelNotes/Preferences/LabeledSlider.h"
#include "MirelNotes/Preferences/PlainTextButton.h"
#include "MirelNotes/Ui/PopoverPanel.h"
#include "MirelNotes/Preferences/PreferencesStyle.h"
#include "Support/TestEnvironment.h"

#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

class AdaptiveColorRowTest : public PreferencesControlsTest {
protected:
    AdaptiveColorRow& makeRow(const QString& label, ValueBinding<AdaptiveColor> value, const AdaptiveColor& defaultValue)
    {
        return place(new AdaptiveColorRow(label, std::move(value), defaultValue));
    }

    // The inline code colour's row (foreground, on, automatic light by default).
    AdaptiveColorRow& inlineRow()
    {
        return makeRow(QStringLiteral("Inline code"), inlineCodeColor(), AppPreferences::defaultInlineCodeColor());
    }

    // The shown items after the name, by their texts or kinds.
    static QStringList trailing(const AdaptiveColorRow& row)
    {
        QStringList shown;
        const auto visible = [&row](const QWidget& w) { return w.isVisibleTo(&row); };
        if (visible(row.darkTile()))
            shown << QStringLiteral("dark tile");
        if (visible(row.lightAutoButton()))
            shown << row.lightAutoButton().text();
        if (visible(row.lightTile()))
            shown << QStringLiteral("light tile");
        if (visible(row.autoButton()))
            shown << row.autoButton().text();
        if (visible(row.resetButton()))
            shown << row.resetButton().text();
        return shown;
    }

    void shoot(const QString& name)
    {
        EXPECT_TRUE(host->grab().save(MirelTest::screenshotPath(name)));
    }
};

TEST_F(AdaptiveColorRowTest, TheRowShowsItsThreeLooks)
{
    AdaptiveColorRow& row = inlineRow();
    EXPECT_TRUE(row.enabledBox().isChecked());
    EXPECT_TRUE(row.enabledBox().text().isEmpty());
    EXPECT_EQ(row.nameLabel().text(), QStringLiteral("Inline code"));
    EXPECT_EQ(trailing(row), (QStringList{"dark tile", "Light: auto", "Reset"}));
    EXPECT_EQ(row.lightAutoButton().toolTip(), QStringLiteral("Click to set an explicit light-mode colour"));
    EXPECT_EQ(row.darkTile().size(), QSize(18, 18));
    const QColor primary = row.nameLabel().palette().color(QPalette::WindowText);
    shoot(QStringLiteral("AdaptiveColorRow-auto-light-offscreen"));

    QTest::mouseClick(&row.lightAutoButton(), Qt::LeftButton);
    EXPECT_EQ(trailing(row), (QStringList{"dark tile", "light tile", "auto", "Reset"}));
    EXPECT_EQ(row.autoButton().toolTip(), QStringLiteral("Auto-generate light colour from dark"));
    shoot(QStringLiteral("AdaptiveColorRow-explicit-light-offscreen"));

    QTest::mouseClick(&row.enabledBox(), Qt::LeftButton);
    EXPECT_TRUE(trailing(row).isEmpty());
    const QColor secondary = row.nameLabel().palette().color(QPalette::WindowText);
    EXPECT_LT(secondary.alphaF(), primary.alphaF());
    shoot(QStringLiteral("AdaptiveColorRow-off-offscreen"));
}

TEST_F(AdaptiveColorRowTest, TheSwitchKeepsTheColoursAndWritesOnce)
{
    AdaptiveColor before = prefs->inlineCodeColor();
    before.autoLight = false;
    before.light = PaletteColor::rgba(0.1, 0.2, 0.3, 1);
    prefs->setInlineCodeColor(before);
    AdaptiveColorRow& row = inlineRow();
    InlineColorWrites writes(*prefs);
    QTest::mouseClick(&row.enabledBox(), Qt::LeftButton);
    EXPECT_EQ(writes.count(), 1);
    AdaptiveColor off = before;
    off.isEnabled = false;
    EXPECT_EQ(prefs->inlineCodeColor(), off);
    QTest::mouseClick(&row.enabledBox(), Qt::LeftButton);
    EXPECT_EQ(writes.count(), 2);
    EXPECT_EQ(prefs->inlineCodeColor(), before);
    EXPECT_EQ(trailing(row), (QStringList{"dark tile", "light tile", "auto", "Reset"}));
}

TEST_F(AdaptiveColorRowTest, TheLightButtonsDeriveByTheSettingsOwnRole)
{
    const PaletteColor dark = PaletteColor::rgba(0.6, 0.3, 0.2, 1);
    for (const ColorRole role : {ColorRole::foreground, ColorRole::background}) {
        SCOPED_TRACE(rawValue(role).toStdString());
        prefs->setInlineCodeColor(AdaptiveColor(dark, PaletteColor::rgba(0, 0, 0, 1), true, true, role));
        AdaptiveColorRow& row = inlineRow();
        InlineColorWrites writes(*prefs);
        QTest::mouseClick(&row.lightAutoButton(), Qt::LeftButton);
        EXPECT_EQ(writes.count(), 1);
        EXPECT_FALSE(prefs->inlineCodeColor().autoLight);
        EXPECT_EQ(prefs->inlineCodeColor().light, AdaptiveColor::autoLightFrom(dark, role));

        prefs->setInlineCodeColor(AdaptiveColorEdits::withLight(prefs->inlineCodeColor(), PaletteColor::rgba(1, 0, 0, 1)));
        QTest::mouseClick(&row.autoButton(), Qt::LeftButton);
        EXPECT_EQ(writes.count(), 3);
        EXPECT_TRUE(prefs->inlineCodeColor().autoLight);
        EXPECT_EQ(prefs->inlineCodeColor().light, AdaptiveColor::autoLightFrom(dark, role));
        EXPECT_EQ(trailing(row), (QStringList{"dark tile", "Light: auto", "Reset"}));
        delete &row;
    }
}

TEST_F(AdaptiveColorRowTest, ResetRestoresTheDefaultWholeAndAnOffDefaultCollapsesTheRow)
{
    const ValueBinding<AdaptiveColor> background =
        bindSetting(*prefs, &AppPreferences::fenceCodeBgColor, &AppPreferences::setFenceCodeBgColor,
                    &AppPreferences::fenceCodeBgColorChanged);
    const AdaptiveColor& defaultValue = AppPreferences::defaultFenceCodeBgColor();
    ASSERT_FALSE(defaultValue.isEnabled);
    prefs->setFenceCodeBgColor(AdaptiveColor(PaletteColor::rgba(0.5, 0.1, 0.1, 1), PaletteColor::rgba(0.9, 0.8, 0.8, 1),
                                             false, true, ColorRole::background));
    AdaptiveColorRow& row = makeRow(QStringLiteral("Code block background"), background, defaultValue);
    EXPECT_EQ(trailing(row), (QStringList{"dark tile", "light tile", "auto", "Reset"}));
    QSignalSpy writes(prefs.get(), &AppPreferences::changed);
    QTest::mouseClick(&row.resetButton(), Qt::LeftButton);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(prefs->fenceCodeBgColor(), defaultValue);
    EXPECT_TRUE(trailing(row).isEmpty());
    EXPECT_FALSE(row.enabledBox().isChecked());
}

TEST_F(AdaptiveColorRowTest, ResetToAnOnDefaultGoesBackToAutomaticLight)
{
    AdaptiveColor changed(PaletteColor::rgba(0.2, 0.7, 0.4, 1), PaletteColor::rgba(0.1, 0.1, 0.1, 1), false, true,
                          ColorRole::background);
    prefs->setInlineCodeColor(changed);
    AdaptiveColorRow& row = inlineRow();
    QTest::mouseClick(&row.resetButton(), Qt::LeftButton);
    EXPECT_EQ(prefs->inlineCodeColor(), AppPreferences::defaultInlineCodeColor());
    EXPECT_EQ(trailing(row), (QStringList{"dark tile", "Light: auto", "Reset"}));
}

TEST_F(AdaptiveColorRowTest, PickingADarkColourMakesTheAutomaticLightFollowInTheSameWrite)
{
    AdaptiveColorRow& row = inlineRow();
    row.darkTile().click();
    HSBColorPicker* picker = row.darkTile().picker();
    ASSERT_NE(picker, nullptr);
    InlineColorWrites writes(*prefs);
    GradientSlider& hue = picker->row(0).slider();
    QTest::mouseClick(&hue, Qt::LeftButton, {}, QPoint(hue.width() / 3, 8));
    ASSERT_EQ(writes.count(), 1);
    const AdaptiveColor after = prefs->inlineCodeColor();
    EXPECT_TRUE(after.autoLight);
    EXPECT_EQ(after.light, AdaptiveColor::autoLightFrom(after.dark, ColorRole::foreground));
    EXPECT_EQ(trailing(row), (QStringList{"dark tile", "Light: auto", "Reset"}));
    EXPECT_TRUE(row.darkTile().popover()->grab().save(
        MirelTest::screenshotPath(QStringLiteral("AdaptiveColorRow-dark-picker-offscreen"))));
    row.darkTile().popover()->close();

    // An explicit light colour is edited alone.
    QTest::mouseClick(&row.lightAutoButton(), Qt::LeftButton);
    const AdaptiveColor explicitNow = prefs->inlineCodeColor();
    row.lightTile().click();
    GradientSlider& brightness = row.lightTile().picker()->row(2).slider();
    QTest::mouseClick(&brightness, Qt::LeftButton, {}, QPoint(brightness.width() / 2, 8));
    EXPECT_EQ(prefs->inlineCodeColor().dark, explicitNow.dark);
    EXPECT_NE(prefs->inlineCodeColor().light, explicitNow.light);
    EXPECT_FALSE(prefs->inlineCodeColor().autoLight);
    row.lightTile().popover()->close();
}

} // namespace
