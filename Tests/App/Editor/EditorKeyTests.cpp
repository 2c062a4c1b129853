/*
 * Sends key presses and input method events straight to an editor view and checks where each one
 * ends up: in a posted notification, a callback, the preferences, the app state or the note's
 * text. Most tests open a note in the store, build an editor on it and click keys, which are
 * handled before the click returns, so results can be checked on the next line. A recorder
 * subscribed to the notification centre must exist before the key is pressed, or the post is
 * missed. The notification centre and the registered revision window are shared by the whole
 * process, so a test that registers something of its own has to take it back.
 */
#include "EditorTestFixture.h"

#include "MirelNotes/Ui/RevisionWindowControl.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QMainWindow>

namespace {

// Records the notifications the editor posts.
class PostedNotifications : public QObject {
public:
    // Subscribes once per name with this object as the observer. The name is captured by value,
    // since the loop variable is a reference that is gone by the time a notification arrives.
    explicit PostedNotifications(const QList<QLatin1String>& names)
    {
        for (const QLatin1String& name : names) {
            NotificationCenter::defaultCenter().addObserver(name, this, [this, name](const QVariantMap& info, QObject*) {
                posted.append({QString(name), info});
            });
        }
    }
    // Name and payload of each post, in order of arrival. Tests clear it between steps to count
    // only what the latest key caused.
    QList<std::pair<QString, QVariantMap>> posted;
};

// Stands in for the revision window in the Escape test. Closing it also makes it report itself
// hidden, so the next Escape moves on to the following step instead of closing it again.
class FakeRevisionWindow : public RevisionWindowControl {
public:
    bool isWindowVisible() const override { return visible; }
    void closeWindow() override { visible = false; ++closes; }
    bool visible = true;
    int closes = 0;
};

class EditorKeyTest : public EditorFixture {
protected:
    // The note is opened before the editor is built, because the editor is created on the store's
    // current note. The returned view belongs to that editor, not to the caller.
    EditorTextView& editorWith(const QByteArray& text, EditorOptions options = {})
    {
        openNote(QStringLiteral("a.md"), text);
        return *storeEditor(options).textView();
    }
};

TEST_F(EditorKeyTest, WiredRowsPostTheirNotificationsWithExactPayloadTypes)
{
    // These preferences decide what the rows below mean: Ctrl with a digit has to select a tab,
    // and Escape has to be allowed to close the shade.
    prefs->setCmd19Target(Cmd19Target::tabs);
    prefs->setTabGroupVisibleCount(4);
    prefs->setEscToClose(true);
    EditorTextView& view = editorWith("text");
    PostedNotifications spy({Notifications::closeActiveTab, Notifications::switchToTabByIndex,
                             Notifications::switchToTabGroup, Notifications::focusHomePage, Notifications::resizeShade,
                             Notifications::switchToNextTab, Notifications::shadeWindowShouldClose});
    struct Row {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QLatin1String name;
        QVariantMap info;
    };
    // Digits count from one and payload indexes from zero: Ctrl+3 carries index 2, and the group
    // key for 2 carries groupIndex 1.
    const QList<Row> rows{
        {Qt::Key_W, Qt::ControlModifier, Notifications::closeActiveTab, {}},
        {Qt::Key_3, Qt::ControlModifier, Notifications::switchToTabByIndex, {{"index", QVariant::fromValue<int>(2)}}},
        {Qt::Key_2, Qt::ControlModifier | Qt::MetaModifier, Notifications::switchToTabGroup,
         {{"groupIndex", QVariant::fromValue<int>(1)}}},
        {Qt::Key_Y, Qt::ControlModifier, Notifications::focusHomePage, {}},
        {Qt::Key_Left, Qt::ControlModifier | Qt::MetaModifier, Notifications::resizeShade,
         {{"deltaW", QVariant::fromValue<double>(-50)}, {"deltaH", QVariant::fromValue<double>(0)}}},
        {Qt::Key_Tab, Qt::MetaModifier, Notifications::switchToNextTab, {}},
        {Qt::Key_Escape, Qt::NoModifier, Notifications::shadeWindowShouldClose, {}},
    };
    for (const Row& row : rows) {
        spy.posted.clear();
        QTest::keyClick(&view, row.key, row.modifiers);
        // Fatal, because first() on an empty list is invalid. Requiring exactly one also catches a
        // key that is handled twice.
        ASSERT_EQ(spy.posted.size(), 1) << row.name.data();
        EXPECT_EQ(spy.posted.first().first, QString(row.name));
        const QVariantMap& info = spy.posted.first().second;
        EXPECT_EQ(info, row.info) << row.name.data();
        // QVariant compares numbers by value across types, so an int -50 would equal the double
        // -50 in the map comparison above. The type ids are compared separately to pin down the
        // exact payload type.
        for (auto it = row.info.cbegin(); it != row.info.cend(); ++it)
            EXPECT_EQ(info.value(it.key()).typeId(), it.value().typeId()) << row.name.data() << " " << qPrintable(it.key());
    }
    // No row may leave a trace in the note, not even Tab, which would otherwise be typed.
    EXPECT_EQ(view.text(), QStringLiteral("text"));
}

TEST_F(EditorKeyTest, FixedKeysBeatBindingsAndMenuShortcuts)
{
    // Gives Ctrl+R a competing user binding, just as the action below gives Ctrl+K a competing
    // menu shortcut. The fixed keys must win against both.
    prefs->setBinding(KeyBinding{15, KeyBinding::command, true}, EditorAction::bold); // R
    QMainWindow window;
    int menuTriggers = 0;
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    QObject::connect(action, &QAction::triggered, [&menuTriggers] { ++menuTriggers; });
    window.addAction(action);
    openNote(QStringLiteral("a.md"), "abc def");
    // Built by hand instead of through editorWith, because the window has to own this editor.
    // Without the binding to the store, the last check on the store's content would not see the
    // edits.
    auto editor = std::make_unique<MarkdownEditorView>(*appState, textViews(), store->editingContent(), EditorOptions{});
    EditorBinding::bindToNoteStore(*editor, *store);
    EditorTextView& view = *editor->textView();
    // The window takes ownership here, hence release(); the editor is destroyed with the window at
    // the end of the test.
    window.setCentralWidget(editor.release());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    view.setFocus();
    // Inside "abc", so inline code wraps the whole word. Deleting to the end of the line from here
    // would leave "a", which tells the two commands apart.
    caret(view, 1);

    QTest::keyClick(&view, Qt::Key_K, Qt::ControlModifier); // inline code, not delete-to-end-of-line
    EXPECT_EQ(view.text(), QStringLiteral("`abc` def"));
    EXPECT_EQ(menuTriggers, 0);
    QTest::keyClick(&view, Qt::Key_R, Qt::ControlModifier); // find and replace, not the bold binding
    EXPECT_TRUE(appState->showFindBar());
    EXPECT_TRUE(appState->findShowReplace());
    EXPECT_EQ(view.text(), QStringLiteral("`abc` def"));
    EXPECT_EQ(store->editingContent(), QStringLiteral("`abc` def"));
}

TEST_F(EditorKeyTest, StickyRowsCloseTheirWindowAndSkipTheShadesKeys)
{
    int closes = 0;
    int readOnlyToggles = 0;
    EditorOptions options;
    options.isSticky = true;
    options.onToggleReadOnly = [&readOnlyToggles] { ++readOnlyToggles; };
    EditorTextView& view = editorWith("text", options);
    // In a sticky window Ctrl+W ends in this callback, and Ctrl+E in the one from the options. The
    // shared app state must stay untouched, which is why its read-only flag is checked as well.
    view.onCloseWindow = [&closes] { ++closes; };
    PostedNotifications spy({Notifications::closeActiveTab, Notifications::focusHomePage});

    QTest::keyClick(&view, Qt::Key_W, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(readOnlyToggles, 1);
    // Ctrl+W must not reach the shade's tabs, and Ctrl+Y must not post at all.
    EXPECT_TRUE(spy.posted.isEmpty());
    EXPECT_FALSE(appState->showFindBar());
    EXPECT_FALSE(appState->readOnly());
}

TEST_F(EditorKeyTest, ZoomStaysWithinItsLimitsAndRendersEachTime)
{
    EditorTextView& view = editorWith("# Zoom");
    QSignalSpy renders(&view, &EditorTextView::rendered);
    // One step below the upper limit: the first press reaches 20 and the second must stay there.
    // The lower end is tested the same way, from -7 to -8.
    prefs->setZoomLevel(19);
    QTest::keyClick(&view, Qt::Key_Equal, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(prefs->zoomLevel(), 20);
    prefs->setZoomLevel(-7);
    QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(prefs->zoomLevel(), -8);
    QTest::keyClick(&view, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(prefs->zoomLevel(), 0);
    // Matches the five key presses, two of which came when the level was already at a limit.
    EXPECT_EQ(renders.size(), 5);
    EXPECT_EQ(view.document()->defaultFont().pixelSize(), qRound(prefs->effectiveBodyFontSize()));
}

TEST_F(EditorKeyTest, RawModeFollowsTheNotificationAndItsKey)
{
    EditorTextView& view = editorWith("**bold**");
    // The notification carries no payload, so the new value has to be in the app state before it
    // is posted.
    appState->setRawMode(true);
    NotificationCenter::defaultCenter().post(Notifications::rawModeToggled);
    EXPECT_TRUE(view.renderer().rawMode());
    QTest::keyClick(&view, Qt::Key_E, Qt::MetaModifier); // Control-E toggles raw mode
    EXPECT_FALSE(appState->rawMode());
    EXPECT_FALSE(view.renderer().rawMode());
}

TEST_F(EditorKeyTest, TheEscapeCascadeClosesOneThingAtATime)
{
    prefs->setEscToClose(true);
    EditorTextView& view = editorWith("text");
    FakeRevisionWindow revisions;
    // Registers a pointer to a local object, so it must be cleared before the test returns. The
    // checks in between are non-fatal, which lets the test always reach that line.
    RevisionWindowControl::setRegistered(&revisions);
    PostedNotifications spy({Notifications::shadeWindowShouldClose});
    appState->setShowFindBar(true);
    appState->setShowKeyboardShortcuts(true);
    appState->setSidebarSearchQuery(QStringLiteral("query"));

    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(appState->showFindBar());
    EXPECT_TRUE(appState->showKeyboardShortcuts());
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(appState->showKeyboardShortcuts());
    EXPECT_EQ(revisions.closes, 0);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(revisions.closes, 1);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(appState->sidebarSearchQuery(), QStringLiteral("query")); // cleared a turn later
    // Runs the event loop until the query has been cleared; the next Escape finds nothing left to
    // close only after this.
    EXPECT_TRUE(QTest::qWaitFor([this] { return appState->sidebarSearchQuery().isEmpty(); }));
    EXPECT_TRUE(spy.posted.isEmpty());
    QTest::keyClick(&view, Qt::Key_Escape);
    // The fifth press is the first to ask for the shade to close; the check before it shows that
    // the four earlier ones did not.
    EXPECT_EQ(spy.posted.size(), 1);
    RevisionWindowControl::setRegistered(nullptr);
}

TEST_F(EditorKeyTest, ADeadKeyBacktickTakesTheBacktickRule)
{
    EditorTextView& view = editorWith("ab");
    caret(view, 1);
    // Text from a dead key arrives as a commit string and not as a key press, so the backtick
    // pairing has to work on this path too. The caret ends at 2, between the two backticks, and
    // the accented letter then lands there as plain text.
    QInputMethodEvent event(QString(), {});
    event.setCommitString(QStringLiteral("`"));
    QCoreApplication::sendEvent(&view, &event);
    EXPECT_EQ(view.text(), QStringLiteral("a``b"));
    EXPECT_EQ(view.selection(), TextSelection::caret(2));
    QInputMethodEvent accented(QString(), {});
    accented.setCommitString(QStringLiteral("é"));
    QCoreApplication::sendEvent(&view, &accented);
    EXPECT_EQ(view.text(), QStringLiteral("a`é`b"));
}

// An Alt chord no command takes types nothing: on this desktop Alt+letter is
// a command, never a letter. The same keys without Alt still type.
TEST_F(EditorKeyTest, AltChordsNeverTypeALetter)
{
    EditorTextView& view = editorWith("ab");
    caret(view, 1);
    const QKeyCombination chords[] = {
        QKeyCombination(Qt::AltModifier, Qt::Key_M),
        QKeyCombination(Qt::AltModifier | Qt::ShiftModifier, Qt::Key_Q),
        QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Z),
    };
    for (const QKeyCombination chord : chords) {
        QTest::keyClick(&view, chord.key(), chord.keyboardModifiers());
        EXPECT_EQ(view.text(), QStringLiteral("ab")) << QKeySequence(chord).toString().toStdString();
    }
    // Shows that the view was still accepting input and that the caret had stayed at 1 through the
    // chords.
    QTest::keyClick(&view, Qt::Key_M);
    EXPECT_EQ(view.text(), QStringLiteral("amb"));
    EXPECT_EQ(store->editingContent(), QStringLiteral("amb"));
}

TEST_F(EditorKeyTest, TableKeysMoveBetweenCellsAndAddRows)
{
    EditorTextView& view = editorWith("x\n\n| a   | b   |\n| --- | --- |\n| 1   | 2   |\n");
    // Position 5 is just before "a": the table starts at 3, after "x" and two newlines. The cell
    // with "b" has its text at 11, so Tab goes from 5 to 11 and Shift+Tab back.
    caret(view, 5);
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_EQ(view.selection(), TextSelection::caret(11));
    QTest::keyClick(&view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(view.selection(), TextSelection::caret(5));
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(view.text(), QStringLiteral("x\n\n| a   | b   |\n|  |  |\n| --- | --- |\n| 1   | 2   |\n"));
    // The new row starts at 17, right after the first row's newline, so 19 lies between the two
    // spaces of its first cell.
    EXPECT_EQ(view.selection(), TextSelection::caret(19));
    // One undo must remove the whole row, so the insertion has to be a single undo step.
    view.undo();
    EXPECT_EQ(view.text(), QStringLiteral("x\n\n| a   | b   |\n| --- | --- |\n| 1   | 2   |\n"));
}

} // namespace
