#include "MirelNotes/Preferences/WorkspaceRow.h"

#include "WorkspacesFixture.h"

#include "MirelNotes/Preferences/WidgetOpacity.h"
#include "MirelNotes/Preferences/WorkspaceList.h"
#include "MirelNotes/Preferences/WorkspaceMarker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class WorkspaceRowTest : public WorkspacesTest {
protected:
    void SetUp() override
    {
        WorkspacesTest::SetUp();
        prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), QStringLiteral("/notes/Work"), std::nullopt,
                                                  false, true, 0),
                             FileTreeConfig::make(QUuid::createUuid(), QStringLiteral("/notes/home"),
                                                  QStringLiteral("Home"), false, true, 0)});
        setWorkspaceCount(11);
        list = &place(new WorkspaceList(*prefs));
    }
    WorkspaceRow& row(qsizetype position) const { return *list->rows().at(position); }
    static QStringList entries(const QComboBox& box)
    {
        QStringList texts;
        for (int i = 0; i < box.count(); ++i)
            texts.append(box.itemText(i));
        return texts;
    }

    WorkspaceList* list = nullptr;
};

TEST_F(WorkspaceRowTest, NumbersRunOneToNineAndHiddenRowsAreFainter)
{
    ASSERT_EQ(list->rows().size(), 11);
    EXPECT_EQ(row(0).number().text(), QStringLiteral("1"));
    EXPECT_EQ(row(2).number().text(), QStringLiteral("3"));
    const struct {
        qsizetype position;
        double marker, number, name;
        bool checked;
    } cases[] = {{0, 0.7, 1, 1, true}, {5, 0.35, 0.4, 0.5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(row(c.position).marker().opacity(), c.marker);
        EXPECT_EQ(widgetOpacity(row(c.position).number()), c.number);
        EXPECT_EQ(widgetOpacity(row(c.position).nameField()), c.name);
        EXPECT_EQ(row(c.position).visibleBox().isChecked(), c.checked);
    }
    QTest::mouseClick(&row(0).visibleBox(), Qt::LeftButton);
    EXPECT_FALSE(prefs->workspaces().at(0).isVisible);
    EXPECT_EQ(row(0).marker().opacity(), 0.35);
    EXPECT_EQ(widgetOpacity(row(0).number()), 0.4);
    EXPECT_EQ(widgetOpacity(row(0).nameField()), 0.5);
}

// The numbers are the digits of the Ctrl+digit keys, which step through the
// visible workspaces only: a hidden one has none and those after it move up.
TEST_F(WorkspaceRowTest, NumbersAreTheDigitsOfTheKeysThatSelectTheVisibleWorkspaces)
{
    const auto numbers = [this] {
        QStringList shown;
        for (const WorkspaceRow* each : list->rows())
            shown.append(each->number().text());
        return shown.join(u',');
    };
    EXPECT_EQ(numbers(), QStringLiteral("1,2,3,,,,,,,,")) << "the first three are visible";
    prefs->setTabGroupVisibleCount(11);
    EXPECT_EQ(numbers(), QStringLiteral("1,2,3,4,5,6,7,8,9,,")) << "no key past the ninth";
    QTest::mouseClick(&row(2).visibleBox(), Qt::LeftButton);
    ASSERT_FALSE(prefs->workspaces().at(2).isVisible);
    EXPECT_EQ(numbers(), QStringLiteral("1,2,,3,4,5,6,7,8,9,")) << "the fourth workspace is Ctrl+3's";
    prefs->setTabGroupOrder({2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(numbers(), QStringLiteral(",1,2,3,4,5,6,7,8,9,")) << "the hidden one moved first, still without a key";
}

TEST_F(WorkspaceRowTest, AFolderChosenForOneWorkspaceLeavesTheOthersPickers)
{
    EXPECT_EQ(entries(row(0).folderPicker()), QStringList({"None", "Work", "Home"})) << "label, or the root's last part";
    EXPECT_FALSE(row(0).marker().hasFolder());
    emit row(0).folderPicker().activated(1);
    EXPECT_EQ(prefs->workspaces().at(0).fileTreeID, prefs->fileTrees().at(0).id);
    EXPECT_TRUE(row(0).marker().hasFolder());
    EXPECT_EQ(row(0).marker().opacity(), 1);
    EXPECT_EQ(row(0).folderPicker().currentText(), QStringLiteral("Work"));
    for (qsizetype other = 1; other < 11; ++other)
        EXPECT_EQ(entries(row(other).folderPicker()), QStringList({"None", "Home"})) << other;
    emit row(0).folderPicker().activated(0);
    EXPECT_FALSE(prefs->workspaces().at(0).fileTreeID.has_value());
    EXPECT_EQ(entries(row(4).folderPicker()), QStringList({"None", "Work", "Home"})) << "free again";
}

TEST_F(WorkspaceRowTest, EveryKeystrokeStoresTheNameAndTheCaretStays)
{
    QLineEdit& field = row(1).nameField();
    field.setFocus();
    field.setCursorPosition(1);
    QTest::keyClicks(&field, QStringLiteral("xy"));
    EXPECT_EQ(prefs->workspaces().at(1).name, QStringLiteral("Wxy1"));
    EXPECT_EQ(field.text(), QStringLiteral("Wxy1"));
    EXPECT_EQ(field.cursorPosition(), 3) << "the caret stays where the user types";
    QTest::keyClick(&field, Qt::Key_Space);
    EXPECT_EQ(prefs->workspaces().at(1).name, QStringLiteral("Wxy 1")) << "stored as typed";
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Delete);
    EXPECT_EQ(prefs->workspaces().at(1).name, QString());
    EXPECT_EQ(field.text(), QStringLiteral("Workspace 2")) << "an emptied name reads back at once";
    EXPECT_EQ(field.placeholderText(), QStringLiteral("Workspace 2"));
}

TEST_F(WorkspaceRowTest, RowsMoveWithTheirWorkspacesOnAReorder)
{
    WorkspaceRow* third = &row(2);
    QLineEdit& field = third->nameField();
    field.setFocus();
    field.setCursorPosition(1);
    prefs->setTabGroupOrder({2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(&row(0), third) << "the same row, now first";
    EXPECT_EQ(third->number().text(), QStringLiteral("1"));
    EXPECT_EQ(field.cursorPosition(), 1);
    QTest::keyClicks(&field, QStringLiteral("!"));
    EXPECT_EQ(prefs->workspaces().at(0).name, QStringLiteral("W!2")) << "written at its new position";
}

TEST_F(WorkspaceRowTest, DuplicatedIdentitiesStillGetARowEach)
{
    QList<WorkspaceConfig> workspaces = prefs->workspaces();
    workspaces[3].id = workspaces[2].id;
    prefs->setWorkspaces(workspaces);
    ASSERT_EQ(list->rows().size(), 11);
    EXPECT_NE(&row(2), &row(3));
    EXPECT_EQ(row(3).nameField().text(), QStringLiteral("W3"));
}

} // namespace
