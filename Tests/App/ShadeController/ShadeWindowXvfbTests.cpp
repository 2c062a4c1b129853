// The shade's real windows on a private X server.

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Shade/PullTabController.h"
#include "Support/App/ShadeRig.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// On the 1280 x 800 screen without panels: width min(1280 - 120, 900) at
// 1280 - 900 - 80, reveal 0.62 of 800 plus the 18-px strip; the tab centred under it.
const QRect openFrame(300, 0, 900, 496 + 18);
// Centred on the 900-px shade: 300 + 900 / 2 - 48 / 2 = 726.
const QRect tabFrame(726, 0, 48, 18);

// Joins the private X server with the shade rig, so that what the controller reports can be
// checked against what a second client reads from the server.
class ShadeWindowOnX11 : public XvfbAppTest, protected ShadeRig<QTemporaryDir> {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        // A skip or fatal failure in the base SetUp leaves only that function, so this one must
        // stop by itself before it uses the server.
        if (!serverReady())
            return;
        ASSERT_EQ(PlatformSession::kind(), PlatformSession::Kind::x11);
        makePrefs(QStringLiteral("shade.x11."));
        client = std::make_unique<X11TestClient>(server().displayName());
    }

    // Its hook counts into this fixture.
    ~ShadeWindowOnX11() override { closeShade(); }

    ShadeWindowController& make()
    {
        ShadeOptions options;
        options.slideDuration = 60ms;
        options.session = PlatformSession::kind();
        ShadeHooks hooks;
        // Counts how often the controller asks for the press time; the answer is 0 each time.
        hooks.lastHotkeyPressTime = [this] {
            ++timesAsked;
            return quint32(0);
        };
        return makeShade(options, hooks);
    }

    // The id is asked for at each use: a change of window flags gives the widget a new native
    // window, and a kept id would still name the old one.
    xcb_window_t shadeWindow() const { return xcb_window_t(controller->window().winId()); }
    xcb_window_t tabWindow() const { return xcb_window_t(controller->pullTab().window().winId()); }

    // Waits until the server shows each window mapped or not, as asked.
    bool mapped(bool shade, bool tab) const
    {
        // Both states must hold in the same poll. Mapping reaches the server asynchronously, so a
        // single look right after a call could come too early.
        return waitUntil([&] { return client->isMapped(shadeWindow()) == shade && client->isMapped(tabWindow()) == tab; });
    }

    // Waits until the screen shows something other than the bare root there.
    bool painted(QPoint point) const
    {
        // Takes black for the bare root, so a window that is mapped but has drawn nothing except
        // black does not count as painted.
        return waitUntil([&] { return client->grabScreen().pixel(point) != qRgb(0, 0, 0); });
    }

    QList<QByteArray> states(xcb_window_t window) const
    {
        QList<QByteArray> names;
        // The server hands out atom numbers at run time, so they are turned into names before a
        // test compares them.
        for (const quint32 atom : client->property32(window, "_NET_WM_STATE"))
            names.append(client->atomName(atom));
        return names;
    }

    std::unique_ptr<X11TestClient> client;
    // Lives in the derived class and so ends before the ShadeRig base does; this is why the
    // destructor closes the shade first.
    int timesAsked = 0;
};

TEST_F(ShadeWindowOnX11, TheShadeSlidesToTheOpenFrameAndBackWhileTheTabTakesTurns)
{
    ShadeWindowController& shade = make();
    ASSERT_TRUE(mapped(false, true)) << "closed: only the pull tab shows";
    EXPECT_EQ(client->frame(tabWindow()), tabFrame);
    // Closed, the shade keeps its x and width and has no height, so the slide changes the height
    // alone.
    EXPECT_EQ(shade.shadeFrame(), QRect(300, 0, 900, 0));
    EXPECT_TRUE(painted(tabFrame.center())) << "the tab shows its accent";
    client->grabScreen().save(MirelTest::screenshotPath(QStringLiteral("shade-closed")));

    shade.expandShade(true);
    // The end of the slide is awaited first, then the mapping and the frame: the controller can be
    // done before the server has caught up.
    ASSERT_TRUE(waitUntil([&] { return !shade.isAnimating(); }));
    ASSERT_TRUE(mapped(true, false));
    ASSERT_TRUE(waitUntil([&] { return client->frame(shadeWindow()) == openFrame; })) << "at the frame the tables give";
    EXPECT_TRUE(painted(openFrame.center()));
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &shade.window(); })) << "brought forward";
    // The count starts at 0 with the fixture, so building the closed shade must not ask. It is
    // read before close() could add to it.
    EXPECT_EQ(timesAsked, 2) << "as it appears and at the slide's end, with the time of the hot-key press";
    client->grabScreen().save(MirelTest::screenshotPath(QStringLiteral("shade-open")));

    shade.close();
    ASSERT_TRUE(waitUntil([&] { return !shade.isAnimating(); }));
    ASSERT_TRUE(mapped(false, true));
    EXPECT_EQ(client->frame(tabWindow()), tabFrame);
}

TEST_F(ShadeWindowOnX11, AClickOnThePullTabOpensTheShade)
{
    ShadeWindowController& shade = make();
    ASSERT_TRUE(mapped(false, true));
    ASSERT_TRUE(painted(tabFrame.center()));
    // The click goes through the server's own pointer at (749, 8), the centre of the tab, so it
    // arrives only if the tab is mapped there; hence the waits above.
    ASSERT_TRUE(server().xdotool({QStringLiteral("mousemove"), QString::number(tabFrame.center().x()),
                                  QString::number(tabFrame.center().y()), QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(waitUntil([&] { return shade.isOpen() && !shade.isAnimating(); }));
    EXPECT_TRUE(mapped(true, false));
}

TEST_F(ShadeWindowOnX11, BothWindowsAreOnEveryDesktopAboveAndOutOfTaskBarsAlsoAfterRecreation)
{
    ShadeWindowController& shade = make();
    shade.expandShade(false);
    ASSERT_TRUE(mapped(true, false));
    const QList<QByteArray> expected{"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                                     "_NET_WM_STATE_ABOVE"};
    // The tab is hidden at this point, yet its properties are read too: they have to outlast its
    // turns with the shade.
    for (const xcb_window_t window : {shadeWindow(), tabWindow()}) {
        // In the window manager hints, desktop 0xFFFFFFFF means all desktops.
        EXPECT_EQ(client->property32(window, "_NET_WM_DESKTOP"), QList<quint32>{0xFFFFFFFF});
        for (const QByteArray& state : expected)
            EXPECT_TRUE(states(window).contains(state)) << state.constData();
    }

    // A change of window flags (window mode makes one) re-creates the native window.
    QWidget& window = shade.window();
    // setWindowFlags also hides the widget, which is why show() follows. Properties set on the old
    // native window do not carry over to the new one.
    window.setWindowFlags(window.windowFlags() | Qt::WindowDoesNotAcceptFocus);
    window.setGeometry(openFrame);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return client->isMapped(shadeWindow()); }));
    EXPECT_EQ(client->property32(shadeWindow(), "_NET_WM_DESKTOP"), QList<quint32>{0xFFFFFFFF});
    for (const QByteArray& state : expected)
        EXPECT_TRUE(states(shadeWindow()).contains(state)) << state.constData();
}

TEST_F(ShadeWindowOnX11, ACompositorIsSeenThroughItsSelection)
{
    WindowSystem windows(PlatformSession::kind());
    ASSERT_TRUE(windows.isActive());
    EXPECT_FALSE(windows.hasCompositor());
    // The same WindowSystem object answers differently before and after the claim, so the answer
    // cannot be fixed at construction. The shade is made only after it, so both its windows start
    // out translucent.
    ASSERT_TRUE(client->claimCompositorSelection());
    EXPECT_TRUE(windows.hasCompositor());
    EXPECT_TRUE(make().pullTab().window().testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(controller->window().testAttribute(Qt::WA_TranslucentBackground));
}

TEST_F(ShadeWindowOnX11, WithoutACompositorTheTabIsShapedToItsOutline)
{
    ShadeWindowController& shade = make();
    ASSERT_TRUE(mapped(false, true));
    const QRegion mask = shade.pullTab().window().mask();
    ASSERT_FALSE(mask.isEmpty());
    // In the 48 x 18 tab, (24, 2) lies in the middle near the top and (0, 17) is the bottom left
    // pixel.
    EXPECT_TRUE(mask.contains(QPoint(24, 2)));
    EXPECT_FALSE(mask.contains(QPoint(0, 17))) << "the rounded corner is cut away";
}

TEST_F(ShadeWindowOnX11, OutsideX11TheWindowSystemDoesNothing)
{
    // The process still runs on the X server here; the kind passed in decides, not the platform
    // found.
    WindowSystem windows(PlatformSession::Kind::none);
    EXPECT_FALSE(windows.isActive());
    EXPECT_FALSE(windows.hasCompositor());
    QWidget window;
    // The refusal of focus is a Qt flag and is set even without X11.
    windows.manage(window, WindowSystem::Role::pullTab);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_FALSE(windows.requestActivation(window, 0));
}

} // namespace
