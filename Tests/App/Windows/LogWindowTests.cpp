/*
 * Follows log entries from the shared store through the list model into the log window, and checks
 * how one row turns them into text, symbols and colours. The window tests append to the store and
 * then read the model, the scroll bar or the row rectangles, so the path under test is the one the
 * application uses. The store outlives each test and is emptied before the window is shown; the
 * controller is new for each test. Time and message formatting are tested as plain functions with
 * no window.
 */
#include "MirelNotes/Windows/LogListModel.h"
#include "MirelNotes/Windows/LogRowStyle.h"
#include "MirelNotes/Windows/LogView.h"
#include "MirelNotes/Windows/LogWindowController.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// The defaults let a test name only the part it is about.
LogEntry logEntry(const QString& message, const QString& category = QStringLiteral("app"),
                  LogEntry::Level level = LogEntry::Level::info)
{
    return LogEntry::make(message, category, level);
}

// The controller is a member, so it exists before SetUp runs. Clearing the store before showing
// the window makes the list start with no rows, which the row counts and row indexes in the tests
// depend on.
class LogWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LogStore::shared().clear();
        controller.showWindow();
        QCoreApplication::processEvents();
    }

    LogView& view() const { return controller.view(); }
    QListView& list() const { return *view().list(); }
    int rows() const { return list().model()->rowCount(); }

    // Queued events run first so that a pending layout or scroll is counted. A list that fits its
    // viewport has a maximum of 0 and also counts as being at the bottom, so a test of scrolling
    // must make sure the rows overflow.
    bool atBottom() const
    {
        QCoreApplication::processEvents();
        const QScrollBar& bar = *list().verticalScrollBar();
        return bar.value() == bar.maximum();
    }

    LogWindowController controller;
};

TEST_F(LogWindowTest, OneFloatingWindowCentredAtItsSizeComesBackAfterClosing)
{
    QWidget& window = controller.window();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Log"));
    EXPECT_EQ(window.size(), QSize(800, 500));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    // The mask covers both buttons, so the check fails if either one is present.
    EXPECT_FALSE(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(view().header()->text(), QStringLiteral("journalctl --user -f -g 'dev.kmarlo.mirelnotes'"));
    // Closing hides this window without destroying it; the reference stays valid and the address
    // is compared again below.
    window.close();
    EXPECT_FALSE(window.isVisible());
    // Appended while nothing is shown: the list must catch up when the window returns, without
    // losing or doubling the entry.
    LogStore::shared().append(logEntry(QStringLiteral("while hidden")));
    controller.showWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(&controller.window(), &window);
    ASSERT_EQ(rows(), 1) << "the list as the store holds it now";
    EXPECT_EQ(list().model()->index(0, 0).data().toString(), QStringLiteral("while hidden"));
}

TEST_F(LogWindowTest, EachAppendInsertsOneRowAndFollowsTheBottomAlsoWhenFull)
{
    // The spies tell how the model reports a change. Row signals let the view keep its state,
    // where a reset would make it start over.
    QSignalSpy inserted(list().model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(list().model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(list().model(), &QAbstractItemModel::modelReset);
    for (int i = 1; i <= 60; ++i) {
        LogStore::shared().append(logEntry(QStringLiteral("entry %1").arg(i)));
        // Checked in the loop, so that appends gathered into one later insert would fail.
        ASSERT_EQ(inserted.size(), i);
        ASSERT_TRUE(atBottom()) << i;
    }
    // Without overflow the bottom checks above would pass even if the list did not scroll.
    EXPECT_GT(list().verticalScrollBar()->maximum(), 0) << "more rows than fit";
    // Fills the store to its limit, so that the next append has to drop the oldest entry. The
    // literal numbers below assume that the limit is 500.
    for (int i = 61; i <= LogStore::maxEntries; ++i)
        LogStore::shared().append(logEntry(QStringLiteral("entry %1").arg(i)));
    list().verticalScrollBar()->setValue(0); // the user scrolled up
    for (int i = 501; i <= 505; ++i) {
        LogStore::shared().append(logEntry(QStringLiteral("entry %1").arg(i)));
        // The list returns to the bottom for a new entry even after the user has scrolled away,
        // and also when the row count stays the same because one row goes as another comes.
        EXPECT_TRUE(atBottom()) << i;
    }
    EXPECT_EQ(rows(), 500);
    EXPECT_EQ(removed.size(), 5);
    EXPECT_EQ(resets.size(), 0);
    // Entries 1 to 5 made room for 501 to 505, so the first row is entry 6 and the last is entry
    // 505.
    EXPECT_EQ(list().model()->index(0, 0).data().toString(), QStringLiteral("entry 6"));
    EXPECT_EQ(list().model()->index(499, 0).data().toString(), QStringLiteral("entry 505"));
    const QRect last = list().visualRect(list().model()->index(499, 0));
    EXPECT_LE(last.bottom(), list().viewport()->height());
    // Together with the check above, the last row's lower edge lies within one row height of the
    // viewport's lower edge.
    EXPECT_GT(last.bottom(), list().viewport()->height() - last.height()) << "the last row touches the bottom";
}

TEST_F(LogWindowTest, ClearEmptiesTheListAndLaterEntriesStartAtTheTop)
{
    for (int i = 0; i < 40; ++i)
        LogStore::shared().append(logEntry(QStringLiteral("old %1").arg(i)));
    QTest::mouseClick(view().clearButton(), Qt::LeftButton);
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(LogStore::shared().entries().isEmpty());
    QTest::mouseClick(view().clearButton(), Qt::LeftButton); // an empty store: nothing changes
    EXPECT_EQ(rows(), 0);
    LogStore::shared().append(logEntry(QStringLiteral("fresh")));
    ASSERT_EQ(rows(), 1);
    // The scroll position of the forty old rows must not linger: the first new row sits at the
    // very top.
    EXPECT_EQ(list().visualRect(list().model()->index(0, 0)).top(), 0);
}

// The match is on the whole name and on its case. "conflict" and "FileIO" therefore get the same
// grey as an empty category, though each is close to a known one.
TEST_F(LogWindowTest, TagColoursFollowTheExactCategory)
{
    const struct {
        const char* category;
        QColor colour;
    } cases[] = {
        {"fileIO", QColor::fromRgbF(0.18f, 0.52f, 0.96f, 0.25f)},
        {"saves", QColor::fromRgbF(0.22f, 0.72f, 0.38f, 0.25f)},
        {"conflicts", QColor::fromRgbF(0.96f, 0.56f, 0.12f, 0.25f)},
        {"conflict", QColor::fromRgbF(0.56f, 0.56f, 0.60f, 0.25f)},
        {"FileIO", QColor::fromRgbF(0.56f, 0.56f, 0.60f, 0.25f)},
        {"", QColor::fromRgbF(0.56f, 0.56f, 0.60f, 0.25f)},
    };
    // Entries go in by table order, so row i of the model belongs to case i below.
    for (const auto& c : cases)
        LogStore::shared().append(logEntry(QStringLiteral("m"), QString::fromLatin1(c.category)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QModelIndex index = list().model()->index(i, 0);
        EXPECT_EQ(index.data(LogListModel::categoryRole).toString(), QString::fromLatin1(cases[i].category));
        EXPECT_EQ(index.data(LogListModel::categoryColorRole).value<QColor>(), cases[i].colour) << cases[i].category;
    }
}

// Info is the one level with two colours, a dimmer symbol beside a brighter message. The other
// four use one colour for both.
TEST_F(LogWindowTest, EachLevelHasItsSymbolAndColours)
{
    const QColor secondary = QColor::fromRgbF(1, 1, 1, 0.55f);
    const QColor primary = QColor::fromRgbF(1, 1, 1, 0.85f);
    const QColor orange = QColor::fromRgbF(0.96f, 0.56f, 0.12f);
    const QColor red = QColor::fromRgbF(0.92f, 0.28f, 0.25f);
    const QColor cancelled = QColor::fromRgbF(0.35f, 0.6f, 0.95f);
    const QColor success = QColor::fromRgbF(0.25f, 0.8f, 0.45f);
    const struct {
        LogEntry::Level level;
        QString symbol;
        QColor symbolColour;
        QColor messageColour;
    } cases[] = {
        {LogEntry::Level::info, QStringLiteral("ℹ"), secondary, primary},
        {LogEntry::Level::warning, QStringLiteral("⚠"), orange, orange},
        {LogEntry::Level::error, QStringLiteral("✖"), red, red},
        {LogEntry::Level::cancelled, QStringLiteral("⊘"), cancelled, cancelled},
        {LogEntry::Level::success, QStringLiteral("✔"), success, success},
    };
    for (const auto& c : cases)
        LogStore::shared().append(logEntry(QStringLiteral("m"), QStringLiteral("app"), c.level));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QModelIndex index = list().model()->index(i, 0);
        EXPECT_EQ(index.data(LogListModel::symbolRole).toString(), cases[i].symbol) << i;
        EXPECT_EQ(index.data(LogListModel::symbolColorRole).value<QColor>(), cases[i].symbolColour) << i;
        EXPECT_EQ(index.data(LogListModel::messageColorRole).value<QColor>(), cases[i].messageColour) << i;
    }
}

// Kolkata is 5 h 30 min ahead, so 23:45:07.042 UTC shows as 05:15:07.042 on the next day. Adding
// 958 ms makes exactly one second, and the three zeros must still be printed.
TEST(LogRowStyle, TimeIsShownInLocalTimeToTheMillisecond)
{
    // A null result means that the variable was not set, which differs from set but empty; the
    // restore at the end tells the two apart.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Asia/Kolkata"); // +05:30 all year
    // The C library caches the zone, so it must be told to read the variable again, here and after
    // the restore.
    tzset();
    const QDateTime utc(QDate(2026, 3, 9), QTime(23, 45, 7, 42), Qt::UTC);
    // These checks are EXPECT and not ASSERT, because a return here would leave the changed zone
    // to the tests that follow.
    EXPECT_EQ(LogRowStyle::timeText(utc), QStringLiteral("05:15:07.042"));
    EXPECT_EQ(LogRowStyle::timeText(utc.addMSecs(958)), QStringLiteral("05:15:08.000"));
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

// Each control character or line separator becomes one space, without merging neighbours: "\r\n"
// leaves two spaces, and so do the two control bytes before the exclamation mark.
TEST(LogRowStyle, AMessageIsShownOnOneLine)
{
    const struct {
        QString message;
        QString shown;
    } cases[] = {
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral("two\nlines\r\nhere"), QStringLiteral("two lines  here")},
        {QStringLiteral("tab\there\x01\x7f!"), QStringLiteral("tab here  !")},
        {QStringLiteral("para\u2029graph\u2028line"), QStringLiteral("para graph line")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogRowStyle::oneLine(c.message), c.shown);
    // 1 << 20 is 1,048,576 characters, far beyond what a row shows, so the text has to be cut.
    const QString megabyte(1 << 20, u'x');
    EXPECT_EQ(LogRowStyle::oneLine(megabyte).size(), LogRowStyle::maxShownCharacters);
    // The emoji takes two UTF-16 units and starts at the last allowed one. Cutting there would
    // leave half a pair, so the text ends one unit earlier.
    const QString emoji = QString(LogRowStyle::maxShownCharacters - 1, u'a') + QStringLiteral("😀");
    EXPECT_EQ(LogRowStyle::oneLine(emoji).size(), LogRowStyle::maxShownCharacters - 1) << "no half character";
}

TEST_F(LogWindowTest, HostileMessagesDrawOnOneRowEach)
{
    LogStore::shared().append(logEntry(QString(1 << 20, u'y'), QStringLiteral("fileIO")));
    LogStore::shared().append(logEntry(QStringLiteral("line one\nline two\n\x1b[31mred"), QStringLiteral("saves"),
                                       LogEntry::Level::error));
    const QRect first = list().visualRect(list().model()->index(0, 0));
    const QRect second = list().visualRect(list().model()->index(1, 0));
    EXPECT_EQ(first.height(), second.height());
    // Less than two text lines plus 8 pixels, so a row that wrapped or kept its line breaks would
    // be too tall.
    EXPECT_LT(first.height(), 2 * QFontMetrics(list().font()).height() + 8) << "one line";
    // Grabbing makes the rows paint now, which runs the drawing code on both messages.
    EXPECT_FALSE(list().viewport()->grab().isNull());
}

// Ctrl+W and Escape close the window, whatever inside it has the keys.
TEST_F(LogWindowTest, CtrlWAndEscapeCloseTheWindow)
{
    for (const QKeyCombination chord : {QKeyCombination(Qt::ControlModifier, Qt::Key_W), QKeyCombination(Qt::Key_Escape)}) {
        SCOPED_TRACE(QKeySequence(chord).toString().toStdString());
        QWidget& window = controller.window();
        // The chord is sent once to the window and once to the list, which could otherwise take
        // the key for itself.
        for (QWidget* keys : {&window, static_cast<QWidget*>(&list())}) {
            // The previous pass closed the window, so it must be shown and active again before a
            // window shortcut can fire.
            controller.showWindow();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            QTest::keyClick(keys, chord.key(), chord.keyboardModifiers());
            EXPECT_FALSE(window.isVisible()) << keys->metaObject()->className();
        }
    }
}

} // namespace
