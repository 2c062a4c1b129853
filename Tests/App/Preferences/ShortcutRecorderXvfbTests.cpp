// The shortcut recorder on a real X server without a window manager: opened
// with a real click, fed real key presses by position (xdotool), under two
// layouts, and beside one of the application's own global hot keys.
#include "MirelNotes/Preferences/ShortcutRecorder.h"

#include "MirelNotes/Platform/GlobalHotKeys.h"
#include "MirelNotes/Preferences/ShortcutCapturePopover.h"
#include "MirelNotes/Preferences/ShortcutCaptureView.h"
#include "Support/App/X11TestClient.h"
#include "Support/EmptiedSuite.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr quint64 shift = KeyBinding::shift;
constexpr quint64 control = KeyBinding::control;
constexpr quint64 option = KeyBinding::option;
constexpr quint64 command = KeyBinding::command;

// X keycodes of two positions: the US layout's A (the French Q) and 1 (the
// French &).
const QString keycodeA = QStringLiteral("38");
const QString keycodeDigit1 = QStringLiteral("10");

class ShortcutRecorderOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        MirelTest::emptiedSuite(suite);
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), suite);
        window = std::make_unique<QWidget>();
        window->setGeometry(200, 150, 320, 120);
        recorder = new ShortcutRecorder({
            [this] { return prefs->stickyNoteKeyCode(); },
            [this](qint64 value) { prefs->setStickyNoteKeyCode(value); },
            [this] { return prefs->stickyNoteModifiers(); },
            [this](quint64 value) { prefs->setStickyNoteModifiers(value); },
        });
        recorder->followChanges(prefs.get(), &AppPreferences::stickyNoteKeyCodeChanged);
        recorder->followChanges(prefs.get(), &AppPreferences::stickyNoteModifiersChanged);
        (new QVBoxLayout(window.get()))->addWidget(recorder, 0, Qt::AlignCenter);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
        client = std::make_unique<X11TestClient>(server().displayName());
    }

    void TearDown() override
    {
        if (serverReady())
            server().run(QStringLiteral("setxkbmap"), {QStringLiteral("us")});
    }

    bool xdotool(const QString& script) const { return server().xdotool(script.split(QLatin1Char(' '))); }

    // Opens the pop-up with a real click and waits until its capture view has
    // the keys.
    ShortcutCapturePopover* open()
    {
        const QPoint centre = recorder->mapToGlobal(recorder->rect().center());
        EXPECT_TRUE(xdotool(QStringLiteral("mousemove %1 %2 click 1").arg(centre.x()).arg(centre.y())));
        EXPECT_TRUE(waitUntil([&] {
            return recorder->popover() && recorder->popover()->isVisible() &&
                   QApplication::focusWidget() == &recorder->popover()->captureView();
        }));
        return recorder->popover();
    }

    // Types a chord into the open pop-up and waits until it has closed.
    bool record(const QString& chord)
    {
        return open() && xdotool(QStringLiteral("key ") + chord) && waitUntil([&] { return !recorder->isCapturing(); });
    }

    bool stored(qint64 keyCode, quint64 modifiers) const
    {
        return prefs->stickyNoteKeyCode() == keyCode && prefs->stickyNoteModifiers() == modifiers;
    }

    const QString suite = QStringLiteral("recorder.x11");
    std::unique_ptr<AppPreferences> prefs;
    std::unique_ptr<QWidget> window;
    ShortcutRecorder* recorder = nullptr;
    std::unique_ptr<X11TestClient> client;
};

TEST_F(ShortcutRecorderOnX11, ARealChordIsRecordedByItsPosition)
{
    ASSERT_TRUE(record(QStringLiteral("ctrl+shift+k")));
    EXPECT_TRUE(stored(40, command | shift));
    EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+Shift+K"));

    ASSERT_TRUE(record(QStringLiteral("super+alt+F5")));
    EXPECT_TRUE(stored(96, control | option));
    EXPECT_EQ(recorder->text(), QStringLiteral("Alt+Super+F5"));

    ASSERT_TRUE(record(QStringLiteral("shift+Tab")));
    EXPECT_TRUE(stored(48, shift)) << "Shift-Tab is Tab with Shift";
    EXPECT_EQ(recorder->text(), QStringLiteral("Shift+Tab"));

    ASSERT_TRUE(open());
    ASSERT_TRUE(xdotool(QStringLiteral("key a key Control_L key Escape")));
    ASSERT_TRUE(waitUntil([&] { return !recorder->isCapturing(); }));
    EXPECT_TRUE(stored(48, shift)) << "Escape writes nothing";
}

TEST_F(ShortcutRecorderOnX11, AfterALayoutSwitchTheSameKeyStoresTheSameCode)
{
    ASSERT_TRUE(record(QStringLiteral("ctrl+") + keycodeA));
    EXPECT_TRUE(stored(0, command));
    EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+A"));

    ASSERT_TRUE(server().run(QStringLiteral("setxkbmap"), {QStringLiteral("fr")}));
    EXPECT_TRUE(waitUntil([&] { return recorder->text() == QStringLiteral("Ctrl+Q"); }))
        << "the name follows the layout: " << recorder->text().toStdString();
    ASSERT_TRUE(record(QStringLiteral("ctrl+") + keycodeA));
    EXPECT_TRUE(stored(0, command));
    EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+Q"));

    // A key named "&" is shown as it is, not taken for a mnemonic.
    ASSERT_TRUE(record(QStringLiteral("alt+") + keycodeDigit1));
    EXPECT_TRUE(stored(18, option));
    EXPECT_EQ(recorder->text(), QStringLiteral("Alt+&&"));
    QApplication::processEvents();
    client->grabScreen().copy(window->frameGeometry()).save(MirelTest::screenshotPath(QStringLiteral("shortcut-recorder-french")));
}

// An X passive grab goes to the grabbing client, not to the focused window:
// the application's own hot key could fire instead of being recorded. The
// pop-up's active keyboard grab stops passive grabs from activating.
TEST_F(ShortcutRecorderOnX11, TheApplicationsOwnHotKeyIsRecordedInsteadOfFiring)
{
    GlobalHotKeys hotKeys(server().displayName());
    hotKeys.registerHotKey(GlobalHotKeys::toggleShadeId, 125, control | option | command);
    ASSERT_EQ(hotKeys.state(GlobalHotKeys::toggleShadeId), GlobalHotKeys::State::registered);
    QSignalSpy pressed(&hotKeys, &GlobalHotKeys::pressed);
    const QString chord = QStringLiteral("ctrl+alt+super+Down");
    ASSERT_TRUE(xdotool(QStringLiteral("key ") + chord));
    ASSERT_TRUE(waitUntil([&] { return pressed.count() == 1; })) << "the grab is live";

    ASSERT_TRUE(record(chord));
    EXPECT_TRUE(stored(125, control | option | command));
    // X delivers in order: once a later press has fired, an earlier one would have too.
    ASSERT_TRUE(xdotool(QStringLiteral("key ") + chord));
    ASSERT_TRUE(waitUntil([&] { return pressed.count() >= 2; }));
    EXPECT_EQ(pressed.count(), 2) << "the chord typed into the pop-up fired the hot key";
}

TEST_F(ShortcutRecorderOnX11, ThePopoverOpensCentredBelowTheButton)
{
    QPointer<ShortcutCapturePopover> popover = open();
    ASSERT_TRUE(popover);
    const QRect button(recorder->mapToGlobal(QPoint(0, 0)), recorder->size());
    const QRect frame = popover->frameGeometry();
    EXPECT_EQ(frame.top(), button.bottom() + 1);
    EXPECT_LE(std::abs(frame.center().x() - button.center().x()), 1);
    EXPECT_EQ(frame.width(), 210);
    QApplication::processEvents();
    const QRect shown = window->frameGeometry().united(popover->frameGeometry()).adjusted(-10, -10, 10, 10);
    const QImage screen = client->grabScreen();
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(screen.copy(shown).save(MirelTest::screenshotPath(QStringLiteral("shortcut-capture-popover"))));
    ASSERT_TRUE(xdotool(QStringLiteral("key Escape")));
    EXPECT_TRUE(waitUntil([&] { return !recorder->isCapturing(); }));
    EXPECT_TRUE(stored(AppPreferences::defaultStickyNoteKeyCode, AppPreferences::defaultStickyNoteModifiers));
}

} // namespace
