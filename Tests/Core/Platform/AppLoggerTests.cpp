/*
 * Checks how a logged line travels to two places: the Qt message handler, which stands for the
 * system log, and the in-memory LogStore. The fixture swaps in a handler that collects messages in
 * a shared vector, and empties that vector and the shared store before a test. Store entries
 * arrive through the event loop, so a test logs, calls drain() and then reads the entries. Further
 * tests cover level symbols, length limits, counting of repeated lines and logging while static
 * objects are being destroyed.
 */
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/LogLine.h"
#include "MirelNotesCore/Platform/LogStore.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

struct CapturedMessage {
    QtMsgType type;
    QString category;
    QString text;
};

// Guards the captured vector, since a message handler runs on whichever thread logs and one test
// logs from a worker.
std::mutex capturedMutex;
std::vector<CapturedMessage> captured;

void captureHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    std::lock_guard lock(capturedMutex);
    // The category of a message context can be a null pointer, which is stored as an empty name.
    captured.push_back({type, QString::fromUtf8(context.category ? context.category : ""), text});
}

class AppLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Turns on all levels of these categories, debug included, because cancelled entries are
        // logged as debug messages and a filter could otherwise drop them.
        QLoggingCategory::setFilterRules(QStringLiteral("dev.kmarlo.mirelnotes.*=true"));
        previous = qInstallMessageHandler(captureHandler);
        std::lock_guard lock(capturedMutex);
        captured.clear();
        drain();
        // Cleared after the drain, so that entries still queued by an earlier test are delivered
        // first and then thrown away with the rest.
        LogStore::shared().clear();
    }
    // Puts back the handler that was active before SetUp, so later tests do not write into the
    // captured vector.
    void TearDown() override { qInstallMessageHandler(previous); }

    static void drain() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

    QtMessageHandler previous = nullptr;
};

TEST(LogEntryLevel, AcceptsExactlyTheFiveSymbols)
{
    const std::vector<std::pair<QString, std::optional<LogEntry::Level>>> cases{
        {QStringLiteral("\u2139"), LogEntry::Level::info},
        {QStringLiteral("\u26A0"), LogEntry::Level::warning},
        {QStringLiteral("\u2716"), LogEntry::Level::error},
        {QStringLiteral("\u2298"), LogEntry::Level::cancelled},
        {QStringLiteral("\u2714"), LogEntry::Level::success},
        {QStringLiteral("\u26A0\uFE0F"), std::nullopt}, // with a variation selector
        {QStringLiteral("info"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("\u2715"), std::nullopt},
    };
    for (const auto& [raw, expected] : cases) {
        EXPECT_EQ(LogEntry::levelFromRawValue(raw), expected) << raw.toStdString();
        // An accepted symbol must also survive the way back from level to symbol; the refused
        // texts have no level to convert.
        if (expected) {
            EXPECT_EQ(LogEntry::rawValue(*expected), raw);
        }
    }
}

TEST_F(AppLoggerTest, StartupLineCarriesMillisecondsSinceTheFirstLine)
{
    // This is the first start-up line of this test program, so it carries 0.
    AppLogger::startup(QStringLiteral("applicationDidFinishLaunching"));
    // Delivers the queued entry to the store; without this the list read next would still be
    // empty.
    drain();
    const QList<LogEntry> entries = LogStore::shared().entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0).message, QStringLiteral("[startup +0ms] applicationDidFinishLaunching"));
    EXPECT_EQ(entries.at(0).category, QStringLiteral("startup"));
    EXPECT_EQ(entries.at(0).level, LogEntry::Level::info);
    EXPECT_FALSE(entries.at(0).detail.has_value());
    std::lock_guard lock(capturedMutex);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].category, QStringLiteral("dev.kmarlo.mirelnotes.startup"));
    EXPECT_EQ(captured[0].type, QtInfoMsg);
}

TEST_F(AppLoggerTest, LevelsMapToSystemLogTypesAndDetailStaysInMemory)
{
    // Five levels share three message types: success is logged like info and error like warning,
    // so the system log alone cannot tell those pairs apart.
    const std::vector<std::pair<LogEntry::Level, QtMsgType>> cases{
        {LogEntry::Level::info, QtInfoMsg},       {LogEntry::Level::success, QtInfoMsg},
        {LogEntry::Level::warning, QtWarningMsg}, {LogEntry::Level::error, QtWarningMsg},
        {LogEntry::Level::cancelled, QtDebugMsg},
    };
    // The text holds %1, %s and %n on purpose, as both QString::arg and printf formatting would
    // change it.
    for (const auto& [level, type] : cases)
        AppLogger::log(QStringLiteral("message %1 %s %n"), QStringLiteral("git"), level,
                       QStringLiteral("secret-detail"), 1.5);
    drain();
    std::lock_guard lock(capturedMutex);
    ASSERT_EQ(captured.size(), cases.size());
    // The handler receives messages in call order, so entry i of the captured list belongs to case
    // i.
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(captured[i].type, cases[i].second) << i;
        EXPECT_EQ(captured[i].category, QStringLiteral("dev.kmarlo.mirelnotes.git"));
        // The message is logged as text, "%" and all; detail and duration never reach the log.
        EXPECT_EQ(captured[i].text, QStringLiteral("message %1 %s %n"));
        EXPECT_FALSE(captured[i].text.contains(QStringLiteral("secret-detail")));
    }
    const QList<LogEntry> entries = LogStore::shared().entries();
    ASSERT_EQ(entries.size(), qsizetype(cases.size()));
    EXPECT_EQ(entries.at(0).detail, QStringLiteral("secret-detail"));
    EXPECT_EQ(entries.at(0).duration, 1.5);
}

TEST_F(AppLoggerTest, WorkerEntriesArriveOnTheGuiThreadInCallOrder)
{
    QThread* const guiThread = QThread::currentThread();
    QThread* appendThread = nullptr;
    // A direct connection runs the lambda on the thread that emits the signal, so appendThread
    // records where the store really changed. A queued connection would always show the receiver's
    // thread and prove nothing.
    QObject::connect(&LogStore::shared(), &LogStore::entriesChanged, &LogStore::shared(),
                     [&] { appendThread = QThread::currentThread(); }, Qt::DirectConnection);
    std::unique_ptr<QThread> worker(QThread::create([] {
        for (int i = 0; i < 50; ++i)
            AppLogger::log(QString::number(i), QStringLiteral("saves"), LogEntry::Level::info,
                           std::nullopt, std::nullopt);
    }));
    worker->start();
    // Waiting blocks this thread without running its event loop, so the worker's 50 entries are
    // all queued by now but none has been delivered.
    worker->wait();
    EXPECT_TRUE(LogStore::shared().entries().isEmpty()); // not yet appended: queued
    drain();
    const QList<LogEntry> entries = LogStore::shared().entries();
    ASSERT_EQ(entries.size(), 50);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(entries.at(i).message, QString::number(i));
    EXPECT_EQ(appendThread, guiThread);
    // The lambda refers to local variables by reference and the shared store outlives this test,
    // so the connection has to go before the function returns.
    QObject::disconnect(&LogStore::shared(), &LogStore::entriesChanged, &LogStore::shared(), nullptr);
}

TEST_F(AppLoggerTest, ControlCharacterMessagesAreKeptAsTextAndLongOnesCut)
{
    const QString odd = QStringLiteral("x\x01\n%@ %1");
    // Two mebibytes of "x" with the odd characters at the very end, so a cut that keeps the start
    // must still begin with "xxxxxxxx".
    const QString huge = QString(2 * 1024 * 1024, QLatin1Char('x')) + odd;
    AppLogger::log(odd, QStringLiteral("fileIO"), LogEntry::Level::error, std::nullopt, std::nullopt);
    // The same huge text is passed as message and as detail, because each has its own limit.
    AppLogger::log(huge, QStringLiteral("fileIO"), LogEntry::Level::error, huge, std::nullopt);
    drain();
    const QList<LogEntry> entries = LogStore::shared().entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).message, odd);
    EXPECT_LE(entries.at(1).message.size(), LogLine::maxMessageChars);
    EXPECT_TRUE(entries.at(1).message.startsWith(QStringLiteral("xxxxxxxx")));
    ASSERT_TRUE(entries.at(1).detail.has_value());
    EXPECT_LE(entries.at(1).detail->size(), LogLine::maxDetailChars);
    std::lock_guard lock(capturedMutex);
    ASSERT_EQ(captured.size(), 2u);
    EXPECT_EQ(captured[0].text, odd);
    EXPECT_LE(captured[1].text.size(), LogLine::maxMessageChars);
    // Both destinations must hold the same cut text, not two different cuts of one message.
    EXPECT_EQ(captured[1].text, entries.at(1).message);
}

// A stream of the same refusal leaves its first line and then one line
// counting the rest, once the stream moves on or a moment after it repeats.
TEST_F(AppLoggerTest, ACountedLineRepeatedIsCountedNotWrittenAgain)
{
    const QString blocked = QStringLiteral("A request was blocked: https://example.com/") + QString(400, u'q');
    // The first of the 600 calls is written at once and the other 599 are held back, so one entry
    // is expected after the drain.
    for (int i = 0; i < 600; ++i)
        AppLogger::logCounted(blocked, QStringLiteral("plugins"), LogEntry::Level::info);
    drain();
    ASSERT_EQ(LogStore::shared().entries().size(), 1);
    EXPECT_EQ(LogStore::shared().entries().at(0).message, blocked);
    // Gives an empty string until a second entry exists, which lets the wait below poll it without
    // indexing past the end of the list.
    const auto countLine = [] {
        const QList<LogEntry> entries = LogStore::shared().entries();
        return entries.size() > 1 ? entries.at(1).message : QString();
    };
    // Nothing else is logged here, so the count has to come from the delay running out. The wait
    // runs the event loop and allows ten times the delay for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !countLine().isEmpty(); }, AppLogger::repeatCountDelayMs * 10));
    EXPECT_EQ(countLine(), QStringLiteral("599 more time(s): ") + blocked);

    // Once counted, the next repeats are counted again; another line tells their count first.
    AppLogger::logCounted(blocked, QStringLiteral("plugins"), LogEntry::Level::info);
    // The repeat just before this is held back as a count of one. This different text makes that
    // count come out first, so the order is first line, 599 more, 1 more, and then the refused
    // link: four entries.
    AppLogger::logCounted(QStringLiteral("A link was refused"), QStringLiteral("plugins"), LogEntry::Level::warning);
    drain();
    const QList<LogEntry> entries = LogStore::shared().entries();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries.at(2).message, QStringLiteral("1 more time(s): ") + blocked);
    EXPECT_EQ(entries.at(3).message, QStringLiteral("A link was refused"));
    std::lock_guard lock(capturedMutex);
    // The repeats are held back from the system log too, which sees the same four lines as the
    // store.
    EXPECT_EQ(captured.size(), 4u);
}

// Lines the application does not write itself (Qt's, the web engine's) are
// cut as they reach the system log.
TEST_F(AppLoggerTest, EveryLineReachingTheSystemLogIsCut)
{
    // Called after SetUp has installed the capturing handler, where the shortened text is then
    // expected to arrive.
    LogLine::boundEveryLine();
    const QString link = QStringLiteral("ssh://") + QString(200 * 1024, u'h');
    // Uses plain qWarning and not AppLogger, so the limit has to be applied on the way to the
    // handler.
    qWarning("Unable to open %s", qPrintable(link));
    std::lock_guard lock(capturedMutex);
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_LE(captured[0].text.size(), LogLine::maxMessageChars);
    EXPECT_TRUE(captured[0].text.startsWith(QStringLiteral("Unable to open ssh://hhh")));
}

// Logs from its destructor, as a store released by a static does at quit.
struct LogsWhenDestroyed {
    // Runs during std::exit, at a point where statics that were built later than this object are
    // already gone.
    ~LogsWhenDestroyed()
    {
        AppLogger::log(QStringLiteral("released late"), QStringLiteral("teardown"),
                       LogEntry::Level::warning, std::nullopt, std::nullopt);
    }
};

// The exit test matches its pattern against the standard error of the child process, so the
// messages have to go there.
void writeToStandardError(QtMsgType, const QMessageLogContext&, const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

void logFromAStaticDestructorThenExit()
{
    qInstallMessageHandler(writeToStandardError);
    // Built before the logger's own statics, so it is destroyed after them.
    static LogsWhenDestroyed late;
    // Makes the logger build its statics now, after "late", which fixes the order of destruction:
    // statics are destroyed in reverse order of construction.
    AppLogger::log(QStringLiteral("first line"), QStringLiteral("teardown"), LogEntry::Level::warning,
                   std::nullopt, std::nullopt);
    // std::exit runs the destructors of static objects, which is the step under test; _exit or
    // abort would skip them.
    std::exit(0);
}

TEST(AppLoggerTeardown, LoggingFromAStaticDestructorStillWritesTheLine)
{
    // A fresh process, so no earlier test has built the logger's statics yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two things must hold: the destructor's line appears on standard error, and the process ends
    // with code 0, so a crash during teardown fails the test even if the line was written.
    EXPECT_EXIT(logFromAStaticDestructorThenExit(), testing::ExitedWithCode(0), "released late");
}

} // namespace
