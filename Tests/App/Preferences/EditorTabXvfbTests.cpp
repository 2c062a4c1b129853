// The Editor tab in the running application's preferences window on a
// private X server: reached from the shade's Ctrl+, and from the delegate,
// its sample rendered under a dark and a light theme.
#include "MirelNotes/Preferences/EditorSamplePreview.h"
#include "MirelNotes/Preferences/EditorTab.h"
#include "MirelNotes/Preferences/PreferencesView.h"
#include "MirelNotes/Preferences/PreferencesWindowController.h"
#include "MirelNotes/Preview/MarkdownPreviewRouter.h"
#include "MirelNotes/Shell/AppDelegate.h"
#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "Support/App/X11TestClient.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Launches the application delegate against the test's X server, with settings of its own and a
// temporary folder as its file tree. Tests act through the delegate or through real key presses,
// and judge the result by what a separate X client sees on the server.
class EditorTabOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        // Without a server the delegate and the client stay null, which is why TearDown() checks
        // the delegate first.
        if (!serverReady())
            return;
        // A fresh identifier in the name keeps one test's settings apart from those of another.
        delegate = std::make_unique<AppDelegate>(MirelTest::settings(), QStringLiteral("editor.tab.x11.") +
                                                 QUuid::createUuid().toString(QUuid::Id128));
        // Preferences are set before launching, so the application starts with this file tree and
        // these fonts.
        AppPreferences& prefs = delegate->prefs();
        prefs.setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
        // Fonts every machine has, so the screenshots read the same.
        prefs.setBodyFontName(QStringLiteral("DejaVu Sans"));
        prefs.setMonoFontName(QStringLiteral("DejaVu Sans Mono"));
        prefs.setHeadingFontName(QStringLiteral("DejaVu Sans"));
        prefs.setTableFontName(QStringLiteral("DejaVu Sans Mono"));
        // The session kind and display must be known before the launch call that follows.
        delegate->setSession(PlatformSession::kind(), server().displayName());
        delegate->applicationDidFinishLaunching();
        client = std::make_unique<X11TestClient>(server().displayName());
    }
    void TearDown() override
    {
        if (delegate)
            delegate->applicationWillTerminate();
    }

    // The delegate's preferences window, made by its first opening.
    bool windowMade() const { return delegate->preferencesWindow() != nullptr; }
    // Valid only once windowMade() is true, since it dereferences the controller.
    QWidget& window() const { return delegate->preferencesWindow()->window(); }
    EditorTab* openEditorTab()
    {
        delegate->openPreferences();
        // Asks the server, not Qt, whether the window is mapped: a screenshot shows what the
        // server has. A timeout gives null, and so does a tab of another type.
        if (!waitUntil([&] { return client->isMapped(xcb_window_t(window().winId())); }))
            return nullptr;
        PreferencesView& view = *delegate->preferencesWindow()->view();
        view.selectTab(1);
        MirelTest::settle({.waitForWorkers = true});
        return qobject_cast<EditorTab*>(view.tabContent(1));
    }
    // The share of the sample's pixels darker than mid grey.
    static double darkShare(const QImage& image)
    {
        // Looks at one pixel in 16, every fourth column of every fourth row, which is enough for a
        // share and keeps repeated polling cheap.
        qint64 dark = 0;
        for (int y = 0; y < image.height(); y += 4) {
            for (int x = 0; x < image.width(); x += 4)
                dark += qGray(image.pixel(x, y)) < 128;
        }
        // Rounds up as the loops do: a width of 10 visits columns 0, 4 and 8, and (10 + 3) / 4 is
        // 3.
        return double(dark) / double(((image.height() + 3) / 4) * ((image.width() + 3) / 4));
    }
    QImage shoot(const QString& name) const
    {
        // Lets pending paint events run before the screen is read.
        QApplication::processEvents();
        // The window must already be mapped. A missing frame fails the test even when the caller
        // is polling and a later try succeeds.
        const std::optional<QRect> frame = client->frame(xcb_window_t(window().winId()));
        EXPECT_TRUE(frame.has_value());
        const QImage shot = client->grabScreen().copy(frame.value_or(QRect()));
        // Each try overwrites the same file, so the last picture taken is the one that remains.
        shot.save(MirelTest::screenshotPath(name));
        return shot;
    }

    // Members are destroyed in reverse order: the client first, then the delegate, and last the
    // folder the delegate was given.
    QTemporaryDir vault;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<X11TestClient> client;
};

TEST_F(EditorTabOnX11, CtrlCommaInTheShadeReachesTheEditorTab)
{
    auto* shade = dynamic_cast<ShadeWindowController*>(delegate->shadeController());
    ASSERT_NE(shade, nullptr);
    shade->expandShade(true);
    ASSERT_TRUE(waitUntil([&] { return shade->isOpen() && !shade->isAnimating(); }));
    // The key press names no window and goes to whichever has the focus, so the shade must be
    // active first.
    ASSERT_TRUE(waitUntil([&] { return shade->window().isActiveWindow(); }));
    ASSERT_TRUE(server().xdotool({QStringLiteral("key"), QStringLiteral("ctrl+comma")}));
    // The order matters: window() may be called only after windowMade() has said yes.
    ASSERT_TRUE(waitUntil([&] { return windowMade() && window().isVisible(); }));
    PreferencesView* view = delegate->preferencesWindow()->view();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->tags().contains(1));
    view->selectTab(1);
    EXPECT_NE(qobject_cast<EditorTab*>(view->tabContent(1)), nullptr);
}

TEST_F(EditorTabOnX11, TheSampleRendersUnderADarkAndALightTheme)
{
    delegate->prefs().setTheme(Theme::dark);
    EditorTab* tab = openEditorTab();
    ASSERT_NE(tab, nullptr);
    MarkdownPreviewRouter& router = tab->preview().router();
    ASSERT_NE(router.backendView(), nullptr);
    // In the window's own coordinates, because shoot() returns a picture cropped to the window. It
    // is measured once and used for both themes, so the layout must stay put between them.
    const QRect sampleArea(router.mapTo(&window(), QPoint(0, 0)), router.size());
    // The sample is drawn when its page has loaded and restyled: each check
    // waits for the server to show it.
    QImage dark;
    EXPECT_TRUE(waitUntil([&] {
        dark = shoot(QStringLiteral("preferences-editor-dark")).copy(sampleArea);
        // The limits of 0.6 here and 0.4 below leave room for text and other contrasting parts of
        // the sample.
        return darkShare(dark) > 0.6;
    })) << "a dark theme draws the sample dark; dark share " << darkShare(dark);

    // The theme changes while the window is open, so the same tab must restyle itself without
    // being reopened.
    delegate->prefs().setTheme(Theme::light);
    QImage light;
    EXPECT_TRUE(waitUntil([&] {
        light = shoot(QStringLiteral("preferences-editor-light")).copy(sampleArea);
        return darkShare(light) < 0.4;
    })) << "a light theme draws it light; dark share " << darkShare(light);
}

} // namespace
