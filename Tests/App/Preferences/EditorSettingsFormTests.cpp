/*
 * Opens the whole editor settings form on test preferences, finds its controls by object name,
 * works them as a user would and checks the stored setting along with the text on screen. Settings
 * that should shape the form's first look are stored before `open()`; later ones also show that
 * open controls follow a change. `control()` and `shown()` search the form that `open()` made, so
 * `open()` has to come first.
 */
#include "MirelNotes/Preferences/EditorSettingsForm.h"

#include "PreferencesControlsFixture.h"
#include "Support/App/ShownText.h"

#include "MirelNotes/Preferences/AdaptiveColorRow.h"
#include "MirelNotes/Preferences/AutoContinueRow.h"
#include "MirelNotes/Preferences/CheckboxStyleCell.h"
#include "MirelNotes/Preferences/CheckboxStylePicker.h"
#include "MirelNotes/Preferences/FontPickerButton.h"
#include "MirelNotes/Preferences/LineHeightField.h"
#include "MirelNotes/Preferences/ModeToggleRow.h"
#include "MirelNotes/Ui/SegmentedPicker.h"
#include "MirelNotes/Preferences/SettingPopUp.h"
#include "MirelNotes/Preferences/SettingRadioGroup.h"
#include "MirelNotes/Preferences/SettingStepper.h"
#include "MirelNotes/Ui/ToggleSwitch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace {

class EditorSettingsFormTest : public PreferencesControlsTest {
protected:
    EditorSettingsForm& open()
    {
        form = &place(new EditorSettingsForm(*prefs));
        return *form;
    }
    // Both name and type must match, at any depth below the form. A control that isn't found is
    // reported by name, and so a bare call is already a test that the control exists.
    template <typename Control>
    Control& control(const char* name) const
    {
        auto* found = form->findChild<Control*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // Asks whether the widget would be seen if the form were, so the answer doesn't depend on the
    // window being on screen.
    bool shown(const char* name) const { return control<QWidget>(name).isVisibleTo(form); }
    // A radio button reacts over its indicator and text but not over empty space beside them. In a
    // wide row the centre could miss, so the click lands 6 pixels from the left edge.
    static void clickRadio(QAbstractButton& button)
    {
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(6, button.height() / 2));
    }

    EditorSettingsForm* form = nullptr;
};

// The order is judged by position on screen, not by the order of child widgets.
TEST_F(EditorSettingsFormTest, FourteenSectionsInOrder)
{
    open();
    const QStringList titles{"Editor", "Checkboxes", "Line numbers", "Show whitespace", "Auto-continue on Return",
                             "Body font", "Monospace font", "Code blocks", "Images", "Heading font", "Table font",
                             "Preview backend", "Keyboard", "New notes"};
    QList<int> tops;
    for (const QString& title : titles) {
        QLabel* header = nullptr;
        for (QLabel* label : form->findChildren<QLabel*>()) {
            // Bold text tells a section heading from an ordinary label with the same words.
            if (label->text() == title && label->font().bold())
                header = label;
        }
        ASSERT_NE(header, nullptr) << title.toStdString();
        // Headings may sit in different parents, so their tops are brought into the form's
        // coordinates before they are compared.
        tops.append(header->mapTo(form, QPoint(0, 0)).y());
    }
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
}

TEST_F(EditorSettingsFormTest, SteppersStopAtTheirBoundsAndShowTheirLabels)
{
    // The getters return different number types. The lambdas turn whole-number settings into
    // doubles, so one table can hold them all. The line height has the same title at both ends,
    // because its value stands in a field of its own.
    const struct {
        const char* name;
        std::function<double(const AppPreferences&)> read;
        double minimum;
        double maximum;
        const char* minimumTitle;
        const char* maximumTitle;
    } steppers[] = {
        {"editorMargin", [](const AppPreferences& p) { return double(p.editorMargin()); }, 8, 80, "Margin: 8 pt",
         "Margin: 80 pt"},
        {"bodyFontSize", &AppPreferences::bodyFontSize, 10, 32, "Size: 10 pt", "Size: 32 pt"},
        {"monoFontSize", &AppPreferences::monoFontSize, 8, 24, "Size: 8 pt", "Size: 24 pt"},
        {"tableFontSize", &AppPreferences::tableFontSize, 8, 24, "Size: 8 pt", "Size: 24 pt"},
        {"codeBlockMaxWidth", [](const AppPreferences& p) { return double(p.codeBlockMaxWidth()); }, 0, 240,
         "Width: No limit", "Width: 240 chars"},
        {"imageResizeStep", [](const AppPreferences& p) { return double(p.imageResizeStep()); }, 8, 128,
         "Resize step: 8 px", "Resize step: 128 px"},
        {"codeBlockLineHeight", &AppPreferences::codeBlockLineHeight, 0.9, 2.0, "Line height:", "Line height:"},
    };
    open();
    for (const auto& s : steppers) {
        SCOPED_TRACE(s.name);
        SettingStepper& stepper = control<SettingStepper>(s.name);
        // Clicks until the button disables itself at the bound. The limit of 60 keeps a stepper
        // that never stops from hanging the test, and is enough for the longest way here: the
        // width needs 24 clicks from 0 to 240 in tens, the line height 22 from 0.9 to 2.0 in
        // twentieths.
        for (int i = 0; i < 60 && stepper.decrement().isEnabled(); ++i)
            stepper.decrement().click();
        // Compares within a few units in the last place, which suits a line height reached in
        // fractional steps.
        EXPECT_DOUBLE_EQ(s.read(*prefs), s.minimum);
        EXPECT_EQ(stepper.title().text(), QLatin1String(s.minimumTitle));
        for (int i = 0; i < 60 && stepper.increment().isEnabled(); ++i)
            stepper.increment().click();
        EXPECT_DOUBLE_EQ(s.read(*prefs), s.maximum);
        EXPECT_EQ(stepper.title().text(), QLatin1String(s.maximumTitle));
        EXPECT_FALSE(stepper.increment().isEnabled());
    }
}

// One click takes the width from 0, shown as no limit, to 10 and not to 1. One click on the line
// height lands on 1.15, and the separate field must follow the stepper.
TEST_F(EditorSettingsFormTest, TheWidthStepperLeavesNoLimitInTensAndTheLineHeightInTwentieths)
{
    open();
    SettingStepper& width = control<SettingStepper>("codeBlockMaxWidth");
    EXPECT_EQ(width.title().text(), QStringLiteral("Width: No limit"));
    width.increment().click();
    EXPECT_EQ(prefs->codeBlockMaxWidth(), 10);
    EXPECT_EQ(width.title().text(), QStringLiteral("Width: 10 chars"));
    control<SettingStepper>("codeBlockLineHeight").increment().click();
    EXPECT_DOUBLE_EQ(prefs->codeBlockLineHeight(), 1.15);
    // The expected text comes from the same default locale, so the check also holds where the
    // decimal mark is a comma.
    EXPECT_EQ(control<LineHeightField>("codeBlockLineHeightField").text(),
              QLocale().toString(1.15, 'f', 2)) << "the field shows the stepped value";
}

TEST_F(EditorSettingsFormTest, TheCheckboxesRowSwapsAtOnce)
{
    // A style is stored while the desktop checkbox is in use, to show later that the hidden picker
    // comes up with it.
    prefs->setUseSystemCheckbox(true);
    prefs->setCheckboxStyle(CheckboxStyle::circleTick);
    open();
    SegmentedPicker& render = control<SegmentedPicker>("useSystemCheckbox");
    ASSERT_EQ(render.count(), 2);
    EXPECT_EQ(render.segment(0).text(), QStringLiteral("Desktop style"));
    EXPECT_EQ(render.segment(1).text(), QStringLiteral("Custom"));
    EXPECT_TRUE(render.segment(0).isChecked());
    // The help text and the style picker share the row, and exactly one of them is visible for
    // each choice.
    EXPECT_TRUE(shown("systemCheckboxHelp"));
    EXPECT_FALSE(shown("checkboxStyle"));
    EXPECT_EQ(control<QLabel>("systemCheckboxHelp").text(),
              QStringLiteral("Uses the desktop style's checkbox. Three states: [ ] unchecked \u00b7 [x] checked \u00b7 [-] mixed."));

    QTest::mouseClick(&render.segment(1), Qt::LeftButton);
    EXPECT_FALSE(prefs->useSystemCheckbox());
    EXPECT_FALSE(shown("systemCheckboxHelp"));
    ASSERT_TRUE(shown("checkboxStyle"));
    CheckboxStylePicker& picker = control<CheckboxStylePicker>("checkboxStyle");
    // Collects every selected cell instead of looking for one, so a second selected cell would
    // fail the comparison too.
    QList<CheckboxStyle> selected;
    for (const CheckboxStyleCell* cell : picker.cells()) {
        if (cell->isSelected())
            selected.append(cell->style());
    }
    EXPECT_EQ(selected, QList<CheckboxStyle>{CheckboxStyle::circleTick}) << "the current style is selected";
    QTest::mouseClick(picker.cells().at(4), Qt::LeftButton);
    // Compares with the style of the cell that was clicked, so the test doesn't depend on which
    // style stands fifth.
    EXPECT_EQ(prefs->checkboxStyle(), picker.cells().at(4)->style());
    QTest::mouseClick(&render.segment(0), Qt::LeftButton);
    EXPECT_TRUE(prefs->useSystemCheckbox());
    EXPECT_TRUE(shown("systemCheckboxHelp"));
}

TEST_F(EditorSettingsFormTest, AllFollowsTheFourRowsAndWritesThem)
{
    // With one of the four off, the combined switch must read off, and the first click on it turns
    // all four on.
    prefs->setAutoContinueCheckboxes(false);
    open();
    ToggleSwitch& all = control<SwitchRow>("autoContinueAll").toggle();
    EXPECT_FALSE(all.isChecked()) << "three of four on";
    QTest::mouseClick(&all, Qt::LeftButton);
    EXPECT_TRUE(prefs->autoContinueLists() && prefs->autoContinueCheckboxLists() && prefs->autoContinueCheckboxes()
                && prefs->autoContinueBlockquotes());
    ToggleSwitch& quotes = control<AutoContinueRow>("autoContinueBlockquotes").toggle();
    EXPECT_TRUE(quotes.isChecked());
    QTest::mouseClick(&quotes, Qt::LeftButton);
    EXPECT_FALSE(prefs->autoContinueBlockquotes());
    // Turning off a single row is enough to turn the combined switch off, with no click on it.
    EXPECT_FALSE(all.isChecked());
    EXPECT_EQ(control<AutoContinueRow>("autoContinueCheckboxLists").examples().text(),
              QStringLiteral("1. [x]  - [x]  * [x]"));
    EXPECT_EQ(control<AutoContinueRow>("autoContinueLists").examples().font().pixelSize(), 11);
    // Block quotes are off here, so the first click turns all four on and the second turns all
    // four off. A single click could not reach the state checked below.
    QTest::mouseClick(&all, Qt::LeftButton);
    QTest::mouseClick(&all, Qt::LeftButton);
    EXPECT_FALSE(prefs->autoContinueLists() || prefs->autoContinueCheckboxLists() || prefs->autoContinueCheckboxes()
                 || prefs->autoContinueBlockquotes());
}

// Each row is read first and then flipped, so the test needs no knowledge of the defaults. The
// switch is compared before the click, to see that it shows the stored value, and again after it.
TEST_F(EditorSettingsFormTest, EachSwitchWritesItsSetting)
{
    const struct {
        const char* name;
        std::function<bool(const AppPreferences&)> read;
    } rows[] = {
        {"parentCheckboxTracking", &AppPreferences::parentCheckboxTracking},
        {"lineNumbersInRaw", &AppPreferences::lineNumbersInRaw},
        {"lineNumbersInEdit", &AppPreferences::lineNumbersInEdit},
        {"lineNumbersInReadOnly", &AppPreferences::lineNumbersInReadOnly},
        {"showWhitespaceInRaw", &AppPreferences::showWhitespaceInRaw},
        {"showWhitespaceInEdit", &AppPreferences::showWhitespaceInEdit},
        {"showWhitespaceInReadOnly", &AppPreferences::showWhitespaceInReadOnly},
        {"codeBlockSoftWrap", &AppPreferences::codeBlockSoftWrap},
        {"codeBlockShowLangHeader", &AppPreferences::codeBlockShowLangHeader},
        {"animateGifs", &AppPreferences::animateGifs},
        {"showTableRowLines", &AppPreferences::showTableRowLines},
        {"showTableColumnLines", &AppPreferences::showTableColumnLines},
        {"tableStripedRows", &AppPreferences::tableStripedRows},
        {"escToClose", &AppPreferences::escToClose},
    };
    open();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ToggleSwitch& toggle = control<SwitchRow>(row.name).toggle();
        const bool before = row.read(*prefs);
        EXPECT_EQ(toggle.isChecked(), before);
        QTest::mouseClick(&toggle, Qt::LeftButton);
        EXPECT_EQ(row.read(*prefs), !before);
        EXPECT_EQ(toggle.isChecked(), !before);
    }
    // The row found as a plain switch row above is found here under its more special type, which
    // adds the title.
    EXPECT_EQ(control<ModeToggleRow>("lineNumbersInEdit").title().text(), QStringLiteral("Edit mode"));
}

TEST_F(EditorSettingsFormTest, PickersListTheCasesUnderTheirNames)
{
    open();
    // Button texts use an ampersand to mark a mnemonic, so they are compared as the user sees
    // them. One of the names has a real ampersand in it.
    const auto radioTexts = [](const SettingRadioGroup& group) {
        QStringList texts;
        for (int i = 0; i < group.count(); ++i)
            texts.append(mnemonicShown(group.button(i).text()));
        return texts;
    };
    SettingRadioGroup& scope = control<SettingRadioGroup>("codeColorScope");
    EXPECT_EQ(radioTexts(scope), QStringList({"All themes", "No themes", "Dark, Light & Chromatic"}));
    clickRadio(scope.button(1));
    EXPECT_EQ(prefs->codeColorScope(), CodeColorScope::none);
    SettingRadioGroup& drop = control<SettingRadioGroup>("multiImageDropMode");
    EXPECT_EQ(radioTexts(drop), QStringList({"Same Line", "Line Break", "Paragraph (default)"}));
    clickRadio(drop.button(0));
    EXPECT_EQ(prefs->multiImageDropMode(), MultiImageDropMode::sameLine);
    QComboBox& format = control<SettingPopUp>("tableAutoFormat").menu();
    EXPECT_EQ(format.count(), 2);
    EXPECT_EQ(format.currentText(), QStringLiteral("Always"));
    // `activated` is the signal a combo box sends when a user picks an entry, unlike a change made
    // from code. Sending it by hand tests the write without opening the list, and doesn't move the
    // current entry.
    emit format.activated(0);
    EXPECT_EQ(prefs->tableAutoFormat(), TableAutoFormat::never);
    QComboBox& naming = control<SettingPopUp>("newNoteNaming").menu();
    EXPECT_EQ(naming.itemText(2), QStringLiteral("Note YYYY-MM-DD HH.MM"));
    emit naming.activated(1);
    EXPECT_EQ(prefs->newNoteNaming(), NewNoteNaming::randomSuffix);
}

// The first caption is checked before any click, for the back end a fresh form starts on. The two
// clicks then cover the others, each with the stored value and the caption that goes with it.
TEST_F(EditorSettingsFormTest, TheBackendCaptionFollowsThePicker)
{
    open();
    SegmentedPicker& backend = control<SegmentedPicker>("previewBackend");
    QLabel& caption = control<QLabel>("previewBackendDescription");
    const QStringList names{QStringLiteral("Whole note"), QStringLiteral("Visible part"),
                            QStringLiteral("Viewport")};
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(backend.segment(i).text(), names.at(i)) << "named after what it does";
    EXPECT_EQ(caption.text(), QStringLiteral("Lays out only what is visible \u2014 the rest when it scrolls into view"));
    QTest::mouseClick(&backend.segment(2), Qt::LeftButton);
    EXPECT_EQ(prefs->previewBackend(), PreviewBackend::virtualText);
    EXPECT_EQ(caption.text(), QStringLiteral("Holds only the visible text \u2014 the least memory"));
    QTest::mouseClick(&backend.segment(0), Qt::LeftButton);
    EXPECT_EQ(prefs->previewBackend(), PreviewBackend::wholeNote);
    EXPECT_EQ(caption.text(), QStringLiteral("Lays out the whole note at once \u2014 the reference back end"));
}

TEST_F(EditorSettingsFormTest, FontAndColourRowsAreBoundToTheirSettings)
{
    // A family that isn't installed must not keep the heading row from being built.
    prefs->setHeadingFontName(QStringLiteral("No Such Family 42"));
    open();
    // The calls check nothing further: `control()` itself fails the test if a font button is
    // absent.
    for (const char* name : {"bodyFontName", "monoFontName", "headingFontName", "tableFontName"})
        control<FontPickerButton>(name);
    AdaptiveColorRow& fence = control<AdaptiveColorRow>("fenceCodeBgColor");
    EXPECT_EQ(fence.nameLabel().text(), QStringLiteral("Fence background"));
    // Read before the click, so the test asks that the box flips the flag, whatever its default.
    const bool wasEnabled = prefs->fenceCodeBgColor().isEnabled;
    fence.enabledBox().click();
    EXPECT_EQ(prefs->fenceCodeBgColor().isEnabled, !wasEnabled);
    for (const char* name : {"inlineCodeColor", "inlineCodeBgColor", "fenceCodeColor"})
        control<AdaptiveColorRow>(name);
}

// Stored values of the wrong kind or out of range show as they are.
TEST_F(EditorSettingsFormTest, StrayStoredValuesShowWithoutAWrite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Values below and above the steppers' ranges, between their steps, not a number, and close to
    // the limits of a double: 4.9e-324 is the smallest one above zero. The NaN is captured because
    // a lambda can't read a local `const double` without that.
    const std::function<void(AppPreferences&)> strays[] = {
        [](AppPreferences& p) { p.setEditorMargin(3); },
        [](AppPreferences& p) { p.setEditorMargin(std::numeric_limits<qint64>::max()); },
        [](AppPreferences& p) { p.setBodyFontSize(13.5); },
        [nan](AppPreferences& p) { p.setMonoFontSize(nan); },
        [](AppPreferences& p) { p.setTableFontSize(-1e308); },
        [](AppPreferences& p) { p.setCodeBlockMaxWidth(-5); },
        [](AppPreferences& p) { p.setCodeBlockLineHeight(1e308); },
        [](AppPreferences& p) { p.setCodeBlockLineHeight(4.9e-324); },
        [](AppPreferences& p) { p.setImageResizeStep(7); },
        [](AppPreferences& p) { p.setAttachmentFolder(QStringLiteral("/etc")); },
        [](AppPreferences& p) { p.setBodyFontName(QString(400, QLatin1Char('x'))); },
    };
    // The preferences aren't reset between rounds, so each form opens on its own stray value and
    // on those stored in earlier rounds.
    for (size_t i = 0; i < std::size(strays); ++i) {
        SCOPED_TRACE(i);
        strays[i](*prefs);
        // Starts after the stray value is stored, so only writes made by building and showing the
        // form would count. Opening the settings must not alter what the user has stored.
        const QSignalSpy writes(prefs.get(), &AppPreferences::changed);
        auto* shownForm = new EditorSettingsForm(*prefs);
        place(shownForm);
        // Gives work that the form put off until the event loop a chance to run, since a write
        // could come from there as well.
        QCoreApplication::processEvents();
        EXPECT_EQ(writes.count(), 0);
        // Removes the form before the next round, or it would still be listening when the next
        // stray value is stored.
        delete shownForm;
    }
}

} // namespace
