/*
 * Drives a recorder widget against live preferences: the fixture gives it one closure that reads a
 * single action's binding and one that writes it, then ties it to the store's change signal.
 * record() plays the user, opening the pop-up by mouse and sending it one key. The tests then
 * check that the store, a second store made afterwards and the recorder's text agree.
 */
#include "MirelNotes/Preferences/EditorShortcutRecorder.h"

#include "MirelNotes/Platform/KeyNames.h"
#include "MirelNotes/Preferences/ShortcutCapturePopover.h"
#include "Core/Settings/AppPreferencesFixture.h"
#include "Support/Settle.h"

#include "MirelNotesCore/Settings/EditorAction.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr quint64 shift = KeyBinding::shift;
constexpr quint64 option = KeyBinding::option;
constexpr quint64 command = KeyBinding::command;
constexpr EditorAction action = EditorAction::highlight;

class EditorShortcutRecorderTest : public AppPreferencesFixture {
protected:
    void SetUp() override
    {
        AppPreferencesFixture::SetUp();
        prefs = make();
        // Both closures dereference prefs when called, so prefs is declared before the recorder
        // and is destroyed after it.
        recorder.emplace([this] { return prefs->binding(action); },
                         [this](const KeyBinding& binding) { prefs->setBinding(binding, action); });
        recorder->followChanges(prefs.get(), &AppPreferences::editorShortcutsChanged);
        recorder->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&*recorder));
    }

    // Opens the pop-up with a click and types the keys into it.
    void record(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::mouseClick(&*recorder, Qt::LeftButton);
        // A QPointer turns null if the pop-up is deleted. A failed assertion here leaves record()
        // alone, and the calling test runs on.
        QPointer<ShortcutCapturePopover> popover = recorder->popover();
        ASSERT_TRUE(popover && QTest::qWaitForWindowExposed(popover));
        MirelTest::settle();
        QTest::keyClick(popover->windowHandle(), key, modifiers);
        MirelTest::settle({.deferredDeletes = true});
    }

    std::unique_ptr<AppPreferences> prefs;
    std::optional<EditorShortcutRecorder> recorder;
};

TEST_F(EditorShortcutRecorderTest, ShowsTheActionsBindingIn130Pixels)
{
    EXPECT_EQ(recorder->width(), 130);
    EXPECT_EQ(recorder->text(), shortcutDisplayString(prefs->binding(action).keyCode, prefs->binding(action).modifiers));
    prefs->setBinding(KeyBinding{122, command | option, true}, action);
    EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+Alt+F1")) << "a change made elsewhere shows at once";
    prefs->setBinding(KeyBinding::disabled, action);
    EXPECT_EQ(recorder->text(), QStringLiteral("—"));
}

TEST_F(EditorShortcutRecorderTest, ARecordingChangesTheKeysAndKeepsTheEnabledFlag)
{
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        prefs->setBinding(KeyBinding{0, command, enabled}, action);
        // Made after the seeding write, so a count of 1 is the recording alone.
        QSignalSpy writes(prefs.get(), &AppPreferences::editorShortcutsChanged);
        record(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(writes.count(), 1);
        // Key 96 reads as F5 and Control is stored as command. The flag must come back as seeded:
        // a disabled binding stays disabled after a recording.
        EXPECT_EQ(prefs->binding(action), (KeyBinding{96, command | shift, enabled}));
        // A second store sees the new binding too, so the write went beyond the first object's
        // memory.
        EXPECT_EQ(make()->binding(action), (KeyBinding{96, command | shift, enabled}));
        EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+Shift+F5"));
        EXPECT_FALSE(recorder->isCapturing());
    }
}

TEST_F(EditorShortcutRecorderTest, EscapeWritesNothing)
{
    const KeyBinding before = prefs->binding(action);
    QSignalSpy writes(prefs.get(), &AppPreferences::editorShortcutsChanged);
    // Alt is held to show that Escape cancels even with a modifier that could have made it a
    // shortcut.
    record(Qt::Key_Escape, Qt::AltModifier);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(prefs->binding(action), before);
    EXPECT_FALSE(recorder->isCapturing());
}

} // namespace
