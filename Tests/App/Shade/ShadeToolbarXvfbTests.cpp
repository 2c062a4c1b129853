// The shade's toolbar in its real window on a private X server: drags of the
// group dots, and what the toolbar looks like.
#include "MirelNotes/Shade/ContentView.h"
#include "MirelNotes/Shade/GroupDot.h"
#include "MirelNotes/Shade/GroupDotRow.h"
#include "MirelNotes/Shade/ShadeToolbar.h"
#include "MirelNotes/Shade/ToolbarButton.h"
#include "MirelNotes/Shade/ToolbarMenuButton.h"
#include "MirelNotes/Shade/ToolbarStrip.h"
#include "MirelNotes/Ui/AppState.h"
#include "Support/App/ShadeRig.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class ToolbarOnX11 : public XvfbAppTest, protected ShadeRig<QTemporaryDir> {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        makePrefs(QStringLiteral("toolbar.x11."));
        client = std::make_unique<X11TestClient>(server().displayName());
    }

    void setGroups(const QStringList& names)
    {
        QList<WorkspaceConfig> workspaces;
        for (const QString& name : names) {
            WorkspaceConfig workspace = WorkspaceConfig::makeDefault(workspaces.size());
            workspace.name = name;
            workspaces.append(workspace);
        }
        prefs->setWorkspaces(workspaces);
    }

    QString order() const
    {
        QString names;
        for (const WorkspaceConfig& workspace : prefs->workspaces())
            names += workspace.name;
        return names;
    }

    ContentView& open()
    {
        ShadeOptions options;
        options.slideDuration = 60ms;
        options.session = PlatformSession::kind();
        makeShade(options);
        controller->expandShade(true);
        EXPECT_TRUE(waitUntil([&] { return controller->isOpen() && !controller->isAnimating(); }));
        content = qobject_cast<ContentView*>(controller->window().content());
        EXPECT_NE(content, nullptr);
        return *content;
    }

    GroupDotRow& dots() const { return content->toolbarContent().groupDots(); }

    bool xdotool(const QStringList& arguments) const { return server().xdotool(arguments); }
    QStringList moveTo(const QWidget& widget) const
    {
        const QPoint at = widget.mapToGlobal(widget.rect().center());
        return {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("sleep"),
                QStringLiteral("0.2")};
    }
    void screenshot(const QString& name) const
    {
        QApplication::processEvents();
        const QRect strip(content->toolbar().mapToGlobal(QPoint(0, 0)), content->toolbar().size());
        client->grabScreen().copy(strip).save(MirelTest::screenshotPath(name));
    }

    std::unique_ptr<X11TestClient> client;
    ContentView* content = nullptr;
};

TEST_F(ToolbarOnX11, ARealDragAcrossTheDotsMovesTheGroupToTheLastOne)
{
    setGroups({"A", "B", "C", "D"});
    open();
    const QList<GroupDot*> seen = dots().dots();
    ASSERT_EQ(seen.size(), 4);
    QStringList drag{QStringLiteral("mousemove"), QString(), QString(), QStringLiteral("mousedown"), QStringLiteral("1")};
    const QPoint start = seen.at(0)->mapToGlobal(seen.at(0)->rect().center());
    drag[1] = QString::number(start.x());
    drag[2] = QString::number(start.y());
    drag += {QStringLiteral("sleep"), QStringLiteral("0.2")};
    drag += {QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("6"), QStringLiteral("0"),
             QStringLiteral("sleep"), QStringLiteral("0.2")};
    for (int position : {1, 2, 3})
        drag += moveTo(*seen.at(position));
    drag += {QStringLiteral("mouseup"), QStringLiteral("1")};
    ASSERT_TRUE(xdotool(drag));
    EXPECT_TRUE(waitUntil([&] { return order() == QStringLiteral("BCDA"); })) << order().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !dots().draggingGroup(); }));
    EXPECT_EQ(dots().dots(), seen) << "the dots were restyled in place";
}

// The toolbar's empty band moves the shade sideways under a real pointer; the
// window follows its frame and the pull tab stays centred under it.
TEST_F(ToolbarOnX11, ARealDragOnTheToolbarsEmptyBandMovesTheShadeAndItsPullTab)
{
    open();
    const QRect before = controller->shadeFrame();
    const ToolbarStrip& toolbar = content->toolbar();
    const QPoint grip = toolbar.mapToGlobal(QPoint(toolbar.width() / 2, toolbar.height() / 2));
    QStringList drag{QStringLiteral("mousemove"), QString::number(grip.x()), QString::number(grip.y()),
                     QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.2")};
    for (int step = 0; step < 5; ++step)
        drag += {QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("-30"), QStringLiteral("0"),
                 QStringLiteral("sleep"), QStringLiteral("0.1")};
    drag += {QStringLiteral("mouseup"), QStringLiteral("1")};
    ASSERT_TRUE(xdotool(drag));
    ASSERT_TRUE(waitUntil([&] { return controller->shadeFrame().x() <= before.x() - 100; }))
        << controller->shadeFrame().x() << " from " << before.x();
    EXPECT_EQ(controller->shadeFrame().width(), before.width());
    EXPECT_TRUE(waitUntil([&] { return controller->window().geometry().x() == controller->shadeFrame().x(); }));
    const std::optional<QRect> tab = controller->pullTabFrame();
    ASSERT_TRUE(tab.has_value());
    EXPECT_NEAR(tab->center().x(), controller->shadeFrame().center().x(), 2);
}

TEST_F(ToolbarOnX11, ADragThatEndsOffTheDotsLeavesNothingRecorded)
{
    setGroups({"A", "B", "C"});
    open();
    GroupDotRow& row = dots();
    std::optional<qint64> during;
    QStringList ordersDuring;
    // Inside the drag's own event loop: the pointer crosses the dot of B, then
    // the drag is called off away from the dots.
    QTimer::singleShot(50, &row, [&] {
        during = row.draggingGroup();
        QMimeData text;
        text.setText(QStringLiteral("0"));
        QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &text, Qt::LeftButton, {});
        QCoreApplication::sendEvent(row.dots().at(1), &enter);
        ordersDuring.append(order());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, {});
        QCoreApplication::sendEvent(&row, &escape);
    });
    QTest::mousePress(row.dots().at(0), Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseMove(row.dots().at(0), QPoint(8 + QApplication::startDragDistance() + 4, 8));
    ASSERT_TRUE(waitUntil([&] { return !ordersDuring.isEmpty(); }));
    EXPECT_EQ(during, 0);
    EXPECT_EQ(ordersDuring, QStringList{QStringLiteral("BAC")});
    EXPECT_TRUE(waitUntil([&] { return !row.draggingGroup(); })) << "cleared wherever the drag ended";
    for (GroupDot* dot : row.dots())
        EXPECT_FALSE(dot->isDragged());
}

TEST_F(ToolbarOnX11, Screenshots)
{
    setGroups({"Home", "Work", "Reading"});
    prefs->setActiveTabGroup(0);
    prefs->setTheme(Theme::dark);
    open();
    GroupDot& hovered = *dots().dots().at(2);
    const QPoint at = hovered.mapToGlobal(hovered.rect().center());
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}));
    ASSERT_TRUE(waitUntil([&] { return hovered.isHovering() && hovered.opacity() > 0.69; }));
    appState.setIsDarkTheme(true);
    screenshot(QStringLiteral("toolbar-dark"));
    prefs->setTheme(Theme::light);
    appState.setIsDarkTheme(false);
    screenshot(QStringLiteral("toolbar-light"));
    appState.setRawMode(true);
    appState.setReadOnly(true);
    appState.setIsPinned(true);
    appState.setIsWindowMode(true);
    screenshot(QStringLiteral("toolbar-modes-light"));
    appState.setIsDarkTheme(true);
    prefs->setTheme(Theme::dark);
    screenshot(QStringLiteral("toolbar-modes-dark"));

    bool shot = false;
    QTimer::singleShot(300, [&] {
        QWidget* menu = QApplication::activePopupWidget();
        if (menu) {
            const QRect shade(content->mapToGlobal(QPoint(0, 0)), content->size());
            // The menu hangs from the button's right end, inside the shade's sides.
            EXPECT_GE(menu->geometry().left(), shade.left());
            EXPECT_LE(menu->geometry().right(), shade.right());
            client->grabScreen().copy(shade.united(menu->geometry())).save(MirelTest::screenshotPath(QStringLiteral("toolbar-menu")));
            shot = true;
            menu->close();
        }
    });
    QTest::mouseClick(&content->toolbarContent().menuButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return shot; })) << "the menu opened";
}

} // namespace
