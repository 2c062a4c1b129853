#include "PluginWebViewFixture.h"

#include "MirelNotesCore/Platform/LogStore.h"

#include <QRegularExpression>
#include <QEventLoop>
#include <QTemporaryFile>
#include <QTimer>

#include <functional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What this process writes to its standard error while it lives: the
// engine's own forwarding of a page's console goes there, past the log.
class StandardErrorCapture {
public:
    StandardErrorCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardErrorCapture() { release(); }

    // Ends the capture; what was written.
    QByteArray release()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
        }
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

// Waits in an event loop that never sleeps between its rounds, as the
// application's does: the engine hands the window a page's messages a few
// per round.
bool waitAwake(const std::function<bool()>& done, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(20);
    if (!done())
        loop.exec();
    return done();
}

// The lines the log counted, not written, as its count lines tell them.
qsizetype consoleLinesCounted()
{
    static const QRegularExpression counted(QStringLiteral("^A plug-in page wrote (\\d+) more line\\(s\\) to its "
                                                           "console"));
    qsizetype told = 0;
    for (const LogEntry& entry : LogStore::shared().entries())
        if (const QRegularExpressionMatch match = counted.match(entry.message); match.hasMatch())
            told += match.captured(1).toLongLong();
    return told;
}

// A page flooding its console with long lines, by every method and by
// uncaught errors, and asking for alert after alert, leaves a few short lines
// in the log and next to nothing on standard error; the lines it was refused
// are counted, in the page: a few messages cross to the application, not a
// message a line.
TEST_F(PluginWebViewTest, AFloodedConsoleLeavesAFewShortLinesThatCountTheRest)
{
    LogStore::shared().clear();
    const int linesPerMethod = 1000;
    QElapsedTimer flooding;
    flooding.start();
    StandardErrorCapture standardError;
    show(QStringLiteral(R"(<p>flooding</p><script>%2
window.addEventListener("load", function () {
  var line = "console-flood " + "w".repeat(2000);
  ["log", "info", "debug", "warn", "error"].forEach(function (method) {
    for (var i = 0; i < %1; i += 1) console[method](line + " " + i);
  });
  for (var j = 0; j < %1; j += 1) setTimeout(function () { throw new Error("console-flood thrown"); }, 0);
  // Each alert waits for its answer: a few make a flood.
  for (var i = 0; i < 40; i += 1) alert("alert-flood " + i);
  report({});
});
</script>)")
             .arg(linesPerMethod)
             .arg(QString::fromUtf8(webReportScript)));
    ASSERT_TRUE(waitAwake([&] { return QFileInfo::exists(vault.path(QStringLiteral("report.md"))); }, 60000));
    evaluate(QStringLiteral("console.log('console-flood last'); true"));
    const qsizetype floodLines = 6 * linesPerMethod + 1;
    auto* page = qobject_cast<PluginWebPage*>(view->page());
    // The page tells what it counted a moment after.
    EXPECT_TRUE(waitAwake([&] { return page->consoleLinesTold() == floodLines; }, 30000)) << page->consoleLinesTold();
    const qint64 crossings = page->consoleMessagesReceived();
    view.reset(); // its log tells what it counted as it goes
    const bool counted = QTest::qWaitFor([&] { return consoleLinesCounted() > 0; }, 20000);
    const QByteArray written = standardError.release();
    EXPECT_LT(written.size(), 64 * 1024) << written.count("console-flood") << " flood lines on standard error";
    ASSERT_TRUE(counted);

    // A few lines a minute, and a count a second at most.
    EXPECT_LE(crossings, PluginWebPage::consoleLinesPerMinute * (flooding.elapsed() / 60000 + 1) +
                             flooding.elapsed() / 1000 + 2);
    qsizetype consoleLines = 0;
    qsizetype alertLines = 0;
    for (const LogEntry& entry : LogStore::shared().entries()) {
        EXPECT_LE(entry.message.size(), 400) << entry.message.left(200).toStdString();
        consoleLines += entry.message.contains(QStringLiteral("console-flood")) ? 1 : 0;
        alertLines += entry.message.startsWith(QStringLiteral("A plug-in page asked for 40 dialog(s)")) ? 1 : 0;
    }
    EXPECT_EQ(alertLines, 1);
    EXPECT_GT(consoleLines, 0);
    // A slow machine may see the flood over more than one minute.
    EXPECT_LE(consoleLines, PluginWebPage::consoleLinesPerMinute * (flooding.elapsed() / 60000 + 1));
    EXPECT_EQ(consoleLines + consoleLinesCounted(), floodLines);
    EXPECT_LE(LogStore::shared().entries().size(), 20);
}

struct BlankFrame {
    const char* what;
    const char* flood; // writes `lines` lines to a new frame's console, then sets window.flooded
    const char* markup = ""; // of the page, after its first script
};

// A frame's console is counted in the page as the main frame's is, whether
// the frame is a blank one a script or markup made, written to from outside
// or from its load handler, or a srcdoc one writing to its own console.
TEST_F(PluginWebViewTest, ABlankFramesConsoleIsCountedInThePage)
{
    const int lines = 400;
    const std::vector<BlankFrame> frames = {
        {"a frame made by script, written to from outside", R"JS(
var made = document.createElement("iframe");
document.body.appendChild(made);
for (var i = 0; i < lines; i += 1) made.contentWindow.console.log("frame-flood " + i);
window.flooded = true;)JS"},
        {"frames put in by markup, written to from outside", R"JS(
document.body.insertAdjacentHTML("beforeend", "<div><iframe id='inner'></iframe></div>");
var inner = document.getElementById("inner").contentWindow;
for (var i = 0; i < lines; i += 1) inner.console.warn("frame-flood " + i);
window.flooded = true;)JS"},
        {"a srcdoc frame writing to its own console", R"JS(
var told = document.createElement("iframe");
told.srcdoc = "<script>for (var i = 0; i < " + lines + "; i += 1) console.error('frame-flood ' + i);" +
              "parent.flooded = true;</scr" + "ipt>";
document.body.appendChild(told);)JS"},
        {"a blank frame of the page's markup, written to in its own load handler", "",
         R"(<iframe onload="for (var i = 0; i < lines; i += 1) this.contentWindow.console.info('frame-flood ' + i);
window.flooded = true;"></iframe>)"},
    };
    for (const BlankFrame& frame : frames) {
        show(QStringLiteral("<p>frames</p><script>var lines = %1; window.flooded = false;</script>%2")
                 .arg(lines)
                 .arg(QString::fromUtf8(frame.markup)));
        ASSERT_TRUE(waitAwake([&] { return evaluate(QStringLiteral("typeof lines === 'number'")).toBool(); }, 30000));
        auto* page = qobject_cast<PluginWebPage*>(view->page());
        evaluate(QString::fromUtf8(frame.flood) + QStringLiteral("; true"));
        ASSERT_TRUE(waitAwake([&] { return evaluate(QStringLiteral("window.flooded === true")).toBool(); }, 30000))
            << frame.what;
        // Counted in the page, the lines cross a few a minute and a count a second later.
        EXPECT_TRUE(waitAwake([&] { return page->consoleLinesTold() == lines; }, 30000))
            << frame.what << ": " << page->consoleLinesTold() << " lines told";
        EXPECT_LE(page->consoleMessagesReceived(), PluginWebPage::consoleLinesPerMinute + 3) << frame.what;
        view.reset();
    }
}

} // namespace
