/*
 * Runs the plug-in page inside a real shade window and checks what a user sees and can click. The
 * fixture writes four notes into a temporary vault, and each test hands start() the text of one
 * plug-in file, which is scanned before the shade opens. The tests then open that plug-in's tab,
 * read the widgets of its result page, send a mouse click and compare the note store's selected
 * URL with the clicked note. One test covers the plain list, the other the columns made by
 * grouping.
 */
#include "MirelNotes/PluginHost/DefaultResultColumnModel.h"
#include "MirelNotes/PluginHost/DefaultResultColumns.h"
#include "MirelNotes/PluginHost/DefaultResultView.h"
#include "MirelNotes/PluginHost/PluginHostToolbar.h"
#include "MirelNotes/PluginHost/PluginHostView.h"
#include "MirelNotes/Ui/AppState.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Plugins/PluginHostModel.h"
#include "MirelNotesCore/Plugins/PluginStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include "Support/App/ShadeRig.h"
#include "Support/Settle.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"

#include <QImage>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QTest>

#include <chrono>

namespace {

// The running shade over a temporary vault of task notes, with a user
// plug-in file in the note store's plug-ins folder.
class PluginHostOnX11 : public ::testing::Test, protected ShadeRig<TempVault> {
protected:
    PluginHostOnX11()
    {
        makePrefs(QStringLiteral("plugin.host.x11."));
        writeFile(vault.path(QStringLiteral("plan.md")), "---\ntype: task\nstatus: todo\ntags: [work, q1]\n---\n\n# Plan the week\n");
        writeFile(vault.path(QStringLiteral("report.md")), "---\ntype: task\nstatus: doing\ndate: 2026-03-05\n---\n\n# Write the report\n");
        writeFile(vault.path(QStringLiteral("call.md")), "---\ntype: task\nstatus: todo\n---\n\n# Call the bank\n");
        writeFile(vault.path(QStringLiteral("idea.md")), "---\ntype: idea\n---\n\n# Not a task\n");
    }

    // Creates the parent folder first, since opening a file for writing does not create missing
    // folders. It must return void because ASSERT_TRUE leaves the function with a plain return.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The order matters: makeShade() provides the services, the plug-in file needs the store's
    // vault path, and scan() must run after the file is written to pick it up.
    void start(const QByteArray& pluginFile)
    {
        makeShade(quietOptions());
        writeFile(services->noteStore().vaultURL().toLocalFile() + QStringLiteral("/plugins/acme-tasks.md"), pluginFile);
        services->pluginStore().scan();
        ASSERT_NO_FATAL_FAILURE(openShadeAfterFirstIndex());
    }
};

// No layout and no group_by here, so the page falls back to a list. Sorting by title gives Call
// the bank, Plan the week, Write the report.
const QByteArray plainPlugin = "---\nplugin: acme.tasks\nname: Acme Tasks\nicon: checkmark.circle.fill\n"
                               "schema:\n  type: task\n  sort: title\n---\n";

TEST_F(PluginHostOnX11, AUserPluginWithoutALayoutListsItsNotesAndOpensOneOnAClick)
{
    start(plainPlugin);
    PluginHostView* host = openPluginTab<PluginHostView>(QStringLiteral("acme.tasks"), QStringLiteral("Acme Tasks"));
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(host->toolbar().countLabel().text(), QStringLiteral("3 items"));
    auto* page = qobject_cast<DefaultResultView*>(host->page());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->list(), nullptr);
    ASSERT_EQ(page->list()->count(), 3);
    EXPECT_EQ(page->list()->item(0)->text(), QStringLiteral("Call the bank"));
    controller->window().grab().save(MirelTest::screenshotPath(QStringLiteral("plugin-host-x11-list")));

    // Row 2 is the last by title, Write the report, hence report.md below. visualItemRect()
    // answers in viewport coordinates, so the click goes to the viewport and not to the list
    // widget.
    const QRect row = page->list()->visualItemRect(page->list()->item(2));
    QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, row.center());
    // The selection is read only after the events caused by the click have been handled.
    MirelTest::settle();
    EXPECT_EQ(services->noteStore().selectedURL(), std::optional(QUrl::fromLocalFile(vault.path(QStringLiteral("report.md")))));
}

TEST_F(PluginHostOnX11, AGroupedPluginShowsColumnsOfCards)
{
    // The same schema as the plain plug-in plus group_by, which turns the list into one column for
    // each status.
    start("---\nplugin: acme.tasks\nname: Acme Tasks\nicon: rectangle.3.group.fill\n"
          "schema:\n  type: task\n  sort: title\n  group_by: status\n---\n");
    PluginHostView* host = openPluginTab<PluginHostView>(QStringLiteral("acme.tasks"), QStringLiteral("Acme Tasks"));
    ASSERT_NE(host, nullptr);
    QStringList headings;
    // findChildren() searches the whole subtree, so only labels sitting directly in a column
    // widget are taken as headings.
    for (QLabel* label : host->page()->findChildren<QLabel*>())
        if (label->parentWidget()->objectName() == QStringLiteral("defaultResultColumn"))
            headings.append(label->text());
    EXPECT_EQ(headings, (QStringList{QStringLiteral("Todo"), QStringLiteral("Doing")}));
    auto* page = qobject_cast<DefaultResultView*>(host->page());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->columns(), nullptr);
    const QList<QListView*> lists = page->columns()->cardLists();
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[0]->model()->rowCount() + lists[1]->model()->rowCount(), 3);
    const QImage shot = controller->window().grab().toImage();
    shot.save(MirelTest::screenshotPath(QStringLiteral("plugin-host-x11-grouped")));
    // Beside the last column the page shows its own dark ground, not a light fill.
    const QPoint beside = page->mapTo(&controller->window(), QPoint(page->width() - 12, page->height() / 2));
    const QPoint header = host->mapTo(&controller->window(), QPoint(host->width() / 2, 4));
    // The points are in logical pixels but the image is in device pixels, so both are scaled: at a
    // ratio of 2, a y of 4 reads row 8. Lightness runs from 0 to 255, and a gap under 24 counts as
    // the same ground.
    EXPECT_LT(qAbs(shot.pixelColor(beside * shot.devicePixelRatio()).lightness()
                   - shot.pixelColor(header * shot.devicePixelRatio()).lightness()),
              24)
        << "beside the columns " << qPrintable(shot.pixelColor(beside).name()) << ", the page's header "
        << qPrintable(shot.pixelColor(header).name());
    const QModelIndex first = lists[0]->model()->index(0, 0);
    QTest::mouseClick(lists[0]->viewport(), Qt::LeftButton, {}, lists[0]->visualRect(first).center());
    MirelTest::settle();
    // The expected URL comes from the clicked card itself, so the check does not depend on the
    // order of cards within the column.
    EXPECT_EQ(services->noteStore().selectedURL(),
              std::optional(first.data(DefaultResultColumnModel::urlRole).toUrl()));
}

} // namespace
