#include "MirelNotes/Platform/GlobalHotKeys.h"

#include "MirelNotes/Platform/PlatformSession.h"
#include "MirelNotesCore/Settings/KeyBinding.h"
#include "Support/App/X11TestClient.h"
#include "Support/XvfbServer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {

using State = GlobalHotKeys::State;

constexpr quint64 shift = KeyBinding::shift;
constexpr quint64 control = KeyBinding::control;
constexpr quint64 option = KeyBinding::option;
constexpr quint64 command = KeyBinding::command;

// The X side of the chords on Xvfb's usual keymap: Ctrl, Alt on Mod1, Super on Mod4.
constexpr quint16 x11Shift = 0x01, x11Lock = 0x02, x11Control = 0x04, x11Alt = 0x08, x11NumLock = 0x10,
                  x11Super = 0x40;
constexpr xcb_keycode_t keycodeY = 29, keycodeO = 32, keycodeU = 30, keycodeDown = 116;

struct DefaultChord {
    int id;
    qint64 keyCode;
    quint64 modifiers;
    const char* xdotoolChord;
    xcb_keycode_t x11Keycode;
    quint16 x11Modifiers;
};

const std::vector<DefaultChord> defaultChords{
    {1, 125, control | option | command, "ctrl+alt+super+Down", keycodeDown, x11Control | x11Alt | x11Super},
    {2, 16, option | command, "ctrl+alt+y", keycodeY, x11Control | x11Alt},
    {3, 16, shift | command, "ctrl+shift+y", keycodeY, x11Control | x11Shift},
    {4, 31, option | command, "ctrl+alt+o", keycodeO, x11Control | x11Alt},
};

QList<int> pressedIds(const QSignalSpy& spy)
{
    QList<int> ids;
    for (const QList<QVariant>& arguments : spy)
        ids.append(arguments.at(0).toInt());
    return ids;
}

class GlobalHotKeysOnX11 : public XvfbTest {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        if (!serverReady())
            return;
        hotKeys = std::make_unique<GlobalHotKeys>(server.displayName());
        ASSERT_TRUE(hotKeys->isAvailable());
    }

    void registerDefaults()
    {
        for (const DefaultChord& chord : defaultChords) {
            hotKeys->registerHotKey(chord.id, chord.keyCode, chord.modifiers);
            ASSERT_EQ(hotKeys->state(chord.id), State::registered) << chord.id;
        }
    }

    // Presses the chord and waits until `count` presses have been announced.
    bool pressAndWait(const char* chord, const QSignalSpy& spy, qsizetype count)
    {
        return server.xdotool({QStringLiteral("key"), QString::fromLatin1(chord)}) &&
               waitUntil([&] { return spy.count() >= count; });
    }

    std::unique_ptr<GlobalHotKeys> hotKeys;
};

TEST_F(GlobalHotKeysOnX11, EachDefaultChordFiresItsIdOnce)
{
    registerDefaults();
    QSignalSpy spy(hotKeys.get(), &GlobalHotKeys::pressed);
    for (const DefaultChord& chord : defaultChords)
        ASSERT_TRUE(pressAndWait(chord.xdotoolChord, spy, chord.id)) << chord.xdotoolChord;
    // A fifth press as a marker: anything announced twice would come before it.
    ASSERT_TRUE(pressAndWait("ctrl+alt+o", spy, 5));
    EXPECT_EQ(pressedIds(spy), (QList<int>{1, 2, 3, 4, 4}));
    EXPECT_NE(hotKeys->lastPressTime(), 0u);
}

TEST_F(GlobalHotKeysOnX11, HeldChordFiresOnce)
{
    registerDefaults();
    QSignalSpy spy(hotKeys.get(), &GlobalHotKeys::pressed);
    // Longer than the server's auto-repeat delay, so the key repeats while held.
    ASSERT_TRUE(server.xdotool({"keydown", "ctrl+alt+y", "sleep", "1", "keyup", "ctrl+alt+y"}));
    ASSERT_TRUE(pressAndWait("ctrl+alt+o", spy, 2));
    EXPECT_EQ(pressedIds(spy), (QList<int>{2, 4}));
}

TEST_F(GlobalHotKeysOnX11, LockKeysDoNotStopAChord)
{
    registerDefaults();
    QSignalSpy spy(hotKeys.get(), &GlobalHotKeys::pressed);
    ASSERT_TRUE(server.xdotool({"key", "Num_Lock"}));
    ASSERT_TRUE(pressAndWait("ctrl+alt+o", spy, 1));
    ASSERT_TRUE(server.xdotool({"key", "Caps_Lock"}));
    ASSERT_TRUE(pressAndWait("ctrl+alt+o", spy, 2));
    ASSERT_TRUE(server.xdotool({"key", "Num_Lock"}));
    ASSERT_TRUE(pressAndWait("ctrl+alt+o", spy, 3));
    EXPECT_EQ(pressedIds(spy), (QList<int>{4, 4, 4}));
}

TEST_F(GlobalHotKeysOnX11, ChangedChordReplacesTheOldOne)
{
    registerDefaults();
    hotKeys->registerHotKey(2, 32, option | command); // U instead of Y
    EXPECT_EQ(hotKeys->state(2), State::registered);
    QSignalSpy spy(hotKeys.get(), &GlobalHotKeys::pressed);
    ASSERT_TRUE(server.xdotool({"key", "ctrl+alt+y"}));
    ASSERT_TRUE(pressAndWait("ctrl+alt+u", spy, 1));
    EXPECT_EQ(pressedIds(spy), (QList<int>{2}));

    X11TestClient other(server.displayName());
    EXPECT_TRUE(other.grabKey(keycodeY, x11Control | x11Alt));
    EXPECT_FALSE(other.grabKey(keycodeU, x11Control | x11Alt));
}

TEST_F(GlobalHotKeysOnX11, ChordHeldElsewhereIsInUse)
{
    X11TestClient other(server.displayName());
    ASSERT_TRUE(other.grabKey(keycodeY, x11Control | x11Alt | x11NumLock));
    hotKeys->registerHotKey(2, 16, option | command);
    EXPECT_EQ(hotKeys->state(2), State::inUse);
    hotKeys->registerHotKey(4, 31, option | command);
    EXPECT_EQ(hotKeys->state(4), State::registered);
    // The variants that were granted before the refusal are given back.
    EXPECT_TRUE(other.grabKey(keycodeY, x11Control | x11Alt));

    // Two of our own ids cannot share a chord either; the first keeps it.
    hotKeys->registerHotKey(2, 31, option | command);
    EXPECT_EQ(hotKeys->state(2), State::inUse);
    QSignalSpy spy(hotKeys.get(), &GlobalHotKeys::pressed);
    ASSERT_TRUE(pressAndWait("ctrl+alt+o", spy, 1));
    EXPECT_EQ(pressedIds(spy), (QList<int>{4}));
}

TEST_F(GlobalHotKeysOnX11, UnregisteringReleasesEveryChord)
{
    registerDefaults();
    X11TestClient other(server.displayName());
    hotKeys->unregisterHotKey(1);
    EXPECT_EQ(hotKeys->state(1), State::unregistered);
    EXPECT_TRUE(other.grabKey(keycodeDown, x11Control | x11Alt | x11Super | x11Lock));
    EXPECT_FALSE(other.grabKey(keycodeY, x11Control | x11Alt));

    hotKeys.reset();
    for (const DefaultChord& chord : defaultChords) {
        for (const quint16 locks : std::initializer_list<quint16>{0, x11Lock, x11NumLock, x11Lock | x11NumLock})
            EXPECT_TRUE(other.grabKey(chord.x11Keycode, chord.x11Modifiers | locks)) << chord.id << " " << locks;
    }
}

TEST_F(GlobalHotKeysOnX11, BadStoredChordsAreSkippedOrMasked)
{
    // A code that would pass for Y once cut to 32 bits must not grab Y.
    for (const qint64 keyCode : {qint64(-1), qint64(127), qint64(65536), (qint64(1) << 32) + 16}) {
        hotKeys->registerHotKey(1, keyCode, option | command);
        EXPECT_EQ(hotKeys->state(1), State::unknownKey) << keyCode;
    }
    X11TestClient other(server.displayName());
    EXPECT_TRUE(other.grabKey(keycodeY, x11Control | x11Alt));
    hotKeys->registerHotKey(1, 16, option | command);
    EXPECT_EQ(hotKeys->state(1), State::inUse);

    // Caps Lock, function and unknown bits drop: the chord is Ctrl+Alt+O.
    hotKeys->registerHotKey(4, 31, option | command | 0x10000 | 0x800000 | 0x1);
    EXPECT_EQ(hotKeys->state(4), State::registered);
    QSignalSpy spy(hotKeys.get(), &GlobalHotKeys::pressed);
    ASSERT_TRUE(pressAndWait("ctrl+alt+o", spy, 1));
    EXPECT_EQ(pressedIds(spy), (QList<int>{4}));

    hotKeys->registerHotKey(5, 0, command);
    hotKeys->registerHotKey(0, 0, command);
    EXPECT_EQ(hotKeys->state(5), State::unregistered);
    EXPECT_EQ(hotKeys->state(0), State::unregistered);
}

TEST_F(GlobalHotKeysOnX11, LostServerMakesEveryIdUnavailable)
{
    registerDefaults();
    server.stop();
    EXPECT_TRUE(waitUntil([&] { return !hotKeys->isAvailable(); }));
    EXPECT_EQ(hotKeys->state(1), State::unavailable);
    hotKeys->registerHotKey(2, 16, option | command);
    EXPECT_EQ(hotKeys->state(2), State::unavailable);
    hotKeys->unregisterAll();
}

TEST(GlobalHotKeys, WithoutAnX11SessionEveryIdIsUnavailable)
{
    for (const std::optional<QByteArray>& display :
         {PlatformSession::x11DisplayName(), std::optional<QByteArray>(":65000")}) {
        GlobalHotKeys hotKeys(display);
        EXPECT_FALSE(hotKeys.isAvailable());
        EXPECT_EQ(hotKeys.state(1), State::unavailable);
        hotKeys.registerHotKey(1, 125, control | option | command);
        EXPECT_EQ(hotKeys.state(1), State::unavailable);
        hotKeys.unregisterAll();
        EXPECT_EQ(hotKeys.state(1), State::unavailable);
    }
}

} // namespace
