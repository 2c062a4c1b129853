/*
 * Checks the header of a single file tree without a tab or a store around it. Clicks go to the
 * rects that the header itself reports, and the effects are read from its signals, the preferences
 * and the group picker. SetUp() makes the preferences, then the actions on top of them, then the
 * section that is built on both; a removal request goes from the section back into the actions,
 * which ask before they delete. The last tests reuse the fixture in a child process on a private X
 * server to photograph several sidebar widgets together.
 */
#include "MirelNotes/Sidebar/HomeTreeSection.h"

#include "Core/Settings/AppPreferencesFixture.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Sidebar/DotPickerPopover.h"
#include "MirelNotes/Sidebar/FileTreeActions.h"
#include "MirelNotes/Sidebar/SidebarBarButton.h"
#include "MirelNotes/Sidebar/SidebarSortMenuLabel.h"
#include "MirelNotes/Sidebar/SidebarTabButton.h"
#include "MirelNotes/Sidebar/SidebarThemeList.h"
#include "Support/App/XvfbChildTest.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbServer.h"

#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include <QHelpEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// A header for the tree "/v/Projects" among three workspaces, wired as the
// home tab wires it: removing goes through the actions, which ask first.
class HomeTreeSectionTest : public AppPreferencesFixture {
protected:
    void SetUp() override
    {
        AppPreferencesFixture::SetUp();
        prefs = make();
        // Groups 0 to 2 come from these three workspaces, and the tests below assign roots to them
        // by index.
        prefs->setWorkspaces({WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1), WorkspaceConfig::makeDefault(2)});
        // Leaves the list empty, so that the tree added below is the first and only one.
        prefs->setFileTrees({});
        // Answers at once, from within the question. The value of confirm is read when the
        // question comes, so a test can decline one removal and accept the next without building
        // new actions.
        actions.emplace(*prefs, appState, [this](const FileTreeActions::Question& question, std::function<void(bool)> answer) {
            questions.append(question.title);
            answer(confirm);
        });
        const QUuid id = actions->addTree(QStringLiteral("/v/Projects"));
        section = std::make_unique<HomeTreeSection>(*prefs, *actions, prefs->fileTrees().first());
        // The id is captured by value because it is a local of SetUp(), while the connection lives
        // as long as the section.
        QObject::connect(section.get(), &HomeTreeSection::removeRequested, [this, id] { actions->removeTree(id); });
        section->resize(260, section->sizeHint().height());
        section->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(section.get()));
    }

    void click(const QRect& rect) { QTest::mouseClick(section.get(), Qt::LeftButton, {}, rect.center()); }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // section goes before the actions it was built on, and the actions before appState and the
    // preferences.
    std::unique_ptr<AppPreferences> prefs;
    AppState appState;
    std::optional<FileTreeActions> actions;
    std::unique_ptr<HomeTreeSection> section;
    QStringList questions;
    // Removals are declined unless a test sets this to true.
    bool confirm = false;
};

TEST_F(HomeTreeSectionTest, AClickOnTheNameAsksToToggle)
{
    QSignalSpy toggles(section.get(), &HomeTreeSection::toggleRequested);
    click(section->disclosureRect());
    EXPECT_EQ(toggles.count(), 1);
    EXPECT_EQ(section->disclosureRect().left(), 10);
    // QRect::right() is the last pixel inside the rect. At the width of 260 set above, a margin of
    // 10 puts it at 260 - 1 - 10 = 249.
    EXPECT_EQ(section->removeRect().right(), section->width() - 1 - 10);
}

TEST_F(HomeTreeSectionTest, TheInvisiblePlusButtonStillOpensThePicker)
{
    // The real pointer may happen to rest over the window, so the leave event is sent by hand to
    // be sure that the header is not hovered.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(section.get(), &leave);
    ASSERT_FALSE(section->isHovering());
    QTest::mouseClick(section.get(), Qt::LeftButton, {}, section->groupAreaRect().center());
    ASSERT_TRUE(section->picker());
    EXPECT_TRUE(section->picker()->isVisible());
    EXPECT_EQ(section->picker()->rootPath(), QStringLiteral("/v/Projects"));
    section->picker()->close();
}

TEST_F(HomeTreeSectionTest, DotsShowTheVisibleGroupsRootedHereAndOpenThePicker)
{
    // Assigned as 2 and then 0, to show that the dots are ordered by group and not by the time of
    // assignment.
    actions->assignRoot(QStringLiteral("/v/Projects"), 2);
    actions->assignRoot(QStringLiteral("/v/Projects"), 0);
    EXPECT_EQ(section->assignedGroups(), (QList<qint64>{0, 2}));
    // This is the size with two dots. With no group assigned the area still takes clicks, as the
    // test before this one shows.
    EXPECT_EQ(section->groupAreaRect().size(), QSize(17, 7));
    // With two visible groups only 0 and 1 remain, so the dot of group 2 drops out.
    prefs->setTabGroupVisibleCount(2);
    EXPECT_EQ(section->assignedGroups(), QList<qint64>{0}) << "a hidden group shows no dot";
    click(section->groupAreaRect());
    ASSERT_TRUE(section->picker());
    section->picker()->close();
}

TEST_F(HomeTreeSectionTest, RemovingAsksFirstFromTheButtonAndTheMenu)
{
    click(section->removeRect());
    EXPECT_EQ(questions, QStringList{"Remove File Tree?"});
    EXPECT_EQ(prefs->fileTrees().size(), 1) << "declined";

    QMenu menu;
    section->fillContextMenu(menu);
    ASSERT_FALSE(menu.actions().isEmpty());
    QAction* close = menu.actions().constLast();
    EXPECT_EQ(close->text(), QStringLiteral("Close File Tree"));
    confirm = true;
    close->trigger();
    // One question came from the button and one from the menu, so the menu does not skip the
    // confirmation.
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(prefs->fileTrees().isEmpty());
}

TEST_F(HomeTreeSectionTest, TheContextMenuStartsWithTheFolderMenuOfTheRoot)
{
    FileNode seen;
    // A single child, by which the node handed to the menu builder can be shown to carry the nodes
    // of the section.
    section->setNodes({FileNode{fileUrl(QStringLiteral("/v/Projects/a.md")), QStringLiteral("a"), false, {}, {}}});
    // Keeps a copy of the node, to be looked at after the menu has been filled.
    section->setFolderMenuBuilder([&seen](QMenu& menu, const FileNode& node) {
        seen = node;
        menu.addAction(QStringLiteral("New Note Here"));
    });
    QMenu menu;
    section->fillContextMenu(menu);
    // The action of the builder, a separator, and the section's own entry for closing the tree.
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions().at(0)->text(), QStringLiteral("New Note Here"));
    EXPECT_TRUE(menu.actions().at(1)->isSeparator());
    EXPECT_EQ(seen.url, fileUrl(QStringLiteral("/v/Projects")));
    // setNodes() passed only the children, so the section makes the node of the root itself and
    // names it after the last part of the path.
    EXPECT_EQ(seen.name, QStringLiteral("Projects"));
    EXPECT_TRUE(seen.isDirectory);
    EXPECT_EQ(seen.children.size(), 1);
}

TEST_F(HomeTreeSectionTest, TheRemoveButtonExplainsItself)
{
    const QPoint point = section->removeRect().center();
    // A tooltip event carries the position both in the widget and on the screen. Sending it
    // directly avoids the hover delay, and sendEvent() returns only after the widget has handled
    // it, so the text can be read at once.
    QHelpEvent help(QEvent::ToolTip, point, section->mapToGlobal(point));
    QCoreApplication::sendEvent(section.get(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Remove file tree"));
    // QToolTip is shared by the whole application, so the text is cleared before other tests run.
    QToolTip::hideText();
}

TEST_F(HomeTreeSectionTest, OddTreesStillDrawAndAct)
{
    FileTreeConfig odd = prefs->fileTrees().first();
    // The labels are one that is set but empty, one of 4000 characters, and one with a line break
    // and U+202E, which forces the text after it to run right to left.
    for (const std::optional<QString>& label : {std::optional<QString>(QString()), std::optional<QString>(QString(4000, u'L')),
                                                std::optional<QString>(QStringLiteral("a\nb\u202Ec"))}) {
        odd.label = label;
        section->setConfig(odd);
        EXPECT_FALSE(section->grab().isNull());
        // A new spy in each round starts from zero, so the count is 1 for every label.
        QSignalSpy toggles(section.get(), &HomeTreeSection::toggleRequested);
        click(section->disclosureRect());
        EXPECT_EQ(toggles.count(), 1);
    }
}

// Delivers the enter event directly instead of moving the pointer. That is how two widgets can
// look hovered in the same picture.
void hoverWith(QWidget* widget)
{
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)));
    QCoreApplication::sendEvent(widget, &enter);
}

// The sidebar's chrome on a real X server: tab picker, two section headers
// (one with dots, one hovered), the group picker open, the theme list and the
// bottom bar with one control hovered. Runs only as the child of the test below.
TEST_F(HomeTreeSectionTest, ChromeScreenshotOnX11Child)
{
    if (!XvfbChildTest::isChild())
        GTEST_SKIP() << "runs in a child process on a private X server";
    // The window below gets its own two headers, so the one from SetUp() is taken off the screen
    // first.
    section.reset();
    actions->assignRoot(QStringLiteral("/v/Projects"), 0);
    actions->assignRoot(QStringLiteral("/v/Projects"), 2);
    const QUuid other = actions->addTree(QStringLiteral("/v/Journal"));
    QWidget window;
    window.setGeometry(0, 0, 260, 640);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Widgets put in this row have no parent until addLayout() attaches the row to the window.
    // From then on the window owns them and deletes them at the end of the test.
    auto* tabs = new QHBoxLayout;
    const std::pair<SidebarTab, const char*> tabSymbols[] = {{SidebarTab::home, "house.fill"}, {SidebarTab::hook, "scope"},
                                                             {SidebarTab::starred, "star.fill"}, {SidebarTab::plugins, "puzzlepiece.fill"},
                                                             {SidebarTab::themes, "paintbrush.fill"}};
    for (const auto& [tab, symbol] : tabSymbols)
        tabs->addWidget(new SidebarTabButton(appState, tab, QString::fromLatin1(symbol)));
    layout->addLayout(tabs);
    auto* first = new HomeTreeSection(*prefs, *actions, prefs->fileTrees().at(0));
    auto* second = new HomeTreeSection(*prefs, *actions, prefs->fileTrees().at(1));
    layout->addWidget(first);
    layout->addWidget(second);
    // The stretch of 1 gives the theme list all spare height, which keeps the headers together at
    // the top and the bar at the bottom.
    layout->addWidget(new SidebarThemeList(*prefs, appState), 1);
    auto* bar = new QHBoxLayout;
    auto* hovered = new SidebarBarButton(QStringLiteral("plus"));
    bar->addWidget(hovered);
    for (const char* symbol : {"minus", "eye", "clock"})
        bar->addWidget(new SidebarBarButton(QString::fromLatin1(symbol)));
    QMenu sortMenu;
    bar->addWidget(new SidebarSortMenuLabel(&sortMenu));
    bar->addStretch(1);
    layout->addLayout(bar);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Makes sure that the header to be hovered is the one without dots, whose root was given to no
    // group.
    EXPECT_EQ(second->config().id, other);
    hoverWith(second);
    hoverWith(hovered);
    QTest::mouseClick(first, Qt::LeftButton, {}, first->groupAreaRect().center());
    ASSERT_TRUE(first->picker());
    // The picker is a window of its own and has to be on screen before the screen is grabbed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first->picker()));
    // repaint() draws at once, whereas update() would wait for the event loop and the grab could
    // miss the hover state.
    window.repaint();
    first->picker()->repaint();
    // Window id 0 means the whole screen, so the picker gets into the picture along with the
    // sidebar. The region is 520 wide, twice the 260 of the window, which leaves room beside it.
    const QImage shot = window.screen()->grabWindow(0, 0, 0, 520, 640).toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(MirelTest::screenshotPath(QStringLiteral("SidebarChrome-xvfb"))));
    first->picker()->close();
}

class SidebarChromeOnX11 : public XvfbTest {};

TEST_F(SidebarChromeOnX11, Screenshot)
{
    // The child needs the display of a running server, so nothing is started without one.
    if (!serverReady())
        return;
    const XvfbChildTest::Result result =
        XvfbChildTest::run(server.displayName(), QStringLiteral("HomeTreeSectionTest.ChromeScreenshotOnX11Child"));
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    // An exit code of 0 is not enough, because a run in which the test skips itself also ends with
    // 0. Only the line with one passed test proves that the picture was taken.
    EXPECT_TRUE(result.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << result.output.toStdString();
}

} // namespace
