/*
 * Walks through the board pages of the running program in a single test, from the sidebar to a new
 * sample board, its detail panel, its source text and back to the list. Each stage starts from the
 * state the one before left, so their order matters. A real click is followed by a wait for its
 * effect, and widgets that a click brings up are looked up after that wait. The vault starts with
 * one plain note, so the browser first shows its empty page and later lists just the board made
 * here.
 */
#include "MirelNotes/BuiltinPages/BoardFile/BoardSourceEditor.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileCard.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileColumn.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileDetailPanel.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileBrowser.h"
#include "MirelNotes/PluginHost/PluginSidebarRow.h"
#include "MirelNotes/PluginHost/PluginSidebarSection.h"
#include "MirelNotes/Sidebar/SidebarTabButton.h"
#include "MirelNotes/Sidebar/SidebarView.h"
#include "MirelNotes/Ui/AppState.h"

#include "MirelNotesCore/Database/BoardDocument.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include "Support/App/ShadeRig.h"
#include "Support/Settle.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <chrono>

namespace {

// The running shade over a vault without boards, on a real X server.
class BoardBrowserOnX11 : public XvfbAppTest, protected ShadeRig<TempVault> {
protected:
    void SetUp() override
    {
        XvfbAppTest::SetUp();
        if (!serverReady())
            return;
        // Preferences and note come before the shade is made, so that its first index already
        // finds the note in the vault.
        makePrefs(QStringLiteral("board.browser.x11."));
        QFile note(vault.path(QStringLiteral("plain.md")));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("# Plain\n");
        note.close();
        makeShade(quietOptions());
        // A fatal failure inside a called function ends only that function; the macro makes it end
        // SetUp as well.
        ASSERT_NO_FATAL_FAILURE(openShadeAfterFirstIndex());
    }

    // A negative x, as in the default, stands for the widget's centre. The pause between move and
    // click lets the program handle the pointer's arrival first. The result tells about the sent
    // input only, so callers wait for the effect themselves.
    bool click(QWidget* widget, QPoint at = QPoint(-1, -1)) const
    {
        if (at.x() < 0)
            at = widget->rect().center();
        const QPoint global = widget->mapToGlobal(at);
        return server().xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                                 QStringLiteral("sleep"), QStringLiteral("0.15"), QStringLiteral("click"), QStringLiteral("1")});
    }
    void shot(const QString& name) const
    {
        // Pending layout and painting are let through first, so the picture shows the state just
        // reached.
        MirelTest::settle();
        controller->window().grab().save(MirelTest::screenshotPath(name));
    }
};

TEST_F(BoardBrowserOnX11, SampleBoardPanelSourceModeAndBackToTheList)
{
    // The sidebar's plug-ins tab, then its "Board" row, with the real pointer.
    auto* sidebar = controller->window().findChild<SidebarView*>();
    ASSERT_NE(sidebar, nullptr);
    for (SidebarTabButton* button : sidebar->tabButtons()) {
        if (button->tab() == SidebarTab::plugins) {
            ASSERT_TRUE(click(button));
        }
    }
    ASSERT_TRUE(waitUntil([this] { return appState.sidebarTab() == SidebarTab::plugins; }));
    MirelTest::settle();
    // Looked up after the tab has changed and settled, since the rows are clicked at their place
    // on the screen.
    auto* section = sidebar->findChild<PluginSidebarSection*>();
    ASSERT_NE(section, nullptr);
    PluginSidebarRow* boardRow = nullptr;
    for (PluginSidebarRow* row : section->rows()) {
        // The row is picked by plug-in id, so the test does not depend on the text it shows.
        if (row->plugin().id == QLatin1String("builtin.obsidian-kanban"))
            boardRow = row;
    }
    ASSERT_NE(boardRow, nullptr);
    ASSERT_TRUE(click(boardRow));
    ASSERT_TRUE(waitUntil([this] { return controller->window().findChild<BoardFileBrowser*>() != nullptr; }));
    MirelTest::settle();
    auto* browser = controller->window().findChild<BoardFileBrowser*>();
    ASSERT_NE(browser, nullptr) << "the board browser is installed in the plug-in host";
    auto* create = browser->findChild<QPushButton*>(QStringLiteral("createSampleBoard"));
    // A hidden button can be found as well, but a click at its place would miss it, hence the wait
    // for it to be visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return create->isVisible(); }, 5000));
    shot(QStringLiteral("board-browser-x11-empty"));

    ASSERT_TRUE(click(create));
    // The browser has an editor only while a board is open, so a non-null one means that the
    // sample was made and opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->editor() != nullptr; }, 5000));
    BoardFileView* editor = browser->editor();
    ASSERT_EQ(editor->columns().size(), 3);
    QFile sample(vault.path(QStringLiteral("Board.md")));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    // The new file must hold the sample text byte for byte: opening it in the editor may not
    // rewrite it.
    EXPECT_EQ(sample.readAll(), BoardFileBrowser::sampleBoardText().toUtf8());

    // The pointer over a card shows its detail button; a click opens the panel.
    BoardFileCard* card = editor->columns().at(0)->cardView(editor->document().board()->columns.at(0).cards.at(0).id);
    // Clicked at half the width and 10 pixels below the top edge. The pointer then rests over the
    // card, which brings up the detail button waited for next.
    ASSERT_TRUE(click(card, QPoint(card->width() / 2, 10)));
    auto* detail = card->findChild<QToolButton*>(QStringLiteral("cardDetailButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail->isVisible(); }, 3000));
    ASSERT_TRUE(click(detail));
    // The panel may not exist yet, so the pointer is tested before its visibility on every poll.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->detailPanel() != nullptr && editor->detailPanel()->isVisible(); }, 3000));
    EXPECT_NE(qobject_cast<BoardFileDetailPanel*>(editor->detailPanel()), nullptr);
    shot(QStringLiteral("board-browser-x11-editor-panel"));

    ASSERT_TRUE(click(editor->findChild<QToolButton*>(QStringLiteral("boardModeButton"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isSourceMode(); }, 3000));
    // Source mode has to be on before its editor is looked up.
    auto* source = editor->findChild<BoardSourceEditor*>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->editor() != nullptr, true);
    shot(QStringLiteral("board-browser-x11-source"));
    // Source mode is left first, so that the back button is pressed from the board itself.
    ASSERT_TRUE(click(source->findChild<QPushButton*>(QStringLiteral("boardSourceDone"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isSourceMode(); }, 3000));

    ASSERT_TRUE(click(browser->findChild<QToolButton*>(QStringLiteral("boardsBackButton"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->editor() == nullptr; }, 3000));
    // Board.md alone is listed: plain.md lies in the same vault but is no board.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->listed().size() == 1; }, 5000));
    shot(QStringLiteral("board-browser-x11-list"));
}

} // namespace
