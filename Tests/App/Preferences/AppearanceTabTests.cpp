/*
 * Drives the preferences tab with simulated clicks, slider moves and signals, then compares the
 * preference object, the visible rows and the displayed texts. A test sets any stored values it
 * needs, calls open() to build the tab on them, and reaches the controls by object name through
 * the shared tab pointer. Values set before open() show how stored settings are read, while clicks
 * after it show how the tab writes them back and shows or hides rows that depend on them. The
 * launch tests also point the configuration folder at a temporary one, so the switch there works
 * on a real autostart file.
 */
#include "MirelNotes/Preferences/AppearanceTab.h"

#include "PreferencesControlsFixture.h"

#include "MirelNotes/Preferences/SettingPopUp.h"
#include "MirelNotes/Preferences/SettingRadioGroup.h"
#include "MirelNotes/Preferences/SteppedSlider.h"
#include "MirelNotes/Preferences/SwitchRow.h"
#include "MirelNotes/Preferences/ThemeList.h"
#include "MirelNotes/Preferences/ThemeListRow.h"
#include "MirelNotes/Ui/ToggleSwitch.h"
#include "MirelNotes/Platform/LoginItem.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "Support/TestEnvironment.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

class AppearanceTabTest : public PreferencesControlsTest {
protected:
    AppearanceTab& open()
    {
        tab = &place(new AppearanceTab(*prefs));
        return *tab;
    }
    // The lookup matches object name and type together, so a row that keeps its name but changes
    // its class is no longer found. The check is an EXPECT because gtest's ASSERT macros only
    // compile in functions that return void.
    template <typename Control>
    Control& control(const char* name) const
    {
        auto* found = tab->findChild<Control*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // The name belongs to the whole row, but clicks and the checked state belong to the switch
    // inside it.
    ToggleSwitch& toggle(const char* name) const { return control<SwitchRow>(name).toggle(); }
    // isHidden() reports the widget's own state, so a row still counts as shown when one of its
    // parents is not on screen.
    bool shown(const char* name) const { return !control<QWidget>(name).isHidden(); }
    // On its label: a radio button answers clicks on its mark and text only.
    static void clickRadio(QAbstractButton& button)
    {
        // Six pixels from the left at half height lands on the mark. The default click position is
        // the centre of the widget, which can be empty space when the button is stretched wider
        // than its text.
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(6, button.height() / 2));
    }

    // Null until open() runs. control(), and with it toggle() and shown(), follow this pointer, so
    // a test has to open the tab before its first lookup.
    AppearanceTab* tab = nullptr;
};

TEST_F(AppearanceTabTest, EachSwitchWritesItsSetting)
{
    // Each name is paired with the getter of the setting it should change, so a switch bound to
    // the wrong setting fails on its own row. std::function can hold a pointer to a const getter
    // because the object is passed as its first argument.
    const struct {
        const char* name;
        std::function<bool(const AppPreferences&)> read;
    } rows[] = {
        {"windowTransparent", &AppPreferences::windowTransparent},
        {"documentTransparent", &AppPreferences::documentTransparent},
        {"floatingTransparent", &AppPreferences::floatingTransparent},
        {"tintEditorBackground", &AppPreferences::tintEditorBackground},
        {"stickyNoteBorder", &AppPreferences::stickyNoteBorder},
        {"awningPullTab", &AppPreferences::awningPullTab},
    };
    open();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Taken from the preferences, not written into the table, so the test holds whatever the
        // default is. Rows stay flipped after their click, and later rows run with those changes
        // in place.
        const bool before = row.read(*prefs);
        EXPECT_EQ(toggle(row.name).isChecked(), before);
        QTest::mouseClick(&toggle(row.name), Qt::LeftButton);
        EXPECT_EQ(row.read(*prefs), !before);
    }
}

TEST_F(AppearanceTabTest, PickersSlidersAndRadiosWriteTheirSettings)
{
    // The awning rows are hidden while the pull tab is off, and the radio click below needs a
    // visible button.
    prefs->setAwningPullTab(true);
    open();
    // activated is the signal a combo box sends when the user picks an entry, so emitting it tests
    // the write without opening a popup. Index 3 is the fourth material, thick.
    emit control<SettingPopUp>("windowMaterial").menu().activated(3);
    EXPECT_EQ(prefs->windowMaterial(), WindowMaterial::thick);
    emit control<SettingPopUp>("stickyCollapseSnap").menu().activated(0);
    EXPECT_EQ(prefs->stickyCollapseSnap(), StickyCollapseSnap::always);
    clickRadio(control<SettingRadioGroup>("awningStyle").button(3));
    EXPECT_EQ(prefs->awningStyle(), AwningStyle::stripesWithPullTabAlt2);
    clickRadio(control<SettingRadioGroup>("scrollDirection").button(1));
    EXPECT_EQ(prefs->scrollDirection(), ScrollDirection::down);
    // A slider position is a whole number while the setting is a double, so each row names both:
    // position 13 has to be stored as 0.65 and position 5 as 2.5.
    const struct {
        const char* name;
        int position;
        std::function<double(const AppPreferences&)> read;
        double value;
    } sliders[] = {
        {"awningTabWidth", 20, &AppPreferences::awningTabWidth, 40},
        {"awningInactiveOpacity", 13, &AppPreferences::awningInactiveOpacity, 0.65},
        {"chromeBorderWidth", 5, &AppPreferences::chromeBorderWidth, 2.5},
        {"triggerPadding", 50, &AppPreferences::triggerPadding, 50},
    };
    for (const auto& slider : sliders) {
        SCOPED_TRACE(slider.name);
        control<SteppedSlider>(slider.name).slider().setValue(slider.position);
        // This compares doubles exactly. Position 13 must give the same double as the literal
        // 0.65, so a conversion that gathers rounding error on the way would fail.
        EXPECT_EQ(slider.read(*prefs), slider.value);
    }
}

TEST_F(AppearanceTabTest, AThemeClickPicksTheThemeAndMovesTheMark)
{
    open();
    const QList<ThemeListRow*>& rows = control<ThemeList>("theme").rows();
    // An ASSERT, because the row at index 9 is fetched next and a shorter list would be read past
    // its end.
    ASSERT_EQ(rows.size(), 16);
    EXPECT_EQ(control<ThemeList>("theme").height(), 200);
    EXPECT_TRUE(rows.first()->isCurrent());
    ThemeListRow* nord = rows.at(9);
    ASSERT_EQ(nord->theme(), Theme::nord);
    // The list is only 200 pixels high and scrolls, so the row is brought into view before the
    // click.
    control<ThemeList>("theme").ensureWidgetVisible(nord);
    // Aims close to the top right corner to show that the whole row takes the click, not just its
    // text.
    QTest::mouseClick(nord, Qt::LeftButton, {}, QPoint(nord->width() - 4, 4));
    EXPECT_EQ(prefs->theme(), Theme::nord);
    EXPECT_TRUE(nord->isCurrent());
    EXPECT_FALSE(rows.first()->isCurrent());
    tab->window()->grab().save(MirelTest::screenshotPath(QStringLiteral("preferences-appearance-theme-list")));
}

TEST_F(AppearanceTabTest, TheMaterialPickerShowsWhileAnyTransparencyIsOnAndOffersNoOpaque)
{
    // All three switches start off, the one state in which the material picker is hidden. They are
    // set before open() so that the first check covers the tab as built.
    prefs->setWindowTransparent(false);
    prefs->setDocumentTransparent(false);
    prefs->setFloatingTransparent(false);
    prefs->setWindowMaterial(WindowMaterial::thin);
    open();
    EXPECT_FALSE(shown("windowMaterial"));
    // Each switch is turned on and off again before the next, so it has to reveal the picker by
    // itself and no earlier switch can hide a missing link.
    for (const char* name : {"documentTransparent", "floatingTransparent", "windowTransparent"}) {
        SCOPED_TRACE(name);
        QTest::mouseClick(&toggle(name), Qt::LeftButton);
        EXPECT_TRUE(shown("windowMaterial"));
        QTest::mouseClick(&toggle(name), Qt::LeftButton);
        EXPECT_FALSE(shown("windowMaterial"));
    }
    QTest::mouseClick(&toggle("windowTransparent"), Qt::LeftButton);
    const QComboBox& menu = control<SettingPopUp>("windowMaterial").menu();
    QStringList entries;
    for (int i = 0; i < menu.count(); ++i)
        entries.append(menu.itemText(i));
    EXPECT_EQ(entries, QStringList({QStringLiteral("Ultra Thin"), QStringLiteral("Thin"), QStringLiteral("Regular"),
                                    QStringLiteral("Thick")}));
    EXPECT_EQ(menu.currentText(), QStringLiteral("Thin")) << "the stored material";
}

TEST_F(AppearanceTabTest, AwningRowsFollowTheSwitchAndTheStyle)
{
    open();
    // Takes the expected state of the three dependent rows together, so each step also checks the
    // rows that should not have changed.
    const auto expectShown = [this](bool style, bool width, bool opacity) {
        EXPECT_EQ(shown("awningStyle"), style);
        EXPECT_EQ(shown("awningTabWidth"), width);
        EXPECT_EQ(shown("awningInactiveOpacity"), opacity);
    };
    expectShown(false, false, false);
    QTest::mouseClick(&toggle("awningPullTab"), Qt::LeftButton);
    expectShown(true, true, false);
    // Indexed by radio button. Only the last two styles have an inactive opacity to set, while the
    // width row shows for all four.
    const bool opacityShown[] = {false, false, true, true};
    for (int style = 0; style < 4; ++style) {
        SCOPED_TRACE(style);
        clickRadio(control<SettingRadioGroup>("awningStyle").button(style));
        expectShown(true, true, opacityShown[style]);
    }
    QTest::mouseClick(&toggle("awningPullTab"), Qt::LeftButton);
    expectShown(false, false, false);
    // The loop ended on button 3, so this is the style stored before the rows were hidden. Turning
    // the pull tab off must not reset it.
    EXPECT_EQ(prefs->awningStyle(), AwningStyle::stripesWithPullTabAlt2) << "a hidden control keeps its value";
}

TEST_F(AppearanceTabTest, ValueTextsComeFromTheStoredValues)
{
    prefs->setAwningPullTab(true);
    prefs->setAwningStyle(AwningStyle::stripesWithPullTabAlt);
    prefs->setAwningTabWidth(25);
    // The text is cut, not rounded: 0.999 is shown as 99% and the padding of 32.7 below as 32 pt.
    // Values between slider steps also show that the text is built from the stored number and not
    // from the slider position.
    prefs->setAwningInactiveOpacity(0.999);
    prefs->setChromeBorderWidth(0);
    prefs->setTriggerPadding(32.7);
    open();
    EXPECT_EQ(control<SteppedSlider>("awningTabWidth").valueLabel().text(), QStringLiteral("Tab width: 25 pt"));
    EXPECT_EQ(control<SteppedSlider>("awningInactiveOpacity").valueLabel().text(),
              QStringLiteral("Inactive opacity: 99%"));
    EXPECT_EQ(control<SteppedSlider>("chromeBorderWidth").valueLabel().text(), QStringLiteral("0.0 pt"));
    EXPECT_EQ(control<SteppedSlider>("triggerPadding").valueLabel().text(), QStringLiteral("32 pt"));
    const QComboBox& snap = control<SettingPopUp>("stickyCollapseSnap").menu();
    EXPECT_EQ(snap.itemText(0), QStringLiteral("Always"));
    // Nothing in this test sets the snap, so this is the text of its default.
    EXPECT_EQ(snap.currentText(), QStringLiteral("When Alt held"));
    const SettingRadioGroup& direction = control<SettingRadioGroup>("scrollDirection");
    EXPECT_EQ(direction.button(0).text(), QStringLiteral("Auto (detect per device)"));
    EXPECT_EQ(direction.button(2).text(), QStringLiteral("Scroll up"));
}

// The login entry is written under XDG_CONFIG_HOME, which each test points
// at a folder of its own and puts back afterwards.
class LaunchAtLoginTest : public AppearanceTabTest {
protected:
    void SetUp() override
    {
        AppearanceTabTest::SetUp();
        ASSERT_TRUE(config.isValid());
        // Read before the variable is overwritten, since TearDown() needs the old value.
        previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    }
    void TearDown() override
    {
        // A test may have made the folder read-only, and the temporary directory could not then
        // delete what is inside it. When the folder was never created the call merely fails and
        // changes nothing.
        QFile::setPermissions(autostart(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_CONFIG_HOME", previous);
        AppearanceTabTest::TearDown();
    }
    QString autostart() const { return config.path() + QStringLiteral("/autostart"); }
    QString entry() const { return autostart() + QStringLiteral("/dev.kmarlo.mirelnotes.desktop"); }
    // Searches below the tab's window by object name and gives null while there is no such box,
    // which is how the success test shows that no error was reported.
    QMessageBox* errorBox() const { return tab->window()->findChild<QMessageBox*>(QStringLiteral("loginItemError")); }

    // gtest builds a new fixture for each test, so each gets an empty folder. It is removed with
    // the fixture, after TearDown() has restored the permissions.
    QTemporaryDir config;
    QByteArray previous;
};

TEST_F(LaunchAtLoginTest, SwitchingWritesAndRemovesTheAutostartEntry)
{
    open();
    ToggleSwitch& launch = toggle("launchAtStartup");
    QTest::mouseClick(&launch, Qt::LeftButton);
    EXPECT_TRUE(prefs->launchAtStartup());
    EXPECT_TRUE(QFile::exists(entry()));
    // Hidden files are listed too, so a temporary file with a leading dot would show up here.
    EXPECT_EQ(QDir(autostart()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("dev.kmarlo.mirelnotes.desktop")})
        << "the entry alone, no temporary file left";
    QTest::mouseClick(&launch, Qt::LeftButton);
    EXPECT_FALSE(prefs->launchAtStartup());
    EXPECT_FALSE(QFile::exists(entry()));
    EXPECT_EQ(errorBox(), nullptr);
}

TEST_F(LaunchAtLoginTest, ARefusedEntryPutsTheSwitchBackAndSaysWhy)
{
    if (MirelTest::rerunUnprivileged()) // root writes into any folder
        return;
    ASSERT_TRUE(QDir().mkpath(autostart()));
    // Without the write bit the folder can still be listed and entered, but no file can be created
    // in it, so writing the entry fails. The folder has to exist first, hence the mkpath() above.
    ASSERT_TRUE(QFile::setPermissions(autostart(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    if (QFileInfo(autostart()).isWritable())
        GTEST_SKIP() << "permissions are not enforced for this user";
    open();
    // Counted before the click, so that the wait below looks for a new entry and is not satisfied
    // by an older one.
    const qsizetype logged = LogStore::shared().entries().size();
    ToggleSwitch& launch = toggle("launchAtStartup");
    QTest::mouseClick(&launch, Qt::LeftButton);
    EXPECT_FALSE(prefs->launchAtStartup()) << "the previous value is back";
    EXPECT_FALSE(launch.isChecked());
    EXPECT_FALSE(QFile::exists(entry()));
    QMessageBox* box = errorBox();
    ASSERT_NE(box, nullptr) << "the user is told";
    EXPECT_TRUE(box->informativeText().contains(autostart())) << box->informativeText().toStdString();
    // Polls until the log has grown, so the entry may arrive after the click has returned. The
    // level is read only afterwards, from the newest entry.
    EXPECT_TRUE(QTest::qWaitFor([&] { return LogStore::shared().entries().size() > logged; }));
    EXPECT_EQ(LogStore::shared().entries().last().level, LogEntry::Level::warning);
}

} // namespace
