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
#include "Support/App/OpenboxSession.h"
#include "Support/App/ShadeRig.h"
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>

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

// Under a desktop's window manager, with real clicks and keys: a click on a
// toolbar button, or on the menu button and then in or out of its menu,
// leaves the keyboard where the user was typing. The next keys reach the note
// and the next Escape is the editor's, which leaves the shade down (and a
// window in window mode).
struct ToolbarClick {
    const char* name;
    std::optional<ToolbarModel::Action> button; // none: the menu button
    const char* menuItem;                         // clicked in the menu; none: Escape ends it
    // True for window mode: a second click on its button leaves the mode.
    bool oneRound = false;
};

void PrintTo(const ToolbarClick& click, std::ostream* out)
{
    *out << click.name;
}

class ToolbarKeysUnderAWindowManager : public ToolbarOnX11, public testing::WithParamInterface<ToolbarClick> {
protected:
    void SetUp() override
    {
        ToolbarOnX11::SetUp();
        if (!serverReady())
            return;
        openbox = std::make_unique<OpenboxSession>(server().displayName(), *client);
        ASSERT_TRUE(openbox->isManaging());
        QFile note(vault.filePath(QStringLiteral("Typed.md")));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("# Typed\n\nwords");
    }

    void TearDown() override { closeShade(); }

    // The button the click goes to, among those the toolbar shows now.
    QWidget* target() const
    {
        ShadeToolbar& toolbar = content->toolbarContent();
        if (!GetParam().button)
            return &toolbar.menuButton();
        if (*GetParam().button == ToolbarModel::Action::toggleSidebar)
            return &toolbar.sidebarToggle();
        const QList<ToolbarModel::Button> looks = ToolbarModel::actionButtons(toolbar.actions().snapshot());
        const auto look = std::find_if(looks.begin(), looks.end(),
                                       [](const ToolbarModel::Button& b) { return b.action == *GetParam().button; });
        return look == looks.end() ? nullptr : toolbar.actionButtons().value(look - looks.begin());
    }

    bool click(const QWidget& button, const QString& pause) const
    {
        const QPoint at = button.mapToGlobal(button.rect().center());
        return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                        QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("sleep"), pause});
    }

    // The menu runs its own loop from inside the click: it is ended from a
    // timer in that loop, by a click on the case's item or by Escape.
    void endMenuWhenItOpens()
    {
        menuEnded = false;
        menuWatch.setInterval(50);
        QObject::connect(&menuWatch, &QTimer::timeout, &menuWatch, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            menuWatch.stop();
            menuWatch.disconnect();
            menuEnded = endMenu(*menu);
        });
        menuWatch.start();
    }

    bool endMenu(const QMenu& menu) const
    {
        if (!GetParam().menuItem)
            return xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        for (QAction* action : menu.actions()) {
            if (action->text().startsWith(QLatin1String(GetParam().menuItem))) {
                const QPoint at = menu.mapToGlobal(menu.actionGeometry(action).center());
                return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("click"), QStringLiteral("1")});
            }
        }
        return false;
    }

    QWidget* shownEditor() const
    {
        for (QWidget* widget : controller->window().findChildren<QWidget*>()) {
            if (widget->isVisible() && widget->inherits("EditorTextView"))
                return widget;
        }
        return nullptr;
    }

    // The user clicks where the window is drawn: on a busy machine the
    // window's size can lag the slide's end, its toolbar still squeezed.
    static bool seen(const QWidget& widget) { return widget.visibleRegion() == QRegion(widget.rect()); }

    const QString& typed() const { return services->noteStore().editingContent(); }
    static QString focused()
    {
        const QWidget* widget = QApplication::focusWidget();
        return widget ? QString::fromLatin1(widget->metaObject()->className()) : QStringLiteral("nothing");
    }

    std::unique_ptr<OpenboxSession> openbox;
    QTimer menuWatch;
    bool menuEnded = false;
};

TEST_P(ToolbarKeysUnderAWindowManager, TheNextKeysReachTheNoteAndEscapeLeavesTheShadeDown)
{
    open();
    services->noteStore().tabs().openTab(QUrl::fromLocalFile(vault.filePath(QStringLiteral("Typed.md"))));
    QString expected = QStringLiteral("# Typed\n\nwords");
    // A quick hand and a slow one: the keys follow the click at once, or a while after.
    for (const QString& pause : {QStringLiteral("0.05"), QStringLiteral("0.3")}) {
        SCOPED_TRACE(pause.toStdString());
        // The user clicks into the note, then goes to its end.
        QWidget* editor = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            editor = shownEditor();
            return controller->isOpen() && controller->window().isActiveWindow() && editor && seen(*editor)
                   && seen(*target());
        }));
        ASSERT_TRUE(click(*editor, QStringLiteral("0.1")));
        ASSERT_TRUE(waitUntil([&] { return focused() == "EditorTextView"; })) << focused().toStdString();
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")}));
        QWidget* button = target();
        ASSERT_NE(button, nullptr) << "the toolbar shows the button";
        if (!GetParam().button)
            endMenuWhenItOpens();
        ASSERT_TRUE(click(*button, pause));
        if (!GetParam().button) {
            ASSERT_TRUE(waitUntil([&] { return menuEnded && !QApplication::activePopupWidget(); })) << "the menu opened";
        }
        ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("ZQ")}));
        expected += QStringLiteral("ZQ");
        ASSERT_TRUE(waitUntil([&] { return typed() == expected; }))
            << typed().toStdString() << "\nthe keys went to " << focused().toStdString();
        // Escape, then a key to know Escape was handled: the shade is still
        // down, in window mode still a window.
        const bool windowMode = appState.isWindowMode();
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("W")}));
        expected += QStringLiteral("W");
        ASSERT_TRUE(waitUntil([&] { return typed() == expected; })) << typed().toStdString();
        EXPECT_TRUE(appState.isShadeOpen() && controller->window().isVisible() && !controller->isAnimating())
            << "Escape rolled the shade up";
        EXPECT_EQ(appState.isWindowMode(), windowMode) << "Escape left window mode";
        if (GetParam().oneRound)
            break;
    }
}

using ToolbarModel::Action;

// Every button that leaves the note in the shade's editor, on the default
// settings; the menu closed with Escape and with one of its items. The
// read-only, tear-off, minimise and close buttons take the note from under
// the keys, and the history button opens a window that takes them.
INSTANTIATE_TEST_SUITE_P(
    EveryButton, ToolbarKeysUnderAWindowManager,
    testing::Values(ToolbarClick{"Sidebar", Action::toggleSidebar, nullptr},
                    ToolbarClick{"RawMode", Action::toggleRawMode, nullptr},
                    ToolbarClick{"LineNumbers", Action::toggleLineNumbers, nullptr},
                    ToolbarClick{"Pin", Action::togglePinned, nullptr},
                    ToolbarClick{"WindowMode", Action::toggleWindowMode, nullptr, true},
                    ToolbarClick{"MenuEscape", std::nullopt, nullptr},
                    ToolbarClick{"MenuZoomIn", std::nullopt, "Zoom In"}),
    [](const testing::TestParamInfo<ToolbarClick>& click) { return std::string(click.param.name); });

} // namespace
