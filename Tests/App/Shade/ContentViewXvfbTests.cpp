// The shade's content in its real window on a private X server.
#include "MirelNotes/Shade/ContentView.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/AppState.h"
#include "Support/App/ShadeRig.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The open frame on the 1280 x 800 screen, as the controller's tables give it.
const QRect openFrame(300, 0, 900, 496 + 18);

class ContentViewOnX11 : public XvfbAppTest, protected ShadeRig<QTemporaryDir> {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        makePrefs(QStringLiteral("content.x11."));
        prefs->setTheme(Theme::light);
        prefs->setTintEditorBackground(false);
        client = std::make_unique<X11TestClient>(server().displayName());
    }

    ShadeWindowController& open()
    {
        ShadeOptions options;
        options.slideDuration = 60ms;
        options.session = PlatformSession::kind();
        makeShade(options);
        controller->expandShade(true);
        EXPECT_TRUE(waitUntil([&] { return controller->isOpen() && !controller->isAnimating(); }));
        EXPECT_TRUE(waitUntil([&] {
            return client->frame(xcb_window_t(controller->window().winId())) == openFrame;
        }));
        return *controller;
    }

    QRgb screenPixel(QPoint at) const { return client->grabScreen().pixel(at); }

    std::unique_ptr<X11TestClient> client;
};

TEST_F(ContentViewOnX11, TheShadeOpensWithItsContentShapedToTheBody)
{
    ShadeWindowController& shade = open();
    auto* content = qobject_cast<ContentView*>(shade.window().content());
    ASSERT_NE(content, nullptr);
    const QRgb body = ShadeStyle::themeBackground(Theme::light).rgb();
    // Right of the sidebar, which paints its own shade over the body.
    const QPoint inBody(openFrame.left() + int(appState.sidebarWidth()) + 100, openFrame.top() + 300);
    const QPoint stripCorner(openFrame.left() + 2, openFrame.bottom() - 2);
    const QPoint farRight(openFrame.right() - 100, openFrame.top() + 300);
    // What the screen shows there is what the content draws (the body, or the
    // page the content pane shows on it), not what lies under the window.
    const auto drawnAt = [&](QPoint at) { return content->grab().toImage().pixel(at - openFrame.topLeft()); };
    EXPECT_TRUE(waitUntil([&] {
        return screenPixel(inBody) == drawnAt(inBody) && screenPixel(farRight) == drawnAt(farRight)
               && screenPixel(farRight) != screenPixel(QPoint(openFrame.right() + 40, openFrame.top() + 300));
    })) << "the content fills the opened window";
    // The window's frame reaches its open size before the resize reaches the
    // content's layout; on a busy machine the check can come in between.
    EXPECT_TRUE(waitUntil([&] { return content->size() == openFrame.size(); }))
        << content->height() << " of " << openFrame.height() << " pixels high";
    EXPECT_FALSE(shade.window().mask().isEmpty());
    EXPECT_TRUE(content->mask().isEmpty()) << "only the window is shaped";
    EXPECT_FALSE(shade.window().mask().contains(stripCorner - openFrame.topLeft()));
    EXPECT_NE(screenPixel(stripCorner), body) << "the strip beside the pull tab is cut away";
    client->grabScreen().save(MirelTest::screenshotPath(QStringLiteral("shade-content-x11")));

    appState.setIsWindowMode(true);
    EXPECT_TRUE(shade.window().mask().isEmpty());
}

// The keys the toolbar menu shows beside Minimize and Pin on Top work from
// the keyboard, with the focus in the sidebar's search field or on the shade
// itself (this shade has no note open).
TEST_F(ContentViewOnX11, TheToolbarMenuKeysMinimizeAndPin)
{
    ShadeWindowController& shade = open();
    ASSERT_TRUE(waitUntil([&] { return shade.window().isActiveWindow(); }));
    for (QWidget* focus : {static_cast<QWidget*>(shade.window().findChild<QLineEdit*>()),
                           static_cast<QWidget*>(&shade.window())}) {
        ASSERT_NE(focus, nullptr);
        SCOPED_TRACE(focus->metaObject()->className());
        appState.setIsMinimized(false);
        appState.setIsPinned(false);
        focus->setFocus();
        ASSERT_TRUE(waitUntil([&] { return focus->hasFocus(); }));
        ASSERT_TRUE(server().xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+p")}));
        EXPECT_TRUE(waitUntil([&] { return appState.isPinned(); }));
        ASSERT_TRUE(server().xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+m")}));
        EXPECT_TRUE(waitUntil([&] { return appState.isMinimized(); }));
    }
    client->grabScreen().save(MirelTest::screenshotPath(QStringLiteral("shade-minimized-by-key")));
}

} // namespace
