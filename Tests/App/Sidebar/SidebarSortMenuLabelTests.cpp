/*
 * Checks that one press on the sort button opens its menu and that the button has its fixed size.
 */
#include "MirelNotes/Sidebar/SidebarSortMenuLabel.h"

#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(SidebarSortMenuLabel, APressOpensTheMenu)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Name A\u2192Z"));
    SidebarSortMenuLabel label(&menu);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    EXPECT_EQ(label.size(), QSize(28, 28));
    EXPECT_EQ(label.popupMode(), QToolButton::InstantPopup);
    // Queued before the click, because the menu opened by an instant popup runs its own event
    // loop: mouseClick returns only once this timer has closed the menu.
    QTimer::singleShot(0, &menu, [&menu] {
        EXPECT_TRUE(menu.isVisible());
        menu.close();
    });
    bool shown = false;
    QObject::connect(&menu, &QMenu::aboutToShow, [&shown] { shown = true; });
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_TRUE(shown);
}

} // namespace
