// The empty state of a sidebar tab at the widths a user gives the sidebar:
// every text stays inside the view, wrapped onto as many lines as it needs,
// and nothing is drawn over what stands above it.
#include "MirelNotes/Sidebar/EmptyStateView.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(EmptyStateView, ItsTextsStayInsideANarrowSidebarOneUnderAnother)
{
    for (const int width : {120, 160, 200, 320}) {
        SCOPED_TRACE(width);
        QWidget sidebar;
        auto* column = new QVBoxLayout(&sidebar);
        column->setContentsMargins(0, 0, 0, 0);
        EmptyStateView::Look look;
        look.symbol = QStringLiteral("scope");
        look.symbolSize = 28;
        look.spacing = 12;
        auto* view = new EmptyStateView(look, QStringLiteral("No folder assigned"),
                                        QStringLiteral("Right-click a folder in Home view\nto set it as this group's root."));
        view->addButton(QStringLiteral("Open Folder…"));
        column->addWidget(view);
        sidebar.resize(width, 400);
        sidebar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sidebar));
        EXPECT_EQ(sidebar.width(), width) << "the texts do not widen the sidebar";
        EXPECT_LE(view->width(), width);
        int above = -1;
        // In the order they were made: symbol, title, help text, button.
        for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect at = child->geometry();
            EXPECT_GE(at.left(), 0);
            EXPECT_LE(at.right(), view->width() - 1);
            EXPECT_GT(at.top(), above) << "below what stands above it";
            if (auto* label = qobject_cast<QLabel*>(child); label && label->wordWrap()) {
                EXPECT_GE(at.height(), label->heightForWidth(at.width()))
                    << "room for every wrapped line of " << label->text().toStdString();
            }
            above = at.bottom();
        }
    }
}

} // namespace
