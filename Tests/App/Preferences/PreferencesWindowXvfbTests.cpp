// The preferences window on a private X server without a window manager,
// opened from the running application: its real shade, its keys and its
// stacking among the application's other windows.
#include "MirelNotes/Preferences/PreferencesWindowController.h"

#include "MirelNotes/Preferences/PreferencesView.h"
#include "MirelNotes/Preferences/WorkspaceDot.h"
#include "MirelNotes/Preferences/WorkspaceDotRow.h"
#include "MirelNotes/Shell/AppDelegate.h"
#include "MirelNotes/Shell/ShadeWindowController.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PreferencesOnX11 : public XvfbAppTest {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        delegate = std::make_unique<AppDelegate>(QStringLiteral("preferences.x11.") +
                                                 QUuid::createUuid().toString(QUuid::Id128));
        AppPreferences& prefs = delegate->prefs();
        prefs.setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
        delegate->setSession(PlatformSession::kind(), server().displayName());
        delegate->applicationDidFinishLaunching();
        shade = dynamic_cast<ShadeWindowController*>(delegate->shadeController());
        ASSERT_NE(shade, nullptr) << "the delegate builds the real shade";
        client = std::make_unique<X11TestClient>(server().displayName());
    }
    void TearDown() override
    {
        PreferencesWindowController::shared().window().hide();
        if (delegate)
            delegate->applicationWillTerminate();
    }

    QWidget& window() const { return PreferencesWindowController::shared().window(); }
    // Our top-level windows as the server stacks them, bottom first.
    QList<xcb_window_t> stacking() const { return client->windowsOfProcess(QCoreApplication::applicationPid()); }
    static QStringList moveTo(QPoint point)
    {
        return {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                QStringLiteral("sleep"), QStringLiteral("0.25")};
    }
    static QPoint centreOf(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }

    QTemporaryDir vault;
    std::unique_ptr<AppDelegate> delegate;
    ShadeWindowController* shade = nullptr;
    std::unique_ptr<X11TestClient> client;
};

TEST_F(PreferencesOnX11, CtrlCommaInTheShadeOpensTheWindowAboveAFloatingWindow)
{
    QWidget floating(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    floating.setGeometry(400, 250, 480, 300);
    floating.show();
    ASSERT_TRUE(waitUntil([&] { return client->isMapped(xcb_window_t(floating.winId())); }));
    shade->expandShade(true);
    ASSERT_TRUE(waitUntil([&] { return shade->isOpen() && !shade->isAnimating(); }));
    ASSERT_TRUE(waitUntil([&] { return shade->window().isActiveWindow(); })) << "the shade takes the keys";
    floating.raise();

    ASSERT_TRUE(server().xdotool({QStringLiteral("key"), QStringLiteral("ctrl+comma")}));
    ASSERT_TRUE(waitUntil([&] { return window().isVisible() && client->isMapped(xcb_window_t(window().winId())); }));
    const xcb_window_t preferences = xcb_window_t(window().winId());
    EXPECT_TRUE(waitUntil([&] {
        const QList<xcb_window_t> order = stacking();
        return order.indexOf(preferences) > order.indexOf(xcb_window_t(floating.winId()))
            && order.indexOf(preferences) > order.indexOf(xcb_window_t(shade->window().winId()));
    })) << "above the floating window and the shade";
    EXPECT_TRUE(waitUntil([&] { return window().isActiveWindow(); }));
    ASSERT_NE(PreferencesWindowController::shared().view(), nullptr);
    EXPECT_EQ(PreferencesWindowController::shared().view()->selectedTag(), 0);
    const std::optional<QRect> frame = client->frame(preferences);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->size(), QSize(1200, 660));
    QApplication::processEvents();
    client->grabScreen().copy(*frame).save(MirelTest::screenshotPath(QStringLiteral("preferences-appearance")));
}

TEST_F(PreferencesOnX11, ARealDotDragReordersTheWorkspaces)
{
    AppPreferences& prefs = delegate->prefs();
    QList<WorkspaceConfig> workspaces = prefs.workspaces();
    for (qsizetype i = 0; i < workspaces.size(); ++i)
        workspaces[i].name = QStringLiteral("W%1").arg(i);
    prefs.setWorkspaces(workspaces);
    delegate->openPreferences();
    ASSERT_TRUE(waitUntil([&] { return client->isMapped(xcb_window_t(window().winId())); }));
    PreferencesView& view = *PreferencesWindowController::shared().view();
    view.selectTab(7);
    QApplication::processEvents();
    const WorkspaceDotRow& row = *view.tabContent(7)->findChild<WorkspaceDotRow*>();
    ASSERT_GE(row.dots().size(), 4);
    const QList<WorkspaceDot*> dots = row.dots();

    QStringList drag = moveTo(centreOf(*dots.at(0)));
    drag += {QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2")};
    drag += {QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("4"), QStringLiteral("12"),
             QStringLiteral("sleep"), QStringLiteral("0.3")};
    for (const int target : {1, 2})
        drag += moveTo(centreOf(*dots.at(target)));
    drag += {QStringLiteral("mouseup"), QStringLiteral("1")};
    ASSERT_TRUE(server().xdotool(drag));
    const auto firstNames = [&] {
        QStringList names;
        for (const WorkspaceConfig& workspace : prefs.workspaces().mid(0, 4))
            names.append(workspace.name);
        return names.join(u',');
    };
    EXPECT_TRUE(waitUntil([&] { return firstNames() == QStringLiteral("W1,W2,W0,W3"); }))
        << firstNames().toStdString() << ": the dragged workspace followed across two dots";
    EXPECT_EQ(row.dots(), dots) << "the same dots, restyled";
    QApplication::processEvents();
    const std::optional<QRect> frame = client->frame(xcb_window_t(window().winId()));
    ASSERT_TRUE(frame.has_value());
    client->grabScreen().copy(*frame).save(MirelTest::screenshotPath(QStringLiteral("preferences-workspaces")));
}

} // namespace
