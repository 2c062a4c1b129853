/*
 * Tests the find bar by itself, without an editor: keys, clicks and typing go in, and the
 * notifications and the shared app state are what comes out. The bar and the state work in both
 * directions: typing changes the queries in the state, while changes to the state update the
 * field, the counter and the replace row. The fixture records the posts the bar can make, and
 * makeBar() has to run before the bar is used, since it builds the window, waits for it to become
 * active and empties the record.
 */
#include "MirelNotes/Editor/Find/FindBarButton.h"
#include "MirelNotes/Editor/Find/FindBarTexts.h"
#include "MirelNotes/Editor/Find/FindReplaceBar.h"
#include "MirelNotes/Editor/Find/FindSearchField.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The bar in a window of its own, with every notification it may post recorded.
class FindReplaceBarTest : public ::testing::Test {
protected:
    // The observers are in place before a bar exists. Each lambda copies its name, because the
    // loop variable is gone by the time a post arrives.
    void SetUp() override
    {
        for (QLatin1String name : {Notifications::findNext, Notifications::findPrevious, Notifications::findQueryChanged,
                                   Notifications::replaceOne, Notifications::replaceAll})
            NotificationCenter::defaultCenter().addObserver(
                name, &recorder, [this, name](const QVariantMap&, QObject*) { posts << QString(name); });
        state.setShowFindBar(true);
    }

    // Can be called again within one test: the assignment deletes the old window together with its
    // bar before the new bar is built, so two bars never react to the same state. Pointers from an
    // earlier call are dead afterwards. The checks are EXPECT because ASSERT returns without a
    // value and cannot be used in a function that returns one.
    FindReplaceBar& makeBar()
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        bar = new FindReplaceBar(state, window.get());
        layout->addWidget(bar);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Events left over from showing the window run now, so that anything they post is cleared
        // below and not blamed on the test's first key.
        QCoreApplication::processEvents();
        posts.clear();
        return *bar;
    }

    // Declared before the window and so destroyed after it: the bar works on this state until it
    // is deleted.
    AppState state;
    QObject recorder;
    QStringList posts;
    std::unique_ptr<QWidget> window;
    // Owned by the window through Qt's parent relation, so it is never deleted here.
    FindReplaceBar* bar = nullptr;
};

// Takes what follows the last dot; a name without a dot comes back whole.
QString shortName(QLatin1String name)
{
    return QString(name).section(u'.', -1);
}

TEST_F(FindReplaceBarTest, EveryFieldKeyPostsItsNotificationOrNothing)
{
    // One key press: which field gets it, whether the replace row is open, and the posts expected
    // in order. An empty list means the key must post nothing.
    struct Row {
        bool replaceField;
        bool replaceShown;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList expected;
    };
    const QString next = shortName(Notifications::findNext), previous = shortName(Notifications::findPrevious),
                  one = shortName(Notifications::replaceOne), all = shortName(Notifications::replaceAll);
    const Qt::KeyboardModifiers altShift = Qt::AltModifier | Qt::ShiftModifier;
    // Alt chords in the find field replace only while the replace row is open; with the row closed
    // they post nothing. In the replace field a plain Return replaces instead of stepping, and
    // Shift+Return does nothing. No row pairs the replace field with a closed replace row, since
    // that field does not exist then.
    const QList<Row> rows{
        {false, false, Qt::Key_Return, Qt::NoModifier, {next}},
        {false, false, Qt::Key_Enter, Qt::KeypadModifier, {next}},
        {false, false, Qt::Key_Return, Qt::ShiftModifier, {previous}},
        {false, false, Qt::Key_Return, Qt::AltModifier, {}},
        {false, true, Qt::Key_Return, Qt::AltModifier, {one}},
        {false, false, Qt::Key_Return, altShift, {}},
        {false, true, Qt::Key_Return, altShift, {all}},
        {false, false, Qt::Key_G, Qt::ControlModifier, {next}},
        {false, false, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier, {previous}},
        {false, false, Qt::Key_Tab, Qt::NoModifier, {}},
        {true, true, Qt::Key_Return, Qt::NoModifier, {one}},
        {true, true, Qt::Key_Enter, Qt::KeypadModifier, {one}},
        {true, true, Qt::Key_Return, Qt::ShiftModifier, {}},
        {true, true, Qt::Key_Return, Qt::AltModifier, {one}},
        {true, true, Qt::Key_Return, altShift, {all}},
        {true, true, Qt::Key_Backtab, Qt::ShiftModifier, {}},
    };
    for (const Row& row : rows) {
        // Names the row in a failure message, as all rows share the same checks.
        SCOPED_TRACE(QStringLiteral("replace field %1, shown %2, key %3, modifiers %4")
                         .arg(row.replaceField).arg(row.replaceShown).arg(row.key).arg(row.modifiers.toInt())
                         .toStdString());
        // Set before the bar is built, so that the bar starts with the wanted rows and the field
        // asked for below exists.
        state.setFindShowReplace(row.replaceShown);
        makeBar();
        FindSearchField* field = row.replaceField ? bar->replaceField() : bar->findField();
        ASSERT_NE(field, nullptr);
        const QString before = field->text();
        QTest::keyClick(field, row.key, row.modifiers);
        QStringList shortPosts;
        for (const QString& name : posts)
            shortPosts << name.section(u'.', -1);
        EXPECT_EQ(shortPosts, row.expected);
        EXPECT_EQ(field->text(), before); // no key typed a character
        EXPECT_TRUE(state.showFindBar());
    }
}

TEST_F(FindReplaceBarTest, EscapeInEitherFieldClosesAndAsksForANewSearch)
{
    for (const bool replaceField : {false, true}) {
        // Escape in the first round has closed the bar in the shared state, so the second round
        // must open it again.
        state.setShowFindBar(true);
        state.setFindShowReplace(true);
        makeBar();
        QTest::keyClick(replaceField ? bar->replaceField() : bar->findField(), Qt::Key_Escape);
        EXPECT_FALSE(state.showFindBar());
        // Closing posts the query change exactly once, which is how a listening editor learns that
        // the search is over.
        EXPECT_EQ(posts, QStringList{QString(Notifications::findQueryChanged)});
    }
}

TEST_F(FindReplaceBarTest, TypingChangesTheSharedQueriesAndOnlyTheQueryPosts)
{
    state.setFindShowReplace(true);
    makeBar();
    QTest::keyClicks(bar->findField(), QStringLiteral("ab"));
    EXPECT_EQ(state.findQuery(), QStringLiteral("ab"));
    // Two keys give two posts: this constructor makes a list with two copies of the name.
    EXPECT_EQ(posts, QStringList(2, QString(Notifications::findQueryChanged)));
    posts.clear();
    QTest::keyClicks(bar->replaceField(), QStringLiteral("cd"));
    EXPECT_EQ(state.replaceQuery(), QStringLiteral("cd"));
    // The replacement text does not affect which matches exist, so changing it asks for no new
    // search.
    EXPECT_TRUE(posts.isEmpty());
    // A query set from elsewhere (the editor's prefill) shows and posts nothing more.
    state.setFindQuery(QStringLiteral("prefilled"));
    EXPECT_EQ(bar->findField()->text(), QStringLiteral("prefilled"));
    EXPECT_TRUE(posts.isEmpty());
}

// The editor searches for the shared query when the change is posted: by then
// it must hold what the field shows, not the text before the last key.
TEST_F(FindReplaceBarTest, EachQueryChangeIsPostedAfterTheSharedQueryHoldsIt)
{
    makeBar();
    QStringList searched;
    QObject searcher;
    // Stands in for the editor: it reads the shared query at the moment of the post and not after
    // the key has been handled.
    NotificationCenter::defaultCenter().addObserver(Notifications::findQueryChanged, &searcher,
                                                    [&](const QVariantMap&, QObject*) { searched << state.findQuery(); });
    QTest::keyClicks(bar->findField(), QStringLiteral("an"));
    QTest::keyClick(bar->findField(), Qt::Key_Backspace);
    // Posting before the state is updated would lag by one key and give an empty text, "a" and
    // "an".
    EXPECT_EQ(searched, (QStringList{QStringLiteral("a"), QStringLiteral("an"), QStringLiteral("a")}));
}

TEST_F(FindReplaceBarTest, TheButtonsPostAndCloseAndToggleTheReplaceRow)
{
    state.setFindQuery(QStringLiteral("kept"));
    makeBar();
    // The replace field does not exist while its row is closed, so callers have to check for null.
    EXPECT_EQ(bar->replaceField(), nullptr);
    EXPECT_EQ(bar->replaceToggle()->symbol(), QStringLiteral("chevron.right"));
    QTest::mouseClick(bar->replaceToggle(), Qt::LeftButton);
    EXPECT_TRUE(state.findShowReplace());
    ASSERT_NE(bar->replaceField(), nullptr);
    EXPECT_EQ(bar->replaceToggle()->symbol(), QStringLiteral("chevron.down"));
    // With the row open the toggle shows "chevron.down" too, yet looking that symbol up must find
    // the button for the next match, as its post proves.
    const QList<std::pair<QString, QLatin1String>> buttons{
        {QStringLiteral("chevron.up"), Notifications::findPrevious},
        {QStringLiteral("chevron.down"), Notifications::findNext},
        {QStringLiteral("arrow.triangle.2.circlepath"), Notifications::replaceOne},
        {QStringLiteral("arrow.triangle.2.circlepath.doc.on.clipboard"), Notifications::replaceAll}};
    for (const auto& [icon, name] : buttons) {
        posts.clear();
        FindBarButton* button = bar->button(icon);
        ASSERT_NE(button, nullptr) << qPrintable(icon);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(posts, QStringList{QString(name)}) << qPrintable(icon);
    }
    posts.clear();
    QTest::mouseClick(bar->button(QStringLiteral("xmark")), Qt::LeftButton);
    EXPECT_FALSE(state.showFindBar());
    EXPECT_EQ(posts, QStringList{QString(Notifications::findQueryChanged)});
    // Closing keeps the query, so only the bar's visibility changes in the state.
    EXPECT_EQ(state.findQuery(), QStringLiteral("kept"));
}

TEST_F(FindReplaceBarTest, TheCounterReadsTheSharedState)
{
    struct Row {
        QString query;
        int count;
        int current;
        QString expected;
    };
    // A positive count decides first and is shown even with an empty query: 2 and 1 give "1 of 2".
    // Otherwise an empty query shows nothing and any other query "No results", also for a count of
    // -1.
    const QList<Row> rows{{QString(), 0, 0, QString()},
                          {QStringLiteral("x"), 0, 0, QStringLiteral("No results")},
                          {QStringLiteral("x"), 7, 3, QStringLiteral("3 of 7")},
                          {QString(), 2, 1, QStringLiteral("1 of 2")},
                          {QStringLiteral("x"), -1, 0, QStringLiteral("No results")}};
    for (const Row& row : rows)
        EXPECT_EQ(FindBarTexts::counter(row.query, row.count, row.current), row.expected) << qPrintable(row.expected);
    makeBar();
    state.setFindQuery(QStringLiteral("x"));
    // No search has run, so the count is still 0 and the query alone brings up this text.
    EXPECT_EQ(bar->counterText(), QStringLiteral("No results"));
    state.setFindMatchCount(7);
    state.setFindCurrentIndex(3);
    // The counter follows the state directly; no notification is posted for it.
    EXPECT_EQ(bar->counterText(), QStringLiteral("3 of 7"));
}

TEST_F(FindReplaceBarTest, HelpTextsNameTheChords)
{
    state.setFindShowReplace(true);
    makeBar();
    const QList<std::pair<QString, QString>> helps{
        {QStringLiteral("chevron.up"), QStringLiteral("Previous Match (Shift+Return)")},
        {QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("Replace (Alt+Return)")},
        {QStringLiteral("arrow.triangle.2.circlepath.doc.on.clipboard"), QStringLiteral("Replace All (Alt+Shift+Return)")},
        {QStringLiteral("xmark"), QStringLiteral("Close (Esc)")}};
    for (const auto& [icon, help] : helps)
        EXPECT_EQ(bar->button(icon)->toolTip(), help) << qPrintable(icon);
    // The key's name comes from the keyboard layout, which only an X server
    // has (the window test checks "Ctrl+R").
    EXPECT_TRUE(bar->replaceToggle()->toolTip().startsWith(QStringLiteral("Toggle Replace (Ctrl+")));
    EXPECT_EQ(bar->replaceToggle()->symbol(), QStringLiteral("chevron.down"));
    EXPECT_EQ(FindBarTexts::nextMatchHelp(), QStringLiteral("Next Match (Return)"));
}

TEST_F(FindReplaceBarTest, FocusRequestsWaitForTheirFieldAndTabIsConsumed)
{
    makeBar();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == bar->findField(); }));
    // Without a replace row the bar still consumes the key and remembers the request, so the focus
    // does not wander off to another widget.
    QTest::keyClick(bar->findField(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), bar->findField()); // no row to go to yet
    EXPECT_TRUE(bar->focusReplacePending());
    NotificationCenter::defaultCenter().post(Notifications::focusReplaceField);
    // Asking again while a request is waiting leaves it waiting; it is neither dropped nor served
    // early.
    EXPECT_TRUE(bar->focusReplacePending());

    state.setFindShowReplace(true);
    ASSERT_NE(bar->replaceField(), nullptr);
    // Opening the row creates the field, and the remembered request is then served without another
    // key press. Once it is served the flag is cleared, so a later opening does not repeat it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == bar->replaceField(); }));
    EXPECT_FALSE(bar->focusReplacePending());

    NotificationCenter::defaultCenter().post(Notifications::focusFindField);
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == bar->findField(); }));
    QTest::keyClick(bar->findField(), Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == bar->replaceField(); }));
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
    QTest::keyClick(bar->replaceField(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::focusWidget() == bar->findField(); }));
    EXPECT_TRUE(window->grab().save(MirelTest::screenshotPath(QStringLiteral("find-bar-with-replace-row"))));
}

} // namespace
