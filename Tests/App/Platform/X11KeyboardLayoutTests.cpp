/*
 * Starts a private X server and checks that the names of shortcut keys follow its keyboard layout,
 * the active layout group and the loss of the server. Key codes stand for positions on the
 * keyboard, so the same number gets another name when the layout changes. The fixture connects the
 * layout to the server, setxkbmap or a second client changes the state, and the tests wait until
 * the new name appears.
 */
#include "MirelNotes/Platform/X11KeyboardLayout.h"

#include "MirelNotes/Platform/KeyNames.h"
#include "Support/App/X11TestClient.h"
#include "Support/XvfbServer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <optional>

namespace {

struct NamedKey {
    qint64 keyCode;
    const char16_t* name;
};

class X11KeyboardLayoutOnX11 : public XvfbTest {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        // A skip or failure in the base SetUp() returns only from that function, so this one has
        // to stop by itself.
        if (!serverReady())
            return;
        layout.emplace(server.displayName());
        ASSERT_TRUE(layout->hasKeymap());
    }

    void expectNames(const std::vector<NamedKey>& keys) const
    {
        for (const NamedKey& key : keys)
            EXPECT_EQ(shortcutKeyName(key.keyCode, *layout), QString::fromUtf16(key.name)) << key.keyCode;
    }

    // Changes reach the layout as events from the server, so the name is polled while the event
    // loop runs.
    bool waitForName(qint64 keyCode, const QString& name) const
    {
        return waitUntil([&] { return shortcutKeyName(keyCode, *layout) == name; });
    }

    // Optional because the display name is known only after the server has started.
    std::optional<X11KeyboardLayout> layout;
};

TEST_F(X11KeyboardLayoutOnX11, NamesFollowANewLayout)
{
    expectNames({{0, u"A"}, {16, u"Y"}, {6, u"Z"}, {50, u"`"}, {41, u";"}, {115, u"Home"}, {117, u"Delete"},
                 {76, u"KP_Enter"}, {125, u"↓"}});
    QSignalSpy changes(&*layout, &X11KeyboardLayout::keymapChanged);
    ASSERT_TRUE(server.run(QStringLiteral("setxkbmap"), {QStringLiteral("de")}));
    ASSERT_TRUE(waitForName(16, QStringLiteral("Z")));
    EXPECT_FALSE(changes.isEmpty());
    // German layout: Y and Z swap, Ö sits on the semicolon key, the keys left of
    // 1 and of Backspace are dead keys.
    expectNames({{0, u"A"}, {6, u"Y"}, {41, u"Ö"}, {50, u"^"}, {24, u"´"}, {27, u"SS"}, {49, u"Space"}});
}

// Loads two layouts at once, us as group 0 and fr as group 1. Locking group 1 turns key 0 from A
// into Q, as on a French keyboard, without a new keymap being loaded.
TEST_F(X11KeyboardLayoutOnX11, NamesFollowTheLayoutGroup)
{
    ASSERT_TRUE(server.run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us,fr")}));
    ASSERT_TRUE(waitForName(0, QStringLiteral("A")));
    X11TestClient switcher(server.displayName());
    ASSERT_TRUE(switcher.lockGroup(1));
    ASSERT_TRUE(waitForName(0, QStringLiteral("Q")));
    ASSERT_TRUE(switcher.lockGroup(0));
    EXPECT_TRUE(waitForName(0, QStringLiteral("A")));
}

TEST_F(X11KeyboardLayoutOnX11, LostServerLeavesNumbers)
{
    server.stop();
    ASSERT_TRUE(waitUntil([&] { return !layout->hasKeymap(); }));
    // Without a keymap a letter key falls back to a question mark and its code, while the arrow
    // keeps its name because that does not come from the layout.
    expectNames({{0, u"?0"}, {125, u"↓"}});
}

TEST(X11KeyboardLayout, OffscreenHasNoKeymap)
{
    const X11KeyboardLayout noServer(QByteArray(":65000"));
    EXPECT_FALSE(noServer.hasKeymap());
    EXPECT_EQ(shortcutKeyName(0, noServer), QStringLiteral("?0"));
    // The application's own layout under the offscreen platform.
    EXPECT_EQ(shortcutKeyName(0), QStringLiteral("?0"));
    EXPECT_EQ(shortcutDisplayString(125, 0x100000), QStringLiteral("Ctrl+↓"));
    // system() must return the same object each time, not a new connection.
    EXPECT_EQ(&X11KeyboardLayout::system(), &X11KeyboardLayout::system());
}

} // namespace
