/*
 * Drives a shortcut recorder with synthetic clicks and keys and checks what it writes, in which
 * order, and what its title shows. The fixture binds the recorder to real preferences through four
 * functions whose setters log before they write. The preferences' change signals go to the same
 * log, so one list holds the whole sequence of a recording. Tests open the pop-up, send keys to
 * it, then compare the log, the title and the preferences, in one case through a second
 * preferences object.
 */
#include "MirelNotes/Preferences/ShortcutRecorder.h"

#include "MirelNotes/Platform/KeyNames.h"
#include "MirelNotes/Preferences/ShortcutCapturePopover.h"
#include "MirelNotes/Preferences/ShortcutCaptureView.h"
#include "Core/Settings/AppPreferencesFixture.h"
#include "Support/Settle.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

constexpr quint64 shift = KeyBinding::shift;
constexpr quint64 command = KeyBinding::command;

// A recorder bound to the shade's hot key in a window of its own, with every
// write and signal logged in the order it happens.
class ShortcutRecorderTest : public AppPreferencesFixture {
protected:
    void SetUp() override
    {
        AppPreferencesFixture::SetUp();
        prefs = make();
        window.setGeometry(100, 100, 400, 200);
        // The recorder starts without a parent; adding it to the layout below hands it to the
        // window. The callback samples isCapturing() because the log cannot tell whether the
        // pop-up was still open when onChanged ran.
        recorder = new ShortcutRecorder(binding(), [this] {
            log << QStringLiteral("onChanged");
            openDuringOnChanged = recorder->isCapturing();
        });
        // Both signals are followed because the title is made from the two values, and either can
        // change alone.
        recorder->followChanges(prefs.get(), &AppPreferences::toggleShadeKeyCodeChanged);
        recorder->followChanges(prefs.get(), &AppPreferences::toggleShadeModifiersChanged);
        (new QVBoxLayout(&window))->addWidget(recorder);
        connect(&AppPreferences::toggleShadeKeyCodeChanged, "keyCodeChanged");
        connect(&AppPreferences::toggleShadeModifiersChanged, "modifiersChanged");
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Each setter logs before it writes, so a change signal raised by the write lands after its
    // own setter in the log.
    ShortcutRecorder::Binding binding()
    {
        return {
            [this] { return prefs->toggleShadeKeyCode(); },
            [this](qint64 value) {
                log << QStringLiteral("setKeyCode");
                prefs->setToggleShadeKeyCode(value);
            },
            [this] { return prefs->toggleShadeModifiers(); },
            [this](quint64 value) {
                log << QStringLiteral("setModifiers");
                prefs->setToggleShadeModifiers(value);
            },
        };
    }

    template <typename Signal>
    void connect(Signal signal, const char* name)
    {
        QObject::connect(prefs.get(), signal, &window, [this, name] { log << QString::fromLatin1(name); });
    }

    // Opens the pop-up with a click, as the user does.
    ShortcutCapturePopover* open()
    {
        QTest::mouseClick(recorder, Qt::LeftButton);
        ShortcutCapturePopover* popover = recorder->popover();
        // EXPECT rather than ASSERT, since ASSERT needs a function that returns void. A failed
        // opening can return null, so callers assert the pointer before using it.
        EXPECT_TRUE(popover && QTest::qWaitForWindowExposed(popover));
        MirelTest::settle();
        return popover;
    }

    void type(ShortcutCapturePopover& popover, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // The key goes to the pop-up's window rather than to a chosen widget, so the capture view
        // gets it through the focus, as it would from a keyboard.
        QTest::keyClick(popover.windowHandle(), key, modifiers);
    }

    // Declared before the window so that it is destroyed after it: the recorder belongs to the
    // window, and its binding reads and writes through these preferences.
    std::unique_ptr<AppPreferences> prefs;
    QWidget window;
    ShortcutRecorder* recorder = nullptr;
    QStringList log;
    bool openDuringOnChanged = false;
};

TEST_F(ShortcutRecorderTest, ShowsTheBoundCombinationIn160Pixels)
{
    EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+Alt+Super+↓"));
    EXPECT_EQ(recorder->width(), 160);
    EXPECT_FALSE(recorder->isCapturing());
}

TEST_F(ShortcutRecorderTest, OpeningGivesTheCaptureViewTheKeysWithoutAClick)
{
    ShortcutCapturePopover* popover = open();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(recorder->isCapturing());
    EXPECT_EQ(QApplication::focusWidget(), &popover->captureView());
    QTest::mouseClick(recorder, Qt::LeftButton);
    EXPECT_EQ(recorder->popover(), popover) << "one pop-up at a time";
}

TEST_F(ShortcutRecorderTest, ACaptureWritesKeyCodeThenModifiersThenRunsOnChangedOnce)
{
    QSignalSpy keyCodes(prefs.get(), &AppPreferences::toggleShadeKeyCodeChanged);
    QSignalSpy modifiers(prefs.get(), &AppPreferences::toggleShadeModifiersChanged);
    QPointer<ShortcutCapturePopover> popover = open();
    ASSERT_TRUE(popover);
    type(*popover, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);

    EXPECT_EQ(log, (QStringList{"setKeyCode", "keyCodeChanged", "setModifiers", "modifiersChanged", "onChanged"}));
    EXPECT_EQ(keyCodes.count(), 1);
    EXPECT_EQ(modifiers.count(), 1);
    EXPECT_TRUE(openDuringOnChanged) << "the pop-up closes after onChanged";
    EXPECT_FALSE(recorder->isCapturing());
    // Key code 40 is K and Ctrl is stored as command, so Ctrl+Shift+K becomes 40 with command |
    // shift.
    EXPECT_EQ(recorder->text(), shortcutDisplayString(40, command | shift));
    const std::unique_ptr<AppPreferences> reread = make();
    EXPECT_EQ(reread->toggleShadeKeyCode(), 40);
    EXPECT_EQ(reread->toggleShadeModifiers(), command | shift);
    // Capturing ends at once, but the pop-up object may wait for a deferred delete, so the
    // QPointer is tested after those have run.
    MirelTest::settle({.deferredDeletes = true});
    EXPECT_FALSE(popover);
}

TEST_F(ShortcutRecorderTest, EscapeAndAClickOutsideCloseWithoutWriting)
{
    QSignalSpy changes(prefs.get(), &AppPreferences::changed);
    // Escape is tried with modifiers too, because a chord with modifiers is what normally counts
    // as a recording. The outside click lands at (390, 190), ten pixels inside the corner of the
    // 400 by 200 window.
    const std::vector<std::pair<const char*, std::function<void(ShortcutCapturePopover&)>>> dismissals{
        {"Escape", [this](ShortcutCapturePopover& popover) { type(popover, Qt::Key_Escape); }},
        {"Ctrl Shift Escape",
         [this](ShortcutCapturePopover& popover) {
             type(popover, Qt::Key_Escape, Qt::ControlModifier | Qt::ShiftModifier);
         }},
        {"a click outside",
         [this](ShortcutCapturePopover&) {
             QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(390, 190));
         }},
    };
    for (const auto& [what, dismiss] : dismissals) {
        SCOPED_TRACE(what);
        QPointer<ShortcutCapturePopover> popover = open();
        ASSERT_TRUE(popover);
        type(*popover, Qt::Key_A);
        EXPECT_TRUE(recorder->isCapturing()) << "a key without a modifier keeps it open";
        dismiss(*popover);
        EXPECT_FALSE(recorder->isCapturing());
        MirelTest::settle({.deferredDeletes = true});
        EXPECT_FALSE(popover);
    }
    // The log and the spy span all three rounds, so a write in any of them would show here.
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+Alt+Super+↓"));
}

TEST_F(ShortcutRecorderTest, TheTitleFollowsAChangeMadeElsewhereAndKeepsTheOldOneWhileCapturing)
{
    ShortcutCapturePopover* popover = open();
    ASSERT_TRUE(popover);
    EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+Alt+Super+↓"));
    // Code 122 is F1. The modifiers are not written yet, so Ctrl+Alt+Super stays in the title
    // until the next write.
    prefs->setToggleShadeKeyCode(122);
    EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+Alt+Super+F1"));
    prefs->setToggleShadeModifiers(shift | 0x10000); // Caps Lock is never shown
    EXPECT_EQ(recorder->text(), QStringLiteral("Shift+F1"));
    // With the key code at -1 the title is a bare dash, although Shift is still stored.
    prefs->setToggleShadeKeyCode(-1);
    EXPECT_EQ(recorder->text(), QStringLiteral("—"));
    type(*popover, Qt::Key_Escape);
}

// A window rebuilt on the change takes the recorder with it in the middle of
// the recording: both values are still written, and onChanged still runs.
TEST_F(ShortcutRecorderTest, ARecorderDestroyedByItsFirstWriteStillWritesBoth)
{
    bool changed = false;
    QPointer<ShortcutRecorder> doomed;
    ShortcutRecorder::Binding bound = binding();
    // Deletes the recorder before the first value is stored. Whatever runs the recording must
    // therefore hold its own copies of the remaining setter and of onChanged, and must not touch
    // the recorder after this call.
    bound.setKeyCode = [&](qint64 value) {
        delete doomed;
        prefs->setToggleShadeKeyCode(value);
    };
    doomed = new ShortcutRecorder(bound, [&] { changed = true; }, &window);
    QTest::mouseClick(doomed, Qt::LeftButton);
    ASSERT_TRUE(doomed->popover());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Y, Qt::AltModifier);
    // sendEvent returns after the event has been handled, so the recorder is already gone and both
    // values are written when the checks below run.
    QApplication::sendEvent(&doomed->popover()->captureView(), &press);
    EXPECT_FALSE(doomed);
    EXPECT_EQ(prefs->toggleShadeKeyCode(), 16);
    EXPECT_EQ(prefs->toggleShadeModifiers(), KeyBinding::option);
    EXPECT_TRUE(changed);
    // Pending deletes run here, while the locals that the callbacks capture by reference still
    // exist.
    MirelTest::settle({.deferredDeletes = true});
}

} // namespace
