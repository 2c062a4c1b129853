/*
 * Tests a picker that binds two settings, a checkbox style chosen from cells and a colour mode
 * chosen from buttons. Clicks must reach the preferences, and preference changes must come back as
 * the selected cell and as new looks in the previews. The fixture builds the picker on both
 * bindings and an accent colour, and selected() gathers the marked cells for comparison. Values
 * set before makePicker() test the first state, later ones the updates.
 */
#include "MirelNotes/Preferences/CheckboxStylePicker.h"

#include "PreferencesControlsFixture.h"

#include "MirelNotes/Preferences/CheckboxMiniPreview.h"
#include "MirelNotes/Preferences/CheckboxStyleCell.h"
#include "Support/TestEnvironment.h"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

class CheckboxStylePickerTest : public PreferencesControlsTest {
protected:
    // The accent is handed over as a plain colour and not as a binding, so a test that needs
    // another one passes it in here.
    CheckboxStylePicker& makePicker(const PaletteColor& accent = AppPreferences::tabGroupColors()[0].normal)
    {
        return place(new CheckboxStylePicker(
            bindSetting(*prefs, &AppPreferences::checkboxStyle, &AppPreferences::setCheckboxStyle,
                        &AppPreferences::checkboxStyleChanged),
            bindSetting(*prefs, &AppPreferences::checkboxColorMode, &AppPreferences::setCheckboxColorMode,
                        &AppPreferences::checkboxColorModeChanged),
            accent));
    }

    // Returns a list and not a single style, so that no selection or two at once fails the
    // comparison.
    static QList<CheckboxStyle> selected(const CheckboxStylePicker& picker)
    {
        QList<CheckboxStyle> styles;
        for (const CheckboxStyleCell* cell : picker.cells()) {
            if (cell->isSelected())
                styles.append(cell->style());
        }
        return styles;
    }
};

TEST_F(CheckboxStylePickerTest, FiveCellsInTwoRowsNamedInOrderAndNeverCut)
{
    CheckboxStylePicker& picker = makePicker();
    const QList<CheckboxStyleCell*>& cells = picker.cells();
    ASSERT_EQ(cells.size(), 5);
    const QStringList names{"Rounded + Tick", "Square + Tick", "Circle + Tick", "Circle + Dot", "Rounded + Cross"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(cells.at(i)->style(), checkboxStyleCases()[size_t(i)]);
        EXPECT_EQ(cells.at(i)->label().text(), names.at(i));
        // A label narrower than its size hint would cut its text.
        EXPECT_GE(cells.at(i)->label().width(), cells.at(i)->label().sizeHint().width());
    }
    const auto top = [&cells](int i) { return cells.at(i)->geometry().top(); };
    const auto left = [&cells](int i) { return cells.at(i)->geometry().left(); };
    // Three cells share the first row and two the second. The lower ones must start below the
    // bottom of the first row and line up with its first two columns.
    EXPECT_EQ(top(0), top(1));
    EXPECT_EQ(top(1), top(2));
    EXPECT_EQ(top(3), top(4));
    EXPECT_GT(top(3), cells.at(0)->geometry().bottom());
    EXPECT_EQ(left(3), left(0));
    EXPECT_EQ(left(4), left(1));
    EXPECT_LT(left(1), left(2));
}

TEST_F(CheckboxStylePickerTest, AClickWritesTheStyleAndExactlyOneCellIsSelected)
{
    CheckboxStylePicker& picker = makePicker();
    EXPECT_EQ(selected(picker), QList<CheckboxStyle>{prefs->checkboxStyle()});
    // Created once the picker exists, so only the clicks are counted.
    QSignalSpy writes(prefs.get(), &AppPreferences::checkboxStyleChanged);
    for (CheckboxStyleCell* cell : picker.cells()) {
        // Anywhere on the cell, the previews included.
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->preview(true).geometry().center());
        EXPECT_EQ(prefs->checkboxStyle(), cell->style());
        EXPECT_EQ(selected(picker), QList<CheckboxStyle>{cell->style()});
    }
    // One signal for each of the five clicks, so no click writes twice.
    EXPECT_EQ(writes.count(), 5);
    // A change made elsewhere moves the selection too.
    prefs->setCheckboxStyle(CheckboxStyle::squareCheckmark);
    // The list must hold the new style alone, so the cell clicked last has to lose its mark
    // without a click.
    EXPECT_EQ(selected(picker), QList<CheckboxStyle>{CheckboxStyle::squareCheckmark});
}

TEST_F(CheckboxStylePickerTest, TheColourModeWritesAndRedrawsEveryPreview)
{
    CheckboxStylePicker& picker = makePicker();
    const QList<QAbstractButton*> buttons = picker.modeButtons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons.at(0)->text(), QStringLiteral("Body text"));
    EXPECT_EQ(buttons.at(1)->text(), QStringLiteral("Tab group colour"));
    EXPECT_EQ(buttons.at(2)->text(), QStringLiteral("Inverse"));
    QSignalSpy writes(prefs.get(), &AppPreferences::checkboxColorModeChanged);
    for (int i = 0; i < 3; ++i) {
        // The buttons are expected in the order of the mode list, so one index serves both.
        const CheckboxColorMode mode = checkboxColorModeCases()[size_t(i)];
        QTest::mouseClick(buttons.at(i), Qt::LeftButton);
        EXPECT_EQ(prefs->checkboxColorMode(), mode);
        EXPECT_TRUE(buttons.at(i)->isChecked());
        for (const CheckboxStyleCell* cell : picker.cells()) {
            // Only the checked preview turns solid in inverse mode; its unchecked twin stays an
            // outline in all three modes.
            EXPECT_EQ(cell->preview(true).look().inverseFill, mode == CheckboxColorMode::inverse);
            EXPECT_FALSE(cell->preview(false).look().inverseFill);
        }
        EXPECT_TRUE(host->grab().save(
            MirelTest::screenshotPath(QStringLiteral("CheckboxStylePicker-%1-offscreen").arg(rawValue(mode)))));
    }
    EXPECT_EQ(writes.count(), 3);
}

TEST_F(CheckboxStylePickerTest, TheAccentIsDrawnOpaque)
{
    prefs->setCheckboxColorMode(CheckboxColorMode::accent);
    // An alpha of 0.4 makes the difference visible: the look must carry the same colour with alpha
    // 1.
    CheckboxStylePicker& picker = makePicker(PaletteColor::rgba(0.8, 0.3, 0.1, 0.4));
    const QColor accent = picker.cells().first()->preview(true).look().color;
    EXPECT_EQ(accent, QColor::fromRgbF(0.8f, 0.3f, 0.1f, 1));
    // Switched while the picker is open, so the looks read below must have been refreshed by the
    // change signal.
    prefs->setCheckboxColorMode(CheckboxColorMode::inverse);
    EXPECT_EQ(picker.cells().first()->preview(true).look().color, accent);
    // The unchecked inverse look takes the cell's own text colour at 0.4 of its alpha. The
    // palette's alpha is multiplied in because a text colour need not be opaque.
    EXPECT_EQ(picker.cells().first()->preview(false).look().color.alphaF(),
              picker.cells().first()->palette().color(QPalette::WindowText).alphaF() * 0.4f);
}

} // namespace
