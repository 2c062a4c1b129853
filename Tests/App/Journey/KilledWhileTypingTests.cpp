// The running application killed (kill -9) while the user types in a sticky
// note whose note is also open in a shade tab, and another program rewrites
// the note in place, twenty times a second or without pause: the keys typed
// until a moment before the kill are on disk, in the note or in its recovery
// copy. A writer without pause never lets the note hold still, so no save
// lands: only the recovery copy holds the typed words then.
#include "Support/App/X11TestClient.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr int launchTimeoutMs = 30000;
// What a kill may cost: the keys typed in the last moment before it.
constexpr qint64 lossBoundMs = 750;

QString applicationPath()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../Sources/MirelNotes/MirelNotes"));
}

QJsonObject tagged(const QString& kind, const QJsonValue& value)
{
    return QJsonObject{{kind, value}};
}

// Another program that rewrites the note in place after every `pause`, as an
// editor that truncates and writes would: it reads the note, then rewrites
// the line before the last, and once in `appendEvery` writes appends a line.
class InPlaceWriter {
public:
    InPlaceWriter(QString path, std::chrono::milliseconds pause, int appendEvery)
        : m_path(std::move(path))
        , m_pause(pause)
        , m_appendEvery(appendEvery)
    {
    }
    ~InPlaceWriter() { stop(); }
    InPlaceWriter(const InPlaceWriter&) = delete;
    InPlaceWriter& operator=(const InPlaceWriter&) = delete;

    void start()
    {
        m_stop = false;
        m_thread = std::thread([this] {
            for (int serial = 0; !m_stop; ++serial) {
                writeOnce(serial);
                std::this_thread::sleep_for(m_pause);
            }
        });
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void writeOnce(int serial) const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            return;
        QByteArray text = file.readAll();
        if (serial % m_appendEvery == 0) {
            text += (text.endsWith('\n') || text.isEmpty() ? "" : "\n") + QByteArray("w") + QByteArray::number(serial) + '\n';
        } else {
            QList<QByteArray> lines = text.split('\n');
            lines[std::max<qsizetype>(0, lines.size() - 2)] = "r" + QByteArray::number(serial);
            text = lines.join('\n');
        }
        file.resize(0);
        file.seek(0);
        file.write(text);
    }

    const QString m_path;
    const std::chrono::milliseconds m_pause;
    const int m_appendEvery;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

class KilledWhileTyping : public XvfbTest {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        if (!serverReady())
            return;
        ASSERT_TRUE(QFileInfo(applicationPath()).isExecutable()) << applicationPath().toStdString();
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) << "openbox is not installed";
        ASSERT_TRUE(home.isValid());
        environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
            const QString path = home.filePath(QLatin1String(name));
            QDir().mkpath(path);
            environment.insert(QLatin1String(name), path);
        }
        environment.insert(QStringLiteral("HOME"), home.path());
        QFile::setPermissions(home.filePath(QStringLiteral("XDG_RUNTIME_DIR")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.displayName()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
        environment.remove(QStringLiteral("MIREL_DEV"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        const QString vault = home.filePath(QStringLiteral("Documents/MirelNotes"));
        QDir().mkpath(vault);
        note = vault + QStringLiteral("/s.md");
        QFile file(note);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# s\n\nline 0\nline 1\nline 2\nline 3\n\n---\n");
        file.close();
        ASSERT_NO_FATAL_FAILURE(storeOpenNote());
        client = std::make_unique<X11TestClient>(server.displayName());
        windowManager.setProcessEnvironment(environment);
        windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(windowManager.waitForStarted());
    }

    void TearDown() override
    {
        for (QProcess* process : {&app, &windowManager}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    // What a user left open: the note in a shade tab and in a floating
    // sticky note beside it, restored at start.
    void storeOpenNote() const
    {
        const QJsonObject sticky{
            {QStringLiteral("fileURL"), tagged(QStringLiteral("text"), note)},
            {QStringLiteral("frame"), tagged(QStringLiteral("text"), QStringLiteral("40.0,540.0,520.0,240.0"))},
            {QStringLiteral("groupIndex"), tagged(QStringLiteral("integer"), 0)},
            {QStringLiteral("isFloating"), tagged(QStringLiteral("flag"), true)},
            {QStringLiteral("isCollapsed"), tagged(QStringLiteral("flag"), false)},
            {QStringLiteral("expandedHeight"), tagged(QStringLiteral("real"), 240.0)},
        };
        const QJsonObject tabs{
            {QStringLiteral("openTabURLs.0"), tagged(QStringLiteral("list"), QJsonArray{tagged(QStringLiteral("text"), note)})},
            {QStringLiteral("openTabURLs.0.selected"), tagged(QStringLiteral("text"), note)},
        };
        QJsonObject all = tabs;
        all.insert(QStringLiteral("openStickyNotes"), tagged(QStringLiteral("list"), QJsonArray{tagged(QStringLiteral("dictionary"), sticky)}));
        const QString folder = home.filePath(QStringLiteral("XDG_CONFIG_HOME/MirelNotes"));
        QDir().mkpath(folder);
        for (const auto& [name, object] : {std::pair{QStringLiteral("dev.kmarlo.tidewrack.json"), all},
                                           std::pair{QStringLiteral("MirelNotes.json"), tabs}}) {
            QFile file(folder + u'/' + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(object).toJson());
        }
    }

    // The application up, its shade open on the note's tab and the sticky
    // note on screen; the sticky note's window, or none.
    xcb_window_t launch()
    {
        log.clear();
        app.setProcessEnvironment(environment);
        app.start(applicationPath(), {});
        if (!app.waitForStarted())
            return XCB_NONE;
        const bool launched = waitUntil([this] {
            log += app.readAllStandardError();
            return log.contains("applicationDidFinishLaunching") || app.state() == QProcess::NotRunning;
        }, launchTimeoutMs);
        if (!launched || app.state() != QProcess::Running)
            return XCB_NONE;
        xcb_window_t sticky = XCB_NONE;
        waitUntil([&] {
            sticky = windowTitled({QByteArrayLiteral("s"), QByteArrayLiteral("s.md")});
            if (sticky == XCB_NONE)
                server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+Down")});
            return sticky != XCB_NONE && client->isMapped(sticky);
        }, launchTimeoutMs);
        waitUntil([this] {
            log += app.readAllStandardError();
            return log.contains("Loaded: s.md");
        }, launchTimeoutMs);
        return sticky;
    }

    xcb_window_t windowTitled(const QList<QByteArray>& titles) const
    {
        QList<xcb_window_t> windows = client->windowsOfProcess(app.processId());
        for (const quint32 managed : client->property32(client->root(), "_NET_CLIENT_LIST")) {
            if (client->property32(managed, "_NET_WM_PID").value(0) == quint32(app.processId()))
                windows.append(managed);
        }
        for (const xcb_window_t window : windows) {
            if (titles.contains(client->title(window)))
                return window;
        }
        return XCB_NONE;
    }

    // The most words of one round one file holds: the note, a conflict copy
    // or a recovery copy. Each word of a round ends in the round's letter,
    // which neither the note nor the other program writes, so a word counts
    // even when a merge moved the caret in the middle of it. A round's own
    // letter: the recovery copy of a round whose saves never landed holds
    // more words than any file of the next round does.
    qsizetype mostWordsInOneFile(char ending) const
    {
        qsizetype most = 0;
        for (const QString& folder : {QFileInfo(note).path(), home.filePath(QStringLiteral("XDG_DATA_HOME"))}) {
            QDirIterator it(folder, {QStringLiteral("*.md")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                if (file.open(QIODevice::ReadOnly))
                    most = std::max(most, qsizetype(file.readAll().count(ending)));
            }
        }
        return most;
    }

    QTemporaryDir home;
    QProcessEnvironment environment;
    QString note;
    QProcess windowManager;
    QProcess app;
    QByteArray log;
    std::unique_ptr<X11TestClient> client;
};

TEST_F(KilledWhileTyping, TheKeysTypedUntilAMomentBeforeTheKillAreOnDisk)
{
    if (!serverReady())
        return;
    struct Round {
        int killAfterMs; // a different moment of the saves in each round
        std::chrono::milliseconds writerPause;
        int appendEvery;
    };
    // Twenty writes a second, half of them appends; and writes without
    // pause, one in twenty-five an append, so that the note grows as slowly.
    const QList<Round> rounds{
        {2700, 50ms, 2}, {3000, 2ms, 25}, {3300, 50ms, 2}, {3600, 2ms, 25},
        {3900, 50ms, 2}, {4200, 2ms, 25}, {4500, 50ms, 2}, {4800, 2ms, 25},
    };
    // Letters in none of the note's, the other program's or the words' other text.
    constexpr char roundEndings[] = "zqjyvuhg";
    ASSERT_LE(rounds.size(), qsizetype(sizeof(roundEndings) - 1));
    for (qsizetype round = 0; round < rounds.size(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const xcb_window_t sticky = launch();
        ASSERT_NE(sticky, XCB_NONE) << log.toStdString();
        const std::optional<QRect> frame = client->frame(sticky);
        ASSERT_TRUE(frame);
        const QPoint inside = frame->center();
        ASSERT_TRUE(server.xdotool({QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y()),
                                    QStringLiteral("click"), QStringLiteral("1")}));
        ASSERT_TRUE(server.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Home"), QStringLiteral("End"), QStringLiteral("Return")}));

        const char ending = roundEndings[round];
        InPlaceWriter writer(note, rounds.at(round).writerPause, rounds.at(round).appendEvery);
        writer.start();
        QList<qint64> typed; // when each word's keys had gone to the window
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < rounds.at(round).killAfterMs) {
            const QByteArray word = "k" + QByteArray::number(round) + "x" + QByteArray::number(typed.size()) + ending;
            ASSERT_TRUE(server.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"),
                                        QString::fromLatin1(word + ' ')}));
            typed.append(clock.elapsed());
        }
        const qint64 killedAt = clock.elapsed();
        client->grabScreen().save(MirelTest::screenshotPath(QStringLiteral("killed-while-typing-%1").arg(round)));
        ASSERT_EQ(::kill(pid_t(app.processId()), SIGKILL), 0);
        app.waitForFinished();
        writer.stop();
        log += app.readAllStandardError();

        const qsizetype due = std::count_if(typed.cbegin(), typed.cend(), [killedAt](qint64 at) {
            return killedAt - at > lossBoundMs;
        });
        EXPECT_GE(mostWordsInOneFile(ending), due)
            << typed.size() << " words typed, " << due << " of them more than " << lossBoundMs << " ms before the kill";
        ASSERT_FALSE(HasFailure()) << log.toStdString();
    }
}

} // namespace
