/*
 * Opens a plug-in page in a real shade window and checks what it draws, then what a click on a
 * table row does to that note's file. The fixture's constructor pins the theme and writes three
 * task notes; openPage() then makes the shade, writes the plug-in file, scans and opens the page's
 * tab, and that order matters because the later steps use what the earlier ones made. The test
 * reads the drawn labels, switches to the table tab, clicks a row and waits for the page to be
 * rebuilt. It runs once per theme.
 */
#include "MirelNotes/PluginHost/PluginComponentView.h"
#include "MirelNotes/PluginHost/PluginHostView.h"
#include "MirelNotes/PluginHost/PluginTabView.h"
#include "MirelNotes/PluginHost/PluginTableView.h"
#include "MirelNotes/Ui/AppState.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Plugins/PluginHostModel.h"
#include "MirelNotesCore/Plugins/PluginStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include "Support/App/PinnedRendererPrefs.h"
#include "Support/App/ShadeRig.h"
#include "Support/Settle.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <chrono>

namespace {

// A plug-in page drawing every kind of node, over three task notes.
const QByteArray everyKindPlugin = R"(---
plugin: acme.board
name: Acme Board
icon: rectangle.3.group.fill
schema:
  type: task
  sort: title
layout:
  component: vstack
  children:
    - component: heading
      value: '{{plugin_name}}: {{count}} tasks'
      level: 1
    - component: hstack
      children:
        - component: stat
          label: Tasks
          value: '{{count}}'
        - component: spacer
        - component: icon
          name: star.fill
          style: warning
        - component: badge
          value: live
          style: success
    - component: card
      children:
        - component: text
          value: A card with danger text
          style: danger
        - component: markdown
          value: '**plain** text'
        - component: progress
          value: '30'
          max: '40'
    - component: tabs
      tabs:
        - label: Board
          content:
            component: board
            columns: [todo, doing, done]
            column_field: status
        - label: Table
          content:
            component: table
            columns:
              - title
              - field: status
                width: 120
            on_click: finish
        - label: List
          content:
            component: list
            show_source: true
    - component: collapsible
      title: Details
      content:
        component: text
        value: inside
    - component: hstack
      children:
        - component: text_field
          field: plugin_name
        - component: select
          field: mode
          options: [a, b]
        - component: checkbox
          field: flag
          label: Flag
        - component: toggle
          field: flag
          label: Switch
        - component: slider
          field: level
    - component: hstack
      children:
        - component: button
          label: Add
          action: add
        - component: menu
          label: More
          items:
            - label: Archive
              action: archive
        - component: link
          label: Website
          url: https://example.org
    - component: if
      when: 'count > 1'
      then:
        component: text
        value: several tasks
    - component: for_each
      items: plugin_name
      item:
        component: text
        value: '{{this}}'
    - component: divider
    - component: calendar
      date_field: due
actions:
  - name: finish
    field: status
    expression: '"done"'
---
)";

class PluginComponentsOnX11 : public ::testing::TestWithParam<Theme>, protected ShadeRig<TempVault> {
protected:
    PluginComponentsOnX11()
    {
        // Pinned in the constructor, so the theme is set before openPage() makes the shade.
        MirelTest::pinRendererPrefs(makePrefs(QStringLiteral("plugin.components.x11.")), GetParam());
        // None of the three notes is done, so the board's third column stays empty and yields the
        // "No items" the test looks for. The front matter names no title; the titles expected
        // later are the headings.
        writeFile(vault.path(QStringLiteral("plan.md")), "---\ntype: task\nstatus: todo\ntags: [work, q1, a, b]\n---\n\n# Plan the week\n");
        writeFile(vault.path(QStringLiteral("report.md")), "---\ntype: task\nstatus: doing\n---\n\n# Write the report\n");
        writeFile(vault.path(QStringLiteral("call.md")), "---\ntype: task\nstatus: todo\n---\n\n# Call the bank\n");
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        // The plugins folder need not exist before openPage() writes into it.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A failed ASSERT leaves just this function and the caller carries on, which is why
        // openPage() asks HasFatalFailure() itself.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Returns null when a fatal failure was recorded on the way, so the caller has to check the
    // pointer before using it.
    PluginHostView* openPage()
    {
        makeShade(quietOptions());
        writeFile(services->noteStore().vaultURL().toLocalFile() + QStringLiteral("/plugins/acme-board.md"), everyKindPlugin);
        // Scanned after the write, so that the store knows acme.board by the time its tab is
        // opened.
        services->pluginStore().scan();
        openShadeAfterFirstIndex();
        if (HasFatalFailure())
            return nullptr;
        return openPluginTab<PluginHostView>(QStringLiteral("acme.board"), QStringLiteral("Acme Board"));
    }

    // Part of the screenshot names, so the runs for the two themes don't overwrite each other's
    // pictures.
    static QString themeName(Theme theme) { return theme == Theme::light ? QStringLiteral("light") : QStringLiteral("dark"); }

};

TEST_P(PluginComponentsOnX11, APluginLayoutIsDrawnInAShadeTabAndItsTableRowRunsTheAction)
{
    PluginHostView* host = openPage();
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->page()->findChild<PluginComponentView*>(), nullptr) << "the renderer draws the layout";
    QStringList texts;
    for (const QLabel* label : host->page()->findChildren<QLabel*>())
        if (label->isVisible())
            texts.append(label->text());
    // With three notes the heading's template gives "Acme Board: 3 tasks", and "several tasks" is
    // drawn because 3 > 1 meets the layout's condition.
    for (const char* expected : {"Acme Board: 3 tasks", "Plan the week", "Write the report", "No items", "several tasks",
                                 "View not yet implemented"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    controller->window().grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-components-x11-board-") + themeName(GetParam())));

    // The second tab's table: a click on a row runs the page's action on that note.
    auto* tabs = host->page()->findChild<PluginTabView*>();
    ASSERT_NE(tabs, nullptr);
    // The buttons count from 0, so this is "Table", the second of the three tabs.
    QTest::mouseClick(tabs->buttons()[1], Qt::LeftButton);
    MirelTest::settle();
    auto* table = host->page()->findChild<PluginTableView*>();
    ASSERT_NE(table, nullptr);
    controller->window().grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-components-x11-table-") + themeName(GetParam())));
    ASSERT_EQ(table->model()->rowCount(), 3);
    // The schema sorts by title, so "Call the bank" comes before "Plan the week" and "Write the
    // report", and row 0 is call.md.
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), QStringLiteral("Call the bank"));
    const int y = table->rowViewportPosition(0) + table->rowHeight(0) / 2;
    // The row's position is in viewport coordinates, so the click goes to the viewport and not to
    // the table. It lands near the right edge, away from the title text, to show that the row
    // reacts and not just its title.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(table->viewport()->width() - 4, y));
    QFile note(vault.path(QStringLiteral("call.md")));
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    EXPECT_TRUE(note.readAll().contains("status: done"));
    // The write makes the page query again and rebuild; the selected tab stays.
    const QWidget* before = host->page();
    // The old page's pointer is compared but not followed, since that page may be gone by then.
    EXPECT_TRUE(QTest::qWaitFor([&] { return host->page() != before; }, 5000));
    ASSERT_NE(host->page()->findChild<PluginTabView*>(), nullptr);
    EXPECT_EQ(host->page()->findChild<PluginTabView*>()->selectedTab(), 1);
}

INSTANTIATE_TEST_SUITE_P(Themes, PluginComponentsOnX11, ::testing::Values(Theme::light, Theme::dark));

} // namespace
