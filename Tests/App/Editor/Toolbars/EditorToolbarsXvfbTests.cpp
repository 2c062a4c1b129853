// The editor's floating toolbars as a user meets them on a real X server:
// where they appear, what their buttons do to the note, the drag strip, and
// how they follow scrolling and selection changes.
#include "../EditorOnScreenFixture.h"

#include "MirelNotes/Editor/Toolbars/EditorToolbars.h"
#include "MirelNotes/Editor/Toolbars/SelectionToolbarView.h"
#include "MirelNotes/Editor/Toolbars/TableToolbarView.h"
#include "MirelNotes/Editor/Toolbars/ToolbarContainerView.h"
#include "MirelNotes/Platform/KeyNames.h"
#include "MirelNotesCore/Editing/CodeBlockToggling.h"
#include "MirelNotesCore/Editing/TableCommands.h"
#include "MirelNotesCore/Editing/TableFormatter.h"
#include "MirelNotesCore/Settings/KeyBinding.h"

#include <QCursor>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The first pipe is the header's start, where the table toolbar is anchored, and each digit occurs
// once, so a test can find a cell by its digit as long as the text around the table has none.
const QString table = QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |");

// Adds access to the two toolbars and ways to press their buttons to the on-screen editor.
// Positions are worked out in the view's coordinates, which are also those of the toolbars'
// geometry, so the two can be compared directly.
class EditorToolbarsOnX11 : public EditorOnScreen {
protected:
    EditorToolbars& toolbars() const { return view().toolbars(); }
    ToolbarContainerView* selectionBar() const { return toolbars().selectionToolbarContainer(); }
    ToolbarContainerView* tableBar() const { return toolbars().tableToolbarContainer(); }
    // A null container counts as hidden, so a test can ask about a toolbar without checking first
    // that it exists.
    static bool shown(const ToolbarContainerView* container) { return container && container->isVisible(); }

    // Matches the start of the tooltip because some end in a chord, as in "Bold (Ctrl+B)". The
    // first match wins, so the text must be long enough to tell buttons apart: "Add row" would
    // find "Add row above". Without a match the test is marked failed but goes on, so callers must
    // check for null.
    static QToolButton* button(const ToolbarContainerView& container, const QString& tooltipStart)
    {
        for (QToolButton* candidate : container.findChildren<QToolButton*>()) {
            if (candidate->toolTip().startsWith(tooltipStart))
                return candidate;
        }
        ADD_FAILURE() << "no button " << tooltipStart.toStdString();
        return nullptr;
    }

    // The caret rectangle at a position, in the text edit's coordinates.
    QRect localCaretRect(qsizetype position) const
    {
        QTextCursor cursor(view().document());
        cursor.setPosition(int(position));
        const QRect rect = view().cursorRect(cursor);
        // cursorRect counts from the viewport's corner, while the toolbars are placed in the view
        // around it; without this shift the comparisons would be off by the viewport's margins.
        return rect.translated(view().viewport()->geometry().topLeft());
    }

    // Sends real pointer input through the X server. It reaches the editor only once events are
    // processed, so callers must wait for the selection with eventually().
    void doubleClickAt(qsizetype position)
    {
        const QRect caret = localCaretRect(position);
        // Four pixels right of the caret's centre puts the pointer on the character after the
        // position instead of on the border between two.
        const QPoint point = view().mapToGlobal(caret.center() + QPoint(4, 0));
        ASSERT_TRUE(server().xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                                      QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                      QStringLiteral("1")}));
    }

    // Delivers the click straight to the button within this process, so its effect can be checked
    // on the next line without waiting. A failed assertion here leaves only this helper, not the
    // test that called it.
    void clickButton(const ToolbarContainerView& container, const QString& tooltipStart)
    {
        QToolButton* target = button(container, tooltipStart);
        ASSERT_TRUE(target);
        QTest::mouseClick(target, Qt::LeftButton);
    }

    // A margin of ten pixels around the window, so a screenshot also shows its edges.
    QRect area() const { return window->geometry().adjusted(-10, -10, 10, 10); }
};

TEST_F(EditorToolbarsOnX11, SelectingAWordShowsTheSelectionToolbarAboveItsFirstCharacter)
{
    // Each test here leaves early when no server is ready, before an editor is shown.
    if (!serverReady())
        return;
    showEditor(QStringLiteral("# Notes\n\nalpha beta gamma\n"));
    doubleClickAt(17); // in the middle of "beta"
    // "# Notes" and two newlines fill 0 to 8, so "alpha" starts at 9 and "beta" at 15, four
    // characters long.
    ASSERT_TRUE(eventually([&] { return view().selection() == TextSelection{15, 4}; }))
        << view().selection().position << "+" << view().selection().length;
    ASSERT_TRUE(eventually([&] { return shown(selectionBar()); }));
    const QRect caret = localCaretRect(15);
    // The toolbar is 36 high and keeps a gap of 4, so its top lies 40 above the top of the first
    // selected character.
    EXPECT_EQ(selectionBar()->geometry().top(), caret.top() - 36 - 4);
    EXPECT_EQ(selectionBar()->geometry().left(), caret.left());
    EXPECT_EQ(selectionBar()->height(), 36);
    EXPECT_EQ(selectionBar()->width(), selectionBar()->contentView()->sizeHint().width());
    EXPECT_EQ(selectionBar()->parentWidget(), &view()); // over the text, not inside its scrolling viewport
    EXPECT_FALSE(shown(tableBar()));
    // Showing the toolbar must not take the keyboard from the text.
    EXPECT_EQ(QApplication::focusWidget(), &view());
    saveScreenshot(QStringLiteral("editor-selection-toolbar"), area());
}

TEST_F(EditorToolbarsOnX11, EachSelectionButtonRunsItsCommandAsOneUndoStep)
{
    if (!serverReady())
        return;
    // "two" starts at 11: five letters, two newlines, "one" and a space come before it. The inline
    // commands wrap just these three characters, while the list commands put their marker at the
    // start of the line.
    const QString start = QStringLiteral("intro\n\none two\n");
    const TextSelection two{11, 3};
    const struct {
        const char* tooltip;
        QString expected;
    } cases[] = {
        {"Bold", QStringLiteral("intro\n\none **two**\n")},
        {"Italic", QStringLiteral("intro\n\none _two_\n")},
        {"Inline code", QStringLiteral("intro\n\none `two`\n")},
        {"Code fence", CodeBlockToggling::toggleCodeBlock(start, two).applied(start)},
        {"Strikethrough", QStringLiteral("intro\n\none ~~two~~\n")},
        {"Highlight", QStringLiteral("intro\n\none ==two==\n")},
        {"Numbered list", QStringLiteral("intro\n\n1. one two\n")},
        {"Bullet list", QStringLiteral("intro\n\n- one two\n")},
        {"Link", QStringLiteral("intro\n\none [two]()\n")},
    };
    showEditor(start);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tooltip);
        // Going to a caret first makes the next call a real change of selection, whatever
        // selection the previous round's undo left behind.
        view().setSelection(TextSelection::caret(0));
        view().setSelection(two);
        ASSERT_TRUE(eventually([&] { return shown(selectionBar()); }));
        clickButton(*selectionBar(), QString::fromLatin1(c.tooltip));
        EXPECT_EQ(view().text(), c.expected);
        EXPECT_EQ(QApplication::focusWidget(), &view());
        // A single undo has to bring back the starting text, which proves the command was one step
        // and gives the next case the same note to work on.
        view().undo();
        EXPECT_EQ(view().text(), start);
    }
}

TEST_F(EditorToolbarsOnX11, BoldTwiceWrapsTwiceAndLinkLeavesTheCaretInTheParentheses)
{
    if (!serverReady())
        return;
    showEditor(QStringLiteral("one two\n"));
    view().setSelection({4, 3});
    ASSERT_TRUE(eventually([&] { return shown(selectionBar()); }));
    clickButton(*selectionBar(), QStringLiteral("Bold"));
    ASSERT_TRUE(shown(selectionBar()));
    // The first click leaves "two" selected between its markers, so the second wraps the same word
    // again: the selection goes from 4 to 6 to 8, two asterisks each time.
    clickButton(*selectionBar(), QStringLiteral("Bold"));
    EXPECT_EQ(view().text(), QStringLiteral("one ****two****\n"));
    EXPECT_EQ(view().selection(), (TextSelection{8, 3}));
    clickButton(*selectionBar(), QStringLiteral("Link"));
    EXPECT_EQ(view().text(), QStringLiteral("one ****[two]()****\n"));
    // The brackets take 8 to 12 and the opening parenthesis 13, so 14 is where the address would
    // be typed.
    EXPECT_EQ(view().selection(), TextSelection::caret(14));
    EXPECT_FALSE(shown(selectionBar())); // the selection is empty
}

TEST_F(EditorToolbarsOnX11, CloseHidesTheToolbarUntilTheSelectionStartMoves)
{
    if (!serverReady())
        return;
    showEditor(QStringLiteral("\n\nalpha beta gamma delta\n"));
    view().setSelection({8, 4});
    ASSERT_TRUE(eventually([&] { return shown(selectionBar()); }));
    clickButton(*selectionBar(), QStringLiteral("Close"));
    EXPECT_FALSE(shown(selectionBar()));
    // "beta" starts at 8 and the extension only lengthens it from 4 to 5. Closing is remembered
    // for that start, so the toolbar stays away.
    QTest::keyClick(&view(), Qt::Key_Right, Qt::ShiftModifier); // extends forward from the same start
    EXPECT_EQ(view().selection(), (TextSelection{8, 5}));
    EXPECT_FALSE(shown(selectionBar()));
    view().setSelection({13, 5}); // another start
    // Checked without waiting, because the toolbar follows a selection set from code at once.
    EXPECT_TRUE(shown(selectionBar()));
    EXPECT_EQ(selectionBar()->geometry().left(), localCaretRect(13).left());
}

TEST_F(EditorToolbarsOnX11, AReadOnlyEditorShowsNoToolbar)
{
    if (!serverReady())
        return;
    EditorOptions options;
    options.readOnly = true;
    showEditor(QStringLiteral("\n\nalpha beta\n\n") + table, options);
    doubleClickAt(9);
    // The double click must have arrived before anything is checked; otherwise the toolbars would
    // be hidden merely because nothing had happened yet.
    ASSERT_TRUE(eventually([&] { return !view().selection().isEmpty(); }));
    // A caret in this cell brings up the table toolbar in an editor that can be written to.
    view().setSelection(TextSelection::caret(qsizetype(view().text().indexOf(u'3'))));
    EXPECT_FALSE(shown(selectionBar()));
    EXPECT_FALSE(shown(tableBar()));
}

TEST_F(EditorToolbarsOnX11, SelectionTooltipsNameTheDefaultChordsInTheOneDisplayForm)
{
    if (!serverReady())
        return;
    showEditor(QStringLiteral("one two\n"));
    view().setSelection({0, 3});
    ASSERT_TRUE(eventually([&] { return shown(selectionBar()); }));
    const quint64 command = KeyBinding::command;
    // Builds a tooltip such as "Bold (Ctrl+B)" with the same function that formats shortcuts for
    // display, so the expectations follow its spelling. Commands without a default chord are
    // listed below by their bare words.
    const auto chord = [](const char* words, qint64 key, quint64 modifiers) {
        return QString::fromLatin1(words) + QStringLiteral(" (") + shortcutDisplayString(key, modifiers) + u')';
    };
    const QStringList expected{
        chord("Bold", 11, command),
        chord("Italic", 34, command),
        chord("Inline code", 40, command),
        chord("Code fence", 40, KeyBinding::shift | command),
        QStringLiteral("Strikethrough"),
        chord("Highlight", 4, KeyBinding::shift | command),
        chord("Numbered list", 26, KeyBinding::option | command),
        chord("Bullet list", 28, KeyBinding::option | command),
        QStringLiteral("Link"),
        QStringLiteral("Close"),
    };
    QStringList tooltips;
    for (const QToolButton* candidate : selectionBar()->findChildren<QToolButton*>())
        tooltips.append(candidate->toolTip());
    // Compared as lists, so a missing, extra or reordered button fails too.
    EXPECT_EQ(tooltips, expected);
    // The other chords are spelled by shortcutDisplayString on the expected side, so one written
    // out in full is needed to pin the form itself.
    EXPECT_EQ(expected.first(), QStringLiteral("Bold (Ctrl+B)"));
    EXPECT_EQ(selectionBar()->findChild<QWidget*>(QStringLiteral("dragHandle"))->toolTip(),
              QStringLiteral("Drag to reposition"));
}

TEST_F(EditorToolbarsOnX11, ACaretInATableShowsTheTableToolbarAboveTheHeader)
{
    if (!serverReady())
        return;
    const QString text = QStringLiteral("# Budget\n\nSome text above.\n\n") + table + QStringLiteral("\n");
    showEditor(text);
    const qsizetype header = text.indexOf(u'|');
    // The caret is in the last row, yet the toolbar is measured against the header: its anchor is
    // the table's start, not the caret.
    view().setSelection(TextSelection::caret(text.indexOf(u'3')));
    ASSERT_TRUE(eventually([&] { return shown(tableBar()); }));
    const QRect headerRect = localCaretRect(header);
    EXPECT_EQ(tableBar()->geometry().top(), headerRect.top() - 36 - 4);
    EXPECT_EQ(tableBar()->geometry().left(), headerRect.left());
    QStringList tooltips;
    for (const QToolButton* candidate : tableBar()->findChildren<QToolButton*>())
        tooltips.append(candidate->toolTip());
    EXPECT_EQ(tooltips, (QStringList{"Align table pipes", "Add row above", "Add row below", "Delete row",
                                     "Add column left", "Add column right", "Delete column", "Close"}));
    // The button's visible label differs from its tooltip, which is why buttons are looked up by
    // tooltip.
    EXPECT_EQ(button(*tableBar(), QStringLiteral("Align"))->text(), QStringLiteral("Format"));
    saveScreenshot(QStringLiteral("editor-table-toolbar"), area());

    // Selecting text hides it, also when the selection grows from the caret.
    QTest::keyClick(&view(), Qt::Key_Right, Qt::ShiftModifier);
    // The selection starts where the caret was, so this covers the case in which the start doesn't
    // move and only the length changes.
    EXPECT_EQ(view().selection(), (TextSelection{text.indexOf(u'3'), 1}));
    EXPECT_FALSE(shown(tableBar()));
    view().setSelection({text.indexOf(u'1'), 3}); // a new start: the selection toolbar takes over
    EXPECT_FALSE(shown(tableBar()));
    EXPECT_TRUE(shown(selectionBar()));
    // Closed, it comes back at the next caret move inside the table.
    view().setSelection(TextSelection::caret(text.indexOf(u'3')));
    ASSERT_TRUE(shown(tableBar()));
    clickButton(*tableBar(), QStringLiteral("Close"));
    EXPECT_FALSE(shown(tableBar()));
    // Unlike the selection toolbar's, this close doesn't depend on a start that stays the same: a
    // move to another cell of the same table is enough.
    view().setSelection(TextSelection::caret(text.indexOf(u'4')));
    EXPECT_TRUE(shown(tableBar()));
    // Out of the table it hides.
    view().setSelection(TextSelection::caret(3));
    EXPECT_FALSE(shown(tableBar()));
}

// A table at the top of the note leaves no room above its header: the
// toolbar hangs below it, but never over the row the caret is in, whichever
// row the arrows bring the caret to.
TEST_F(EditorToolbarsOnX11, TheTableToolbarNeverCoversTheCaretsRow)
{
    if (!serverReady())
        return;
    showEditor(table + QStringLiteral("\n| 5 | 6 |\n\nbelow\n"));
    // Position 0 is in the header, the first of the four stops below.
    QTest::keyClick(&view(), Qt::Key_Home, Qt::ControlModifier);
    for (const char* row : {"header", "first row", "second row", "third row"}) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(eventually([&] { return shown(tableBar()); }));
        // Read anew in every round, since both the caret and the toolbar may have moved with the
        // last key press.
        const QRect caret = localCaretRect(view().selection().position);
        EXPECT_FALSE(tableBar()->geometry().intersects(caret))
            << "toolbar " << tableBar()->geometry().top() << "-" << tableBar()->geometry().bottom() << ", caret "
            << caret.top() << "-" << caret.bottom();
        if (std::string(row) == "first row")
            saveScreenshot(QStringLiteral("editor-table-toolbar-top-of-note"), area());
        QTest::keyClick(&view(), Qt::Key_Down);
    }
    EXPECT_TRUE(view().text().endsWith(QStringLiteral("|\n\nbelow\n"))) << view().text().toStdString();
    EXPECT_EQ(view().textCursor().blockNumber(), 5) << "the line under the table";
}

TEST_F(EditorToolbarsOnX11, EachTableButtonRunsItsCommandAsOneUndoStep)
{
    if (!serverReady())
        return;
    const QString text = QStringLiteral("intro\n\n| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |\n");
    // Gives all the commands one signature so that they fit in a table. The two that add rows take
    // no table range, so lambdas drop that argument; as they capture nothing, they convert to
    // plain function pointers.
    const qsizetype caret = text.indexOf(u'3');
    using Command = std::optional<EditStep> (*)(const QString&, qsizetype, std::optional<TextRange>);
    const struct {
        const char* tooltip;
        Command command;
    } cases[] = {
        {"Add row above", [](const QString& t, qsizetype c, std::optional<TextRange>) { return TableEditing::tableAddRowAbove(t, c); }},
        {"Add row below", [](const QString& t, qsizetype c, std::optional<TextRange>) { return TableEditing::tableAddRow(t, c); }},
        {"Delete row", TableEditing::tableDeleteRow},
        {"Add column left", TableEditing::tableAddColumnLeft},
        {"Add column right", TableEditing::tableAddColumnRight},
        {"Delete column", TableEditing::tableDeleteColumn},
    };
    showEditor(text);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tooltip);
        // Leaves the table first, so that the next call is a caret move into it in every round.
        view().setSelection(TextSelection::caret(0));
        view().setSelection(TextSelection::caret(caret));
        ASSERT_TRUE(eventually([&] { return shown(tableBar()); }));
        const std::optional<TextRange> extent = view().tableFullRange();
        ASSERT_TRUE(extent);
        EXPECT_EQ(extent->start, text.indexOf(u'|'));
        // Worked out from the text, caret and range as they are before the click, because the
        // click changes all three. The button has to give the same result as calling the command
        // directly.
        const std::optional<EditStep> step = c.command(text, caret, extent);
        ASSERT_TRUE(step);
        clickButton(*tableBar(), QString::fromLatin1(c.tooltip));
        EXPECT_EQ(view().text(), step->applied(text));
        // Without this, a command that changes nothing would pass both this round's comparison and
        // its undo.
        EXPECT_NE(view().text(), text);
        view().undo();
        EXPECT_EQ(view().text(), text);
    }
}

TEST_F(EditorToolbarsOnX11, FormatAlignsAnUnevenTableAsOneUndoStep)
{
    if (!serverReady())
        return;
    const QString text = QStringLiteral("intro\n\n| a | long header |\n|---|---|\n| 1 | 2 |\n");
    EditorOptions options;
    // With automatic formatting on, the table could be aligned before the button is pressed, and
    // the click would have nothing left to show.
    options.tableAutoFormat = TableAutoFormat::never;
    showEditor(text, options);
    const qsizetype caret = text.indexOf(u'1');
    view().setSelection(TextSelection::caret(caret));
    ASSERT_TRUE(eventually([&] { return shown(tableBar()); }));
    ASSERT_EQ(view().text(), text); // the automatic pass is off
    const TableEditing::TableFormatResult forced = TableEditing::forceFormatTable(text, caret, view().tableFullRange());
    // A table that is already even may yield no step, so this also confirms that the sample needs
    // aligning.
    ASSERT_TRUE(forced.step);
    clickButton(*tableBar(), QStringLiteral("Align table pipes"));
    EXPECT_EQ(view().text(), forced.step->applied(text));
    view().undo();
    EXPECT_EQ(view().text(), text);
}

TEST_F(EditorToolbarsOnX11, TheStripDragsTheToolbarAndAPressBesideItClicksAButton)
{
    if (!serverReady())
        return;
    const QString text = QStringLiteral("intro\n\n") + table + QStringLiteral("\n");
    showEditor(text);
    view().setSelection(TextSelection::caret(text.indexOf(u'3')));
    ASSERT_TRUE(eventually([&] { return shown(tableBar()); }));
    ToolbarContainerView& bar = *tableBar();
    const QPoint origin = bar.pos();
    const QPoint grab(10, 20);
    // Taken once, before the toolbar moves. All later pointer targets are offsets from this fixed
    // screen point; mapping again during the drag would add the toolbar's own movement to them.
    const QPoint pressAt = bar.mapToGlobal(grab);
    const auto xdo = [this](QStringList arguments) { ASSERT_TRUE(server().xdotool(arguments)); };
    xdo({"mousemove", QString::number(pressAt.x()), QString::number(pressAt.y())});
    xdo({"mousedown", "1"});
    ASSERT_TRUE(eventually([&] { return bar.isDragging(); }));
    // The press alone starts the drag but must not shift the toolbar; only movement does.
    ASSERT_EQ(bar.pos(), origin);
    for (int step = 1; step <= 4; ++step) {
        xdo({"mousemove", QString::number(pressAt.x() + 15 * step), QString::number(pressAt.y() + 20 * step)});
        // Waiting after every move checks each stop and not just the last one. At step 3, for
        // example, the toolbar must be at 45 right and 60 down from its origin.
        ASSERT_TRUE(eventually([&] { return bar.pos() == origin + QPoint(15, 20) * step; }))
            << step << ": " << bar.pos().x() << "," << bar.pos().y() << " from " << origin.x() << "," << origin.y();
    }
    ASSERT_TRUE(eventually([&] { return bar.pos() == origin + QPoint(60, 80); })) << bar.pos().x() << "," << bar.pos().y();
    EXPECT_EQ(bar.mapToGlobal(grab), QCursor::pos()); // the grabbed point stays under the pointer
    xdo({"mouseup", "1"});
    ASSERT_TRUE(eventually([&] { return !bar.isDragging(); }));
    EXPECT_EQ(view().text(), text);

    // Right of the strip the buttons take the press and nothing moves.
    const QPoint moved = bar.pos();
    ASSERT_EQ(moved, origin + QPoint(60, 80));
    QToolButton* addRow = button(bar, QStringLiteral("Add row below"));
    ASSERT_TRUE(addRow);
    // Confirms that the button begins at or beyond the strip's width, so the press below can't
    // land on the strip.
    ASSERT_GE(addRow->mapTo(&bar, QPoint(0, 0)).x(), ToolbarContainerView::handleWidth);
    // Mapped after the drag, so that it points at the button's present place on the screen.
    const QPoint onButton = addRow->mapToGlobal(addRow->rect().center());
    xdo({"mousemove", QString::number(onButton.x()), QString::number(onButton.y())});
    xdo({"mousedown", "1"});
    // The button going down shows that it received the press; only then does the absence of a drag
    // mean anything.
    ASSERT_TRUE(eventually([&] { return addRow->isDown(); }));
    EXPECT_FALSE(bar.isDragging());
    EXPECT_EQ(bar.pos(), moved);
    xdo({"mouseup", "1"});
    ASSERT_TRUE(eventually([&] { return view().text() != text; }));
    // The drag left the text and the caret alone, so the row is added below the one holding the
    // "3", as in a direct call.
    EXPECT_EQ(view().text(), TableEditing::tableAddRow(text, text.indexOf(u'3'))->applied(text));
    // The command moved the caret, which places the toolbar at its anchor again.
    EXPECT_EQ(bar.pos(), origin);
    EXPECT_NE(moved, origin);
}

TEST_F(EditorToolbarsOnX11, ScrollingReplacesTheToolbarAtItsAnchor)
{
    if (!serverReady())
        return;
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QStringLiteral("filler line %1\n").arg(i);
    text += QStringLiteral("\n") + table + QStringLiteral("\n");
    // Enough lines below the table for the scroll bar to reach the values set later.
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("more text %1\n").arg(i);
    showEditor(text);
    QScrollBar& scroll = *view().verticalScrollBar();
    scroll.setValue(0);
    const qsizetype header = text.indexOf(u'|');
    view().setSelection(TextSelection::caret(text.indexOf(QStringLiteral("| 3")) + 2));
    ASSERT_TRUE(eventually([&] { return shown(tableBar()); }));
    const int before = tableBar()->y();
    EXPECT_NEAR(before, localCaretRect(header).top() - 40, 1);
    // The scroll by 30 below must leave at least the 40 the toolbar needs above the header;
    // starting more than 80 down leaves over 50.
    ASSERT_GT(localCaretRect(header).top(), 80);

    scroll.setValue(30);
    EXPECT_NEAR(tableBar()->y(), localCaretRect(header).top() - 40, 1);
    EXPECT_NEAR(tableBar()->y(), before - 30, 1);
    // No room left above the header: it hangs 4 below it.
    scroll.setValue(30 + localCaretRect(header).top() - 10);
    EXPECT_NEAR(tableBar()->y(), localCaretRect(header).bottom() + 1 + 4, 1);
    EXPECT_TRUE(shown(tableBar()));
}

TEST_F(EditorToolbarsOnX11, ThePointerOverAToolbarIsTheArrow)
{
    if (!serverReady())
        return;
    const QString text = QStringLiteral("intro\n\n") + table + QStringLiteral("\n");
    showEditor(text);
    view().setSelection(TextSelection::caret(text.indexOf(u'3')));
    ASSERT_TRUE(eventually([&] { return shown(tableBar()); }));
    // One point near the left edge, on the drag strip's side, and one in the middle among the
    // buttons, both at half of the 36 height.
    for (const QPoint local : {QPoint(5, 18), QPoint(tableBar()->width() / 2, 18)}) {
        const QPoint point = tableBar()->mapToGlobal(local);
        ASSERT_TRUE(server().xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())}));
        ASSERT_TRUE(eventually([&] { return QApplication::widgetAt(QCursor::pos()) != nullptr; }));
        const QWidget* under = QApplication::widgetAt(QCursor::pos());
        EXPECT_TRUE(tableBar()->isAncestorOf(under)) << local.x();
        // A widget without a cursor of its own reports its parent's, so this holds for whichever
        // child lies under the pointer.
        EXPECT_EQ(under->cursor().shape(), Qt::ArrowCursor) << local.x();
    }
    // The text keeps its own cursor: the arrow must come from the toolbar, not from a change to
    // the viewport.
    EXPECT_EQ(view().viewport()->cursor().shape(), Qt::IBeamCursor);
}

TEST_F(EditorToolbarsOnX11, HidingTheEditorHidesItsToolbars)
{
    if (!serverReady())
        return;
    const QString text = QStringLiteral("intro\n\n") + table + QStringLiteral("\n");
    showEditor(text);
    view().setSelection(TextSelection::caret(text.indexOf(u'3')));
    ASSERT_TRUE(eventually([&] { return shown(tableBar()); }));
    // A child of a hidden window is never visible, so the check would pass trivially while the
    // window is hidden. Showing it again first means that the toolbar itself has to have been
    // hidden, and that it doesn't return with the window although the caret is still in the table.
    window->hide();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), patienceMs));
    EXPECT_FALSE(tableBar()->isVisible());
}

} // namespace
