// The caret pop-ups on a real X server with a window manager: typed keys
// reach the editor while a panel is open, panels stack above the
// stays-on-top shade, and a hidden editor takes its panel with it.
#include "../EditorOnScreenFixture.h"

#include "MirelNotes/Editor/CaretPopups/CalloutTypePanel.h"
#include "MirelNotes/Editor/CaretPopups/EmojiPickerPanel.h"
#include "MirelNotes/Editor/CaretPopups/SlashCommandPanel.h"

#include <QListView>
#include <QScrollBar>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

using CaretPopups::PopupList;

// Tests send keys through the X server with typeOnServer and keyOnServer, so their effect arrives
// later. Wait with eventually or waitForText before reading state with a plain EXPECT.
class CaretPopupsOnX11 : public EditorOnScreen {
protected:
    // isActiveWindow() can also be true while a related tool window is the active one, depending
    // on the style, so the comparison with activeWindow() pins the activation to this very window.
    bool editorHasKeyboard() const
    {
        return QApplication::focusWidget() == &view() && window->isActiveWindow()
            && QApplication::activeWindow() == window.get();
    }

    // Keeps the order of the commands, so comparing two results checks which commands are listed
    // and in what order, but none of their other fields.
    QStringList names(const QList<SlashCommand>& commands) const
    {
        QStringList result;
        for (const SlashCommand& command : commands)
            result.append(command.name);
        return result;
    }

    // Screenshot area: the window plus 10 px left and above, 60 right and 240 below for a panel
    // hanging under it. A 640 x 400 window at (200, 330) gives 710 x 650 at (190, 320).
    QRect area() const { return window->geometry().adjusted(-10, -10, 60, 240); }
};

TEST_F(CaretPopupsOnX11, SlashOnAnEmptyLineOpensTheListWhileTheEditorKeepsTheKeyboard)
{
    if (!serverReady())
        return;
    showEditor(QString());
    SlashCommandPanel& panel = popups().slashPanel();

    typeOnServer(QStringLiteral("/"));
    ASSERT_TRUE(eventually([&] { return panel.isVisible(); }));
    EXPECT_TRUE(popups().openLists().slash);
    EXPECT_EQ(panel.commandModel().commands().size(), SlashCommand::allCommands().size());
    EXPECT_TRUE(editorHasKeyboard());
    EXPECT_FALSE(panel.isActiveWindow());

    // The panel opens 4 below the caret's line, its left edge at the caret.
    const QRect caret(view().viewport()->mapToGlobal(view().cursorRect().topLeft()), view().cursorRect().size());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A caret with top 100
    // and height 20 has bottom 119, so the panel starts at 124.
    EXPECT_EQ(panel.geometry().top(), caret.bottom() + 1 + 4);
    EXPECT_EQ(panel.geometry().left(), caret.left());

    typeOnServer(QStringLiteral("ta"));
    ASSERT_TRUE(waitForText(QStringLiteral("/ta")));
    // The model is read without a further wait, so the list has to be filtered by the time the new
    // text can be seen.
    EXPECT_EQ(names(panel.commandModel().commands()), names(SlashCommands::filter(QStringLiteral("ta"))));
    // Guards the comparison above, which would also hold if filter() returned the full list.
    EXPECT_LT(panel.commandModel().commands().size(), SlashCommand::allCommands().size());
    EXPECT_TRUE(editorHasKeyboard());
}

TEST_F(CaretPopupsOnX11, ArrowsMoveTheHighlightAndReturnCommitsItAsOneUndoStep)
{
    if (!serverReady())
        return;
    showEditor(QStringLiteral("intro\n"));
    // "intro\n" is six characters long, so 6 is the start of the empty second line, where a typed
    // slash opens the list.
    caret(6);
    // A fixed clock, so a command that inserts the date or time expands to the same text in the
    // editor and in the expected string below.
    popups().now = [] { return QDateTime(QDate(2024, 3, 9), QTime(14, 5)); };
    typeOnServer(QStringLiteral("/ta"));
    SlashCommandPanel& panel = popups().slashPanel();
    ASSERT_TRUE(eventually([&] { return panel.isVisible() && view().text() == QStringLiteral("intro\n/ta"); }))
        << view().text().toStdString() << " visible " << panel.isVisible();
    const QList<SlashCommand> shown = panel.commandModel().commands();
    // The row before the last is committed below, which takes at least two rows.
    ASSERT_GE(shown.size(), 2);

    keyOnServer(QStringLiteral("Up"));
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == &view(); }));
    EXPECT_EQ(panel.model().selectedIndex(), 0); // stays on the first
    // Two presses more than there are rows. With 5 rows that is 7 presses: four reach index 4 and
    // the other three must leave it there.
    for (qsizetype i = 0; i < shown.size() + 2; ++i)
        keyOnServer(QStringLiteral("Down"));
    ASSERT_TRUE(eventually([&] { return panel.model().selectedIndex() == shown.size() - 1; })); // stops at the last
    keyOnServer(QStringLiteral("Up"));
    ASSERT_TRUE(eventually([&] { return panel.model().selectedIndex() == shown.size() - 2; }));
    EXPECT_EQ(view().text(), QStringLiteral("intro\n/ta")); // the arrows moved no caret
    saveScreenshot(QStringLiteral("caret-popups-slash-highlight"), area());

    // The single Up after the last row left the highlight here, so Return must commit this command
    // and not the first match.
    const SlashCommand chosen = shown.at(shown.size() - 2);
    keyOnServer(QStringLiteral("Return"));
    // The expansion replaces the whole query, slash included, and leaves the line before it alone.
    const QString expected = QStringLiteral("intro\n") + chosen.expand(popups().now());
    ASSERT_TRUE(waitForText(expected)) << view().text().toStdString();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(popups().openLists().slash);
    EXPECT_FALSE(view().text().contains(u'/'));

    // One undo has to bring back the typed query. If removing "/ta" and inserting the expansion
    // were separate steps, the text would stop halfway.
    view().undo();
    EXPECT_EQ(view().text(), QStringLiteral("intro\n/ta"));
}

TEST_F(CaretPopupsOnX11, EscapeClosesTheListAndLeavesTheSlash)
{
    if (!serverReady())
        return;
    showEditor(QString());
    typeOnServer(QStringLiteral("/"));
    ASSERT_TRUE(eventually([&] { return popups().slashPanel().isVisible(); }));
    keyOnServer(QStringLiteral("Escape"));
    ASSERT_TRUE(eventually([&] { return !popups().slashPanel().isVisible(); }));
    EXPECT_FALSE(popups().openLists().slash);
    // Escape dismisses the panel without touching the text, so a slash that was meant literally
    // stays in the note.
    EXPECT_EQ(view().text(), QStringLiteral("/"));
    EXPECT_TRUE(editorHasKeyboard());
}

TEST_F(CaretPopupsOnX11, AQueryThatMatchesNothingClosesTheList)
{
    if (!serverReady())
        return;
    showEditor(QString());
    typeOnServer(QStringLiteral("/h"));
    // The list must be seen open first, otherwise the closed checks below would also pass for a
    // list that never opened.
    ASSERT_TRUE(eventually([&] { return popups().slashPanel().isVisible() && view().text() == QStringLiteral("/h"); }));
    typeOnServer(QStringLiteral("zzq"));
    ASSERT_TRUE(waitForText(QStringLiteral("/hzzq")));
    EXPECT_FALSE(popups().slashPanel().isVisible());
    EXPECT_FALSE(popups().openLists().slash);
    // Return now types a line break again.
    keyOnServer(QStringLiteral("Return"));
    EXPECT_TRUE(waitForText(QStringLiteral("/hzzq\n")));
}

TEST_F(CaretPopupsOnX11, TheCalloutCommandHandsOverToTheCalloutTypeList)
{
    if (!serverReady())
        return;
    showEditor(QString(), {}, QRect(200, 330, 640, 400)); // room above the first line
    typeOnServer(QStringLiteral("/callout"));
    ASSERT_TRUE(eventually([&] { return view().text() == QStringLiteral("/callout") && popups().slashPanel().isVisible(); }));
    keyOnServer(QStringLiteral("Return"));
    CalloutTypePanel& types = popups().calloutTypePanel();
    ASSERT_TRUE(eventually([&] { return types.isVisible(); }));
    // Return replaces the query with a callout header whose type is still empty, plus a quoted
    // body line.
    EXPECT_EQ(view().text(), QStringLiteral("> [!]\n> "));
    // Position 4 lies between "> [!" and "]", where typed letters become the type.
    EXPECT_EQ(view().selection(), TextSelection::caret(4));
    EXPECT_FALSE(popups().slashPanel().isVisible());
    // Compares the whole struct, so a slash list still marked as open beside the type list fails
    // here.
    EXPECT_EQ(popups().openLists(), (CaretPopups::OpenLists{false, false, true}));
    EXPECT_EQ(types.typeModel().types(), CalloutType::all());
    // The type list opens above the line.
    const QRect caret(view().viewport()->mapToGlobal(view().cursorRect().topLeft()), view().cursorRect().size());
    // Mirror image of the gap below a line: with the caret's top at 350 the panel's last row is
    // 345, and rows 346 to 349 stay free.
    EXPECT_EQ(types.geometry().bottom() + 1, caret.top() - 4);
    saveScreenshot(QStringLiteral("caret-popups-callout-types"), area().adjusted(0, -240, 0, 0));

    // No letters were typed and no arrow was pressed, so Tab commits the type highlighted on
    // opening.
    keyOnServer(QStringLiteral("Tab"));
    ASSERT_TRUE(waitForText(QStringLiteral("> [!NOTE] \n> ")));
    // "> [!NOTE] " has ten characters: the caret lands behind the added space, still on the header
    // line.
    EXPECT_EQ(view().selection(), TextSelection::caret(10));
    EXPECT_FALSE(types.isVisible());
}

TEST_F(CaretPopupsOnX11, TheCalloutListFollowsTheTypeInsideTheHeaderAndTabCommits)
{
    if (!serverReady())
        return;
    showEditor(QStringLiteral("> [!] rest"));
    caret(4);
    typeOnServer(QStringLiteral("wa"));
    CalloutTypePanel& types = popups().calloutTypePanel();
    ASSERT_TRUE(eventually([&] { return types.isVisible() && view().text() == QStringLiteral("> [!wa] rest"); }));
    EXPECT_EQ(types.typeModel().types(), CalloutType::filter(QStringLiteral("wa")));
    keyOnServer(QStringLiteral("Tab"));
    // The commit adds its own space after the bracket and keeps the one before "rest", hence two.
    // The caret, at 13, sits between them.
    ASSERT_TRUE(waitForText(QStringLiteral("> [!WARNING]  rest")));
    EXPECT_EQ(view().selection(), TextSelection::caret(13));
}

TEST_F(CaretPopupsOnX11, AColonWithTwoShortcodeCharactersOpensTheEmojiList)
{
    if (!serverReady())
        return;
    showEditor(QString());
    EmojiPickerPanel& panel = popups().emojiPanel();
    typeOnServer(QStringLiteral("note :s"));
    // Waiting for the text shows that the keys have arrived. Without it the check that the panel
    // is closed could run before the editor saw the colon.
    ASSERT_TRUE(waitForText(QStringLiteral("note :s")));
    EXPECT_FALSE(panel.isVisible());
    typeOnServer(QStringLiteral("m"));
    ASSERT_TRUE(eventually([&] { return panel.isVisible(); }));
    // The list opened by typing holds at most the first six matches.
    const QList<EmojiData::Match> expected = EmojiData::search(QStringLiteral("sm")).mid(0, 6);
    EXPECT_EQ(panel.emojiModel().results(), expected);
    EXPECT_TRUE(editorHasKeyboard());
    keyOnServer(QStringLiteral("Down"));
    ASSERT_TRUE(eventually([&] { return panel.model().selectedIndex() == 1; }));
    saveScreenshot(QStringLiteral("caret-popups-emoji"), area());

    keyOnServer(QStringLiteral("Return"));
    // What goes into the note is the shortcode between colons and a space, not the emoji
    // character. Index 1 is the row reached by one Down.
    const QString inserted = u':' + expected.at(1).shortcode + QStringLiteral(": ");
    ASSERT_TRUE(waitForText(QStringLiteral("note ") + inserted));
    EXPECT_EQ(view().selection(), TextSelection::caret(view().text().size()));
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(CaretPopupsOnX11, TheShortcutOpensTheWholeListMidLine)
{
    if (!serverReady())
        return;
    showEditor(QStringLiteral("abcdef"));
    caret(3);
    keyOnServer(QStringLiteral("ctrl+period"));
    SlashCommandPanel& panel = popups().slashPanel();
    ASSERT_TRUE(eventually([&] { return panel.isVisible(); }));
    // The shortcut inserts the slash itself, in the middle of a word, and puts the caret behind
    // it.
    EXPECT_EQ(view().text(), QStringLiteral("abc/def"));
    EXPECT_EQ(view().selection(), TextSelection::caret(4));
    EXPECT_EQ(panel.commandModel().commands().size(), SlashCommand::allCommands().size());
    EXPECT_TRUE(editorHasKeyboard());

    typeOnServer(QStringLiteral("h1"));
    ASSERT_TRUE(waitForText(QStringLiteral("abc/h1def")));
    EXPECT_TRUE(panel.isVisible());
    // The query runs from the slash to the caret: it is "h1", not "h1def", although no space
    // separates them.
    EXPECT_EQ(names(panel.commandModel().commands()), names(SlashCommands::filter(QStringLiteral("h1"))));
    keyOnServer(QStringLiteral("Escape"));
    ASSERT_TRUE(eventually([&] { return !panel.isVisible(); }));
    EXPECT_EQ(view().text(), QStringLiteral("abc/h1def"));
}

TEST_F(CaretPopupsOnX11, TheEmojiCommandOpensTheWholeTableAndInsertsAtTheCaret)
{
    if (!serverReady())
        return;
    showEditor(QStringLiteral("Done "));
    caret(5);
    // After text a typed "/" opens nothing: the shortcut brings the list.
    keyOnServer(QStringLiteral("ctrl+period"));
    ASSERT_TRUE(eventually([&] { return popups().slashPanel().isVisible(); }));
    typeOnServer(QStringLiteral("emoji"));
    ASSERT_TRUE(waitForText(QStringLiteral("Done /emoji")));
    keyOnServer(QStringLiteral("Return"));
    EmojiPickerPanel& panel = popups().emojiPanel();
    ASSERT_TRUE(eventually([&] { return panel.isVisible(); }));
    // The command's own text is gone before the picker opens, and no colon takes its place until
    // an emoji is chosen.
    EXPECT_EQ(view().text(), QStringLiteral("Done "));
    // Opened by the command, the picker is not cut to six rows as it is after a typed colon.
    EXPECT_EQ(panel.emojiModel().results().size(), EmojiData::table().size());
    EXPECT_TRUE(editorHasKeyboard());
    // Twelve steps from index 0 reach the thirteenth row, far enough down that the view has to
    // scroll to show it.
    for (int i = 0; i < 12; ++i)
        keyOnServer(QStringLiteral("Down"));
    ASSERT_TRUE(eventually([&] { return panel.model().selectedIndex() == 12; }));
    EXPECT_GT(panel.listView().verticalScrollBar()->value(), 0); // this list scrolls
    saveScreenshot(QStringLiteral("caret-popups-emoji-whole-table"), area());
    // Taken before Return, so the expected text does not depend on what the model holds once the
    // panel has closed.
    const QString shortcode = panel.emojiModel().results().at(12).shortcode;
    keyOnServer(QStringLiteral("Return"));
    ASSERT_TRUE(waitForText(QStringLiteral("Done :") + shortcode + QStringLiteral(": ")));
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(CaretPopupsOnX11, AClickOnARowCommitsItAndTheEditorKeepsTheKeyboard)
{
    if (!serverReady())
        return;
    showEditor(QString());
    typeOnServer(QStringLiteral("/h"));
    SlashCommandPanel& panel = popups().slashPanel();
    ASSERT_TRUE(eventually([&] { return panel.isVisible() && view().text() == QStringLiteral("/h"); }));
    const QList<SlashCommand> shown = panel.commandModel().commands();
    const int row = int(shown.indexOf(SlashCommand::heading2()));
    // indexOf() gives -1 for a missing command. That would make an invalid index with an empty
    // rectangle, and the click would land somewhere unrelated.
    ASSERT_GE(row, 0);
    QListView& list = panel.listView();
    // visualRect() is in viewport coordinates, while the pointer is moved in screen coordinates.
    const QPoint target = list.viewport()->mapToGlobal(list.visualRect(list.model()->index(row, 0)).center());
    ASSERT_TRUE(server().xdotool({QStringLiteral("mousemove"), QString::number(target.x()), QString::number(target.y()),
                                  QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(waitForText(QStringLiteral("## ")));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(popups().openLists().slash);
    EXPECT_TRUE(editorHasKeyboard());
}

TEST_F(CaretPopupsOnX11, AnOpenPanelStaysAboveTheStaysOnTopShade)
{
    if (!serverReady())
        return;
    // Stacking and activation are the window manager's work on X11, so it runs before the editor's
    // window is shown.
    startWindowManager();
    showEditor(QStringLiteral("line one\n"));
    caret(9);
    typeOnServer(QStringLiteral("/"));
    SlashCommandPanel& panel = popups().slashPanel();
    ASSERT_TRUE(eventually([&] { return panel.isVisible(); }));
    // The shade comes forward again (a click on it), over the panel's place.
    window->raise();
    window->activateWindow();
    const QPoint probe(panel.geometry().center().x(), panel.geometry().top() + 3); // the panel's top margin
    // The point must lie over the shade too, otherwise its colour would say nothing about which of
    // the two windows is in front.
    ASSERT_TRUE(window->geometry().contains(probe));
    // Reads the pixel from the screen because isVisible() stays true for a covered panel. The
    // colour expected is the panel's background.
    ASSERT_TRUE(eventually([&] { return screenImage().pixelColor(probe) == QColor(38, 38, 42); }))
        << screenImage().pixelColor(probe).name().toStdString();
    saveScreenshot(QStringLiteral("caret-popups-slash-over-shade"), area());
}

TEST_F(CaretPopupsOnX11, HidingOrDestroyingTheEditorClosesItsList)
{
    if (!serverReady())
        return;
    showEditor(QString());
    typeOnServer(QStringLiteral("/"));
    ASSERT_TRUE(eventually([&] { return popups().slashPanel().isVisible(); }));
    window->hide(); // the shade closes
    // No wait here: the list has to close within the hide() call itself.
    EXPECT_FALSE(popups().slashPanel().isVisible());
    EXPECT_FALSE(popups().openLists().any());

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), patienceMs));
    EXPECT_FALSE(popups().slashPanel().isVisible()); // it does not come back on its own
    view().setFocus();
    // These keys go straight to the widget, not through the server. Return starts a new line after
    // the slash left in the text, and ":sm" then opens the emoji list there.
    QTest::keyClick(&view(), Qt::Key_Return);
    QTest::keyClicks(&view(), QStringLiteral(":sm"));
    ASSERT_TRUE(eventually([&] { return popups().emojiPanel().isVisible(); }));
    // QPointer turns null when its object is destroyed, so it can tell a deleted panel from a
    // hidden one. It is taken now because popups() must not be used once the window is gone.
    QPointer<QWidget> panel(&popups().emojiPanel());
    window.reset(); // a sticky note closed for good
    EXPECT_TRUE(panel.isNull());
}

TEST_F(CaretPopupsOnX11, ACaretOnASecondMonitorKeepsThePanelThere)
{
    if (!serverReady())
        return;
    // Two monitors side by side on the server's one screen; the editor on the
    // right one, its caret near that monitor's right edge.
    const QList<QRectF> monitors{QRectF(0, 0, 640, 800), QRectF(640, 0, 640, 800)};
    showEditor(QString(), {}, QRect(900, 200, 370, 300));
    // Set before the slash is typed, since the panel is placed when it opens.
    popups().slashPanel().screens = [monitors] { return monitors; };
    typeOnServer(QStringLiteral("/"));
    SlashCommandPanel& panel = popups().slashPanel();
    ASSERT_TRUE(eventually([&] { return panel.isVisible(); }));
    EXPECT_GE(panel.geometry().left(), 640);
    // The panel reaches 280 px right of the caret unless the monitor ends first: a caret at x 920
    // gives 1200, and from x 1000 on the edge stays at 1280.
    EXPECT_EQ(panel.geometry().right() + 1, std::min(1280, view().viewport()->mapToGlobal(view().cursorRect().topLeft()).x() + 280));
}

} // namespace
