// The assembled program as a new user meets it: a private X server with a
// window manager, a private home and vault, and nothing but real X input
// (XTest through xdotool). One journey, one table of steps; after each step the
// notes on disk must hold exactly what the step produces, the editor must show
// what the file holds, and a screenshot records what the user saw.
#include "Support/App/OpenboxSession.h"
#include "Support/App/ShadeRig.h"
#include "Support/App/X11TestClient.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"
#include "Support/TreeWalks.h"
#include "Support/XvfbServer.h"

#include "MirelNotes/BuiltinPages/Tasks/TaskRowsModel.h"
#include "MirelNotes/BuiltinPages/Tasks/TasksPluginView.h"
#include "MirelNotes/PluginHost/PluginSidebarRow.h"
#include "MirelNotes/Ui/SystemColors.h"
#include "MirelNotes/Shade/ContentPaneHost.h"
#include "MirelNotes/Navigator/NavigatorViewState.h"
#include "MirelNotes/Sidebar/SidebarRowList.h"
#include "MirelNotes/Sidebar/SidebarTabButton.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/WelcomeNote.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QListView>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>

namespace {

constexpr int startTimeoutMs = 30000;
constexpr int settleTimeoutMs = 15000;
const QByteArray shadeTitle = QByteArrayLiteral("Mirel Notes");
const QByteArray pullTabTitle = QByteArrayLiteral("Mirel Notes Pull Tab");
const QString toggleShade = QStringLiteral("ctrl+alt+super+Down");
// One row of the sidebar's lists (a tree section's header is one too).
constexpr int sidebarRowHeight = 26;

QString programPath()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../Sources/MirelNotes/MirelNotes"));
}

using Notes = QMap<QString, QString>; // path inside the vault -> text

class AppJourney : public XvfbTest {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        if (!serverReady())
            return;
        ASSERT_TRUE(QFileInfo(programPath()).isExecutable()) << programPath().toStdString();
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) << "openbox is not installed";
        ASSERT_TRUE(home.isValid());
        environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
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
        vault = home.filePath(QStringLiteral("Documents/MirelNotes"));
        client = std::make_unique<X11TestClient>(server.displayName());
        openbox = std::make_unique<OpenboxSession>(server.displayName(), *client);
        ASSERT_TRUE(openbox->isManaging());
    }

    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished();
        }
        openbox.reset();
    }

    void launch()
    {
        log.clear();
        app.setProcessEnvironment(environment);
        app.start(programPath(), {});
        ASSERT_TRUE(app.waitForStarted());
        ASSERT_TRUE(waitUntil([this] {
            log += app.readAllStandardError();
            return log.contains("applicationDidFinishLaunching") || app.state() == QProcess::NotRunning;
        }, startTimeoutMs)) << log.toStdString();
        ASSERT_EQ(app.state(), QProcess::Running) << log.toStdString();
        // The pull tab shows once the hot keys are in place.
        ASSERT_TRUE(waitUntil([this] {
            const xcb_window_t tab = windowTitled(pullTabTitle);
            return tab != XCB_NONE && client->isMapped(tab);
        }, startTimeoutMs));
    }

    // The program's windows: those the window manager manages (reparented
    // into its frames, listed on the root) and those it leaves alone.
    QList<xcb_window_t> programWindows() const
    {
        QList<xcb_window_t> windows = client->windowsOfProcess(app.processId());
        for (const quint32 managed : client->property32(client->root(), "_NET_CLIENT_LIST")) {
            if (client->property32(managed, "_NET_WM_PID").value(0) == quint32(app.processId()))
                windows.append(managed);
        }
        return windows;
    }

    xcb_window_t windowTitled(const QByteArray& title) const
    {
        for (const xcb_window_t window : programWindows()) {
            if (client->title(window) == title)
                return window;
        }
        return XCB_NONE;
    }

    xcb_window_t shadeWindow() const { return windowTitled(shadeTitle); }

    // The shade is mapped, the window manager made it the active window, and
    // the keyboard is in it (the active-window property may still name the
    // shade from before it closed).
    bool shadeIsActive() const
    {
        const xcb_window_t shade = shadeWindow();
        if (shade == XCB_NONE || !client->isMapped(shade))
            return false;
        const QList<quint32> active = client->property32(client->root(), "_NET_ACTIVE_WINDOW");
        return !active.isEmpty() && active.first() == shade && client->inputFocus() == shade;
    }

    void waitForOpenShade()
    {
        ASSERT_TRUE(waitUntil([&] { return shadeIsActive(); }, startTimeoutMs))
            << "the hot key opens the shade\n" << (log += app.readAllStandardError()).toStdString();
    }

    bool shadeIsMapped() const
    {
        const xcb_window_t shade = shadeWindow();
        return shade != XCB_NONE && client->isMapped(shade);
    }

    bool keys(const QString& chords) const
    {
        return server.xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")}
                              + chords.split(u' ', Qt::SkipEmptyParts));
    }

    bool type(const QString& text) const
    {
        return server.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("12"), QStringLiteral("--"), text});
    }

    bool click(QPoint at, int count) const
    {
        return server.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                               QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count),
                               QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    }

    // The program has read all that was sent to it: it answers two pings in
    // a row, the second from a later turn of its event loop than the one that
    // read the input, after the input's own work.
    bool caughtUp() const
    {
        const xcb_window_t tab = windowTitled(pullTabTitle);
        return tab != XCB_NONE && client->answersPing(tab) && client->answersPing(tab);
    }

    // The longest the program waits on purpose between an input and what it
    // shows: the navigator's search of the notes' text after the last key,
    // its load of a note after a key repeat, its list refresh.
    static std::chrono::milliseconds programDelay()
    {
        const NavigatorViewState::Delays delays;
        return std::max({delays.refresh, delays.keyRepeatLoad, delays.contentSearch});
    }

    // What the program shows in `area` holds still: the same before and after
    // the program's own delay ran out and it caught up with all it was sent
    // (what was due by then has run). A user looks before aiming a click.
    bool holdsStill(const QRect& area) const
    {
        return waitUntil([&] {
            const QImage before = client->grabScreen().copy(area);
            const QDeadlineTimer delay(programDelay());
            waitUntil([&] { return delay.hasExpired(); }, int(programDelay().count()) + 1000);
            return caughtUp() && client->grabScreen().copy(area) == before;
        }, settleTimeoutMs);
    }

    // Ctrl+Alt+O; the navigator's window once it is on screen and has the
    // keys, none when it does not come.
    xcb_window_t openNavigatorByKey() const
    {
        xcb_window_t navigator = XCB_NONE;
        const bool shown = keys(QStringLiteral("ctrl+alt+o")) && waitUntil([&] {
            navigator = windowTitled(QByteArrayLiteral("Navigator"));
            return navigator != XCB_NONE && client->isMapped(navigator) && client->inputFocus() == navigator;
        }, startTimeoutMs);
        const std::optional<QRect> frame = shown ? client->frame(navigator) : std::nullopt;
        return frame && holdsStill(*frame) ? navigator : XCB_NONE;
    }

    // Each line typed, then Return, as a user types line by line.
    bool typeLines(const QStringList& lines) const
    {
        for (const QString& line : lines) {
            if ((!line.isEmpty() && !type(line)) || !keys(QStringLiteral("Return")))
                return false;
        }
        return true;
    }

    Notes notesOnDisk() const
    {
        Notes notes;
        QDirIterator it(vault, {QStringLiteral("*.md")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QStringLiteral("/.")))
                continue; // the application's own sidecar folders
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                notes.insert(QDir(vault).relativeFilePath(path), QString::fromUtf8(file.readAll()));
        }
        return notes;
    }

    // Another program's write of a note into the vault.
    void writeElsewhere(const QString& name, const QByteArray& text) const
    {
        QFile file(QDir(vault).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The editor's own text, as a paste elsewhere would receive it: copied,
    // then read until the copy has reached the clipboard (its owner answers
    // with the previous copy until then) or the time is up. The caret goes
    // back to the end of the note, where the journey types.
    std::optional<QString> editorText(const QString& expected)
    {
        if (!keys(QStringLiteral("ctrl+a ctrl+c")))
            return std::nullopt;
        std::optional<QString> text;
        waitUntil([&] {
            text = client->clipboardText();
            return text == expected;
        }, settleTimeoutMs);
        keys(QStringLiteral("ctrl+End"));
        return text;
    }

    std::optional<QRect> shadeFrame() const { return client->frame(shadeWindow()); }

    // A user's drag: press, a slow walk in small steps, release.
    bool dragSlowly(QPoint from, QPoint to) const
    {
        QStringList arguments{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                              QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("mousedown"), QStringLiteral("1")};
        constexpr int steps = 8;
        for (int step = 1; step <= steps; ++step) {
            const QPoint at = from + (to - from) * step / steps;
            arguments << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove")
                      << QString::number(at.x()) << QString::number(at.y());
        }
        arguments << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mouseup") << QStringLiteral("1");
        return server.xdotool(arguments);
    }

    // Drags from a point of the open shade's frame by `travel`; the frame must
    // become `expected` and stay so.
    void dragEdge(const char* edge, QPoint grip, QPoint travel, const QRect& expected)
    {
        SCOPED_TRACE(edge);
        ASSERT_TRUE(dragSlowly(grip, grip + travel));
        EXPECT_TRUE(waitUntil([&] { return shadeFrame() == expected; }, settleTimeoutMs))
            << "the shade is at " << describe(shadeFrame()) << ", not " << describe(expected);
        EXPECT_TRUE(shadeIsMapped()) << "an edge drag leaves the shade open\n" << (log += app.readAllStandardError()).toStdString();
    }

    static std::string describe(const std::optional<QRect>& frame)
    {
        if (!frame)
            return "nowhere";
        return std::to_string(frame->x()) + ", " + std::to_string(frame->y()) + " " + std::to_string(frame->width()) + " x "
            + std::to_string(frame->height());
    }

    static std::string describe(const Notes& notes)
    {
        std::string out;
        for (auto it = notes.cbegin(); it != notes.cend(); ++it)
            out += "--- " + it.key().toStdString() + " ---\n" + it.value().toStdString() + "\n";
        return out;
    }

    void screenshot(int index, const char* name) const
    {
        client->grabScreen().save(MirelTest::screenshotPath(QStringLiteral("journey-%1-%2").arg(index, 2, 10, QLatin1Char('0')).arg(QLatin1String(name))));
    }

    QTemporaryDir home;
    QProcessEnvironment environment;
    QString vault;
    std::unique_ptr<OpenboxSession> openbox;
    QProcess app;
    QByteArray log;
    std::unique_ptr<X11TestClient> client;
};

struct Step {
    const char* name;
    std::function<void()> drive;
    // What the step does to the notes the journey expects.
    std::function<void(Notes&)> expect;
    // The note the editor shows afterwards; empty when no note has the keys.
    QString shown;
};

TEST_F(AppJourney, WhatIsTypedIsWhatIsSaved)
{
    const QString welcome = WelcomeNote::baseName + QStringLiteral(".md");
    const QString groceries = QStringLiteral("Groceries.md");
    const QString second = QStringLiteral("Second.md");
    const QString quick = QStringLiteral("quickidea1 zebra.md");
    const QString renamed = QStringLiteral("Shopping list.md");
    const QString markdown = QStringLiteral("# Groceries\n\n## Shopping\n- milk\n- bread\n- [ ] call Bob\n"
                                            "This is **bold** and *italic* text\n\n"
                                            "| a | b |\n| --- | --- |\n| 1 | 2 |\n\n"
                                            "```\necho hi\n```\n");
    Notes expected;
    const std::vector<Step> steps{
        {"launch", [&] { ASSERT_NO_FATAL_FAILURE(launch()); },
         [&](Notes& notes) { notes.insert(welcome, WelcomeNote::text()); }, {}},
        {"open-shade",
         [&] {
             ASSERT_TRUE(keys(toggleShade));
             ASSERT_NO_FATAL_FAILURE(waitForOpenShade());
         },
         [](Notes&) {}, {}},
        {"new-note-typed-at-once",
         [&] { ASSERT_TRUE(keys(QStringLiteral("ctrl+n")) && type(QStringLiteral("Groceries")) && keys(QStringLiteral("ctrl+End"))); },
         [&](Notes& notes) { notes.insert(groceries, QStringLiteral("# Groceries\n\n")); }, groceries},
        {"markdown-line-by-line",
         [&] {
             ASSERT_TRUE(typeLines({QStringLiteral("## Shopping"), QStringLiteral("- milk"), QStringLiteral("bread"),
                                    QStringLiteral("[ ] call Bob"), QString(), QStringLiteral("This is **bold** and *italic* text"),
                                    QString(), QStringLiteral("| a | b |"), QStringLiteral("| --- | --- |"),
                                    QStringLiteral("| 1 | 2 |"), QString(), QStringLiteral("```"), QStringLiteral("echo hi"),
                                    QStringLiteral("```")}));
         },
         [&](Notes& notes) { notes[groceries] = markdown; }, groceries},
        {"switch-tabs-while-typing",
         [&] {
             ASSERT_TRUE(keys(QStringLiteral("ctrl+n")) && type(QStringLiteral("Second")) && keys(QStringLiteral("ctrl+End")));
             ASSERT_TRUE(type(QStringLiteral("alpha")));
             ASSERT_TRUE(keys(QStringLiteral("super+shift+Tab ctrl+End")) && type(QStringLiteral("eggs")));
         },
         [&](Notes& notes) {
             notes.insert(second, QStringLiteral("# Second\n\nalpha"));
             notes[groceries] = markdown + QStringLiteral("eggs");
         },
         groceries},
        {"new-note-in-another-group",
         [&] {
             ASSERT_TRUE(keys(QStringLiteral("ctrl+super+2 ctrl+n")) && type(QStringLiteral("quickidea1 zebra"))
                         && keys(QStringLiteral("ctrl+End")) && type(QStringLiteral("Work to do")));
             ASSERT_TRUE(keys(QStringLiteral("ctrl+super+1 ctrl+End")) && type(QStringLiteral(" and milk")));
         },
         [&](Notes& notes) {
             notes.insert(quick, QStringLiteral("# quickidea1 zebra\n\nWork to do"));
             notes[groceries] = markdown + QStringLiteral("eggs and milk");
         },
         groceries},
        {"close-and-reopen-shade",
         [&] {
             const std::optional<QRect> open = client->frame(shadeWindow());
             ASSERT_TRUE(open);
             ASSERT_TRUE(keys(toggleShade));
             ASSERT_TRUE(waitUntil([&] { return !shadeIsMapped(); }, startTimeoutMs));
             ASSERT_TRUE(keys(toggleShade));
             // The keyboard comes with the shade, not once its slide has ended:
             // the first words typed after the hot key land in the note.
             ASSERT_TRUE(waitUntil([&] { return client->inputFocus() == shadeWindow(); }, startTimeoutMs));
             const std::optional<QRect> atFocus = client->frame(shadeWindow());
             EXPECT_TRUE(atFocus && atFocus->height() < open->height())
                 << "the shade took the keyboard only at its full height of " << open->height();
             ASSERT_NO_FATAL_FAILURE(waitForOpenShade());
             ASSERT_TRUE(keys(QStringLiteral("ctrl+End Return")) && type(QStringLiteral("reopened")));
         },
         [&](Notes& notes) { notes[groceries] += QStringLiteral("\nreopened"); }, groceries},
        {"resize-by-every-edge",
         [&] {
             const std::optional<QRect> start = shadeFrame();
             ASSERT_TRUE(start);
             // The grips lie 6 px in from the sides, and in the band 18 to 24 px
             // above the bottom; a corner's lowest pixels are cut off by the
             // rounded outline, so a corner is taken a little higher.
             QRect frame = *start;
             const QRect wider = frame.adjusted(0, 0, 60, 0);
             // A sloppy drag: the pointer also wanders down and is released
             // below the shade, outside the window.
             const QPoint rightGrip(frame.right() - 2, frame.top() + 200);
             ASSERT_GT(rightGrip.y() + 400, frame.bottom());
             ASSERT_NO_FATAL_FAILURE(dragEdge("right", rightGrip, QPoint(60, 400), wider));
             frame = wider;
             const QRect taller = frame.adjusted(0, 0, 0, 50);
             ASSERT_NO_FATAL_FAILURE(
                 dragEdge("bottom", QPoint(frame.center().x(), frame.bottom() - 20), QPoint(0, 50), taller));
             frame = taller;
             const QRect leftwards = frame.adjusted(-40, 0, 0, 0);
             ASSERT_NO_FATAL_FAILURE(dragEdge("left", QPoint(frame.left() + 2, frame.top() + 200), QPoint(-40, 0), leftwards));
             frame = leftwards;
             const QRect corner = frame.adjusted(-30, 0, 0, 30);
             ASSERT_NO_FATAL_FAILURE(
                 dragEdge("bottom-left", QPoint(frame.left() + 2, frame.bottom() - 26), QPoint(-30, 30), corner));
             // The next opening keeps the new size.
             ASSERT_TRUE(keys(toggleShade));
             ASSERT_TRUE(waitUntil([&] { return !shadeIsMapped(); }, startTimeoutMs));
             ASSERT_TRUE(keys(toggleShade));
             ASSERT_NO_FATAL_FAILURE(waitForOpenShade());
             EXPECT_TRUE(waitUntil([&] { return shadeFrame() == corner; }, settleTimeoutMs))
                 << "reopened at " << describe(shadeFrame()) << ", not " << describe(corner);
         },
         [](Notes&) {}, groceries},
        {"rename-from-the-sidebar",
         [&] {
             const std::optional<QRect> frame = shadeFrame();
             ASSERT_TRUE(frame);
             // The sidebar's home list: the vault's own section header, then,
             // newest first, the folder and the note typed into last. A double
             // click on its row renames it in place. A user looks before each
             // click: the list settles after the tab changes, and after the
             // first click opens the note (already open here). The double
             // click aims a little further along the row, so that its first
             // press never makes a double click with the single one before.
             const QPoint row = frame->topLeft() + QPoint(60, 180 + sidebarRowHeight);
             ASSERT_TRUE(click(frame->topLeft() + QPoint(26, 120), 1) && caughtUp());
             ASSERT_TRUE(holdsStill(*frame)) << "the home list holds still";
             ASSERT_TRUE(click(row, 1) && caughtUp());
             ASSERT_TRUE(holdsStill(*frame)) << "the home list holds still after the note opens";
             ASSERT_TRUE(click(row + QPoint(40, 0), 2) && caughtUp());
             ASSERT_TRUE(holdsStill(*frame)) << "the rename field holds still";
             ASSERT_TRUE(type(QStringLiteral("Shopping list")) && keys(QStringLiteral("Return")));
             ASSERT_TRUE(waitUntil([&] { return notesOnDisk().contains(renamed); }, settleTimeoutMs))
                 << describe(notesOnDisk());
             // The open tab follows the file: what is typed next lands in it.
             ASSERT_TRUE(click(frame->topLeft() + QPoint(800, 200), 1));
             ASSERT_TRUE(keys(QStringLiteral("ctrl+End")) && type(QStringLiteral(" renamed")));
         },
         [&](Notes& notes) { notes.insert(renamed, notes.take(groceries) + QStringLiteral(" renamed")); }, renamed},
        {"quit-and-start-again",
         [&] {
             ASSERT_TRUE(keys(QStringLiteral("ctrl+q")));
             ASSERT_TRUE(app.waitForFinished(10000));
             EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
             EXPECT_EQ(app.exitCode(), 0);
             ASSERT_NO_FATAL_FAILURE(launch());
             ASSERT_TRUE(keys(toggleShade));
             ASSERT_NO_FATAL_FAILURE(waitForOpenShade());
             ASSERT_TRUE(keys(QStringLiteral("ctrl+End")) && type(QStringLiteral(" again")));
         },
         [&](Notes& notes) { notes[renamed] += QStringLiteral(" again"); }, renamed},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.name);
        step.drive();
        if (HasFatalFailure()) {
            screenshot(int(i), step.name);
            return;
        }
        step.expect(expected);
        const bool settled = waitUntil([&] { return notesOnDisk() == expected; }, settleTimeoutMs);
        screenshot(int(i), step.name);
        ASSERT_TRUE(settled) << "expected:\n" << describe(expected) << "on disk:\n" << describe(notesOnDisk()) << log.toStdString();
        if (!step.shown.isEmpty()) {
            EXPECT_EQ(editorText(expected.value(step.shown)), expected.value(step.shown)) << "the editor shows its file";
        }
    }
}

// The bounds of the pixels of one colour (within a small tolerance), if any.
std::optional<QRect> colourBounds(const QImage& image, const QColor& colour)
{
    const auto near = [&](QRgb pixel) {
        return std::abs(qRed(pixel) - colour.red()) <= 8 && std::abs(qGreen(pixel) - colour.green()) <= 8
            && std::abs(qBlue(pixel) - colour.blue()) <= 8;
    };
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (near(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds.isEmpty() ? std::nullopt : std::optional(bounds);
}

// The pixels of a band that stand out from its most common colour: the ink of
// text drawn there.
int inkIn(const QImage& image, const QRect& band)
{
    QHash<QRgb, int> counts;
    const QRect inside = band & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    int ink = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const int distance = std::abs(qRed(it.key()) - qRed(background)) + std::abs(qGreen(it.key()) - qGreen(background))
            + std::abs(qBlue(it.key()) - qBlue(background));
        if (distance > 120)
            ink += it.value();
    }
    return ink;
}

// A picture takes room of its own: the line typed under it is drawn below it,
// where it can be seen and clicked, and the file holds just what was typed.
TEST_F(AppJourney, TheLineBelowAnInlinePictureIsDrawnBelowIt)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(waitUntil([&] { return QDir(vault).exists(); }, startTimeoutMs));
    const QColor swatchColour(255, 0, 255);
    QImage swatch(240, 160, QImage::Format_RGB32);
    swatch.fill(swatchColour);
    ASSERT_TRUE(swatch.save(QDir(vault).filePath(QStringLiteral("swatch.png"))));
    ASSERT_TRUE(keys(toggleShade));
    ASSERT_NO_FATAL_FAILURE(waitForOpenShade());
    ASSERT_TRUE(keys(QStringLiteral("ctrl+n")) && type(QStringLiteral("Pictures")) && keys(QStringLiteral("ctrl+End")));
    ASSERT_TRUE(type(QStringLiteral("![swatch](swatch.png)")) && keys(QStringLiteral("Return")));
    ASSERT_TRUE(type(QStringLiteral("below the picture")));
    const QString text = QStringLiteral("# Pictures\n\n![swatch](swatch.png)\nbelow the picture");
    ASSERT_TRUE(waitUntil([&] { return notesOnDisk().value(QStringLiteral("Pictures.md")) == text; }, settleTimeoutMs))
        << describe(notesOnDisk());
    ASSERT_TRUE(keys(QStringLiteral("ctrl+Home"))); // the caret leaves the picture's line: it is drawn
    QImage screen;
    std::optional<QRect> drawn;
    ASSERT_TRUE(waitUntil([&] {
        screen = client->grabScreen();
        drawn = colourBounds(screen, swatchColour);
        return drawn && drawn->height() >= swatch.height() - 2;
    }, settleTimeoutMs)) << "the picture is drawn";
    // Drawn once its size is known, the picture pushes the line below down.
    EXPECT_TRUE(waitUntil([&] {
        screen = client->grabScreen();
        drawn = colourBounds(screen, swatchColour);
        return drawn && inkIn(screen, QRect(drawn->left(), drawn->bottom() + 2, 200, 28)) > 20;
    }, settleTimeoutMs)) << "no text in sight under the picture";
    screen.save(MirelTest::screenshotPath(QStringLiteral("journey-inline-picture")));
    EXPECT_EQ(notesOnDisk().value(QStringLiteral("Pictures.md")), text) << "the stored text is as typed";
}

// Ctrl+End brings the caret into the ragged table that ends the note; the
// table is aligned around it, and the words typed next land at the end of its
// last cell, not after the closing pipe, in a column the header lacks.
TEST_F(AppJourney, WordsTypedAfterCtrlEndBelowARaggedTableLandAtTheEnd)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(keys(toggleShade));
    ASSERT_NO_FATAL_FAILURE(waitForOpenShade());
    ASSERT_TRUE(keys(QStringLiteral("ctrl+n")) && type(QStringLiteral("Stock")) && keys(QStringLiteral("ctrl+End")));
    ASSERT_TRUE(typeLines({QStringLiteral("| name | qty |"), QStringLiteral("|-|-|"), QStringLiteral("| apple | 3 |")}));
    ASSERT_TRUE(type(QStringLiteral("| kiwi | 12 |")));
    const QString ragged = QStringLiteral("# Stock\n\n| name | qty |\n|-|-|\n| apple | 3 |\n| kiwi | 12 |");
    ASSERT_TRUE(waitUntil([&] { return notesOnDisk().value(QStringLiteral("Stock.md")) == ragged; }, settleTimeoutMs))
        << describe(notesOnDisk());
    ASSERT_TRUE(keys(QStringLiteral("ctrl+Home ctrl+End")) && type(QStringLiteral(" fresh")));
    const QString aligned =
        QStringLiteral("# Stock\n\n| name  | qty |\n| ----- | --- |\n| apple | 3   |\n| kiwi  | 12 fresh  |");
    EXPECT_TRUE(waitUntil([&] { return notesOnDisk().value(QStringLiteral("Stock.md")) == aligned; }, settleTimeoutMs))
        << describe(notesOnDisk());
    screenshot(0, "ragged-table-typed-after");
    EXPECT_EQ(editorText(aligned), aligned) << "the editor shows its file";
}

// A click below the ragged table that ends the note aligns it and closes its
// last row with a pipe. Each way to the end of that row then types into the
// row's last cell, never after the pipe, where the grid would take it for a
// third column.
TEST_F(AppJourney, KeysTypedAfterAClickBelowARaggedTableStayInItsLastCell)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(keys(toggleShade));
    ASSERT_NO_FATAL_FAILURE(waitForOpenShade());
    ASSERT_TRUE(keys(QStringLiteral("ctrl+n")) && type(QStringLiteral("Stock")) && keys(QStringLiteral("ctrl+End")));
    ASSERT_TRUE(typeLines({QStringLiteral("| aaa | b |"), QStringLiteral("|-|-|")}));
    ASSERT_TRUE(type(QStringLiteral("| ccccccc | d")));
    const QString name = QStringLiteral("Stock.md");
    const auto saved = [&](const QString& text) {
        return waitUntil([&] { return notesOnDisk().value(name) == text; }, settleTimeoutMs);
    };
    const QString rows = QStringLiteral("# Stock\n\n| aaa | b |\n|-|-|\n| ccccccc | d");
    ASSERT_TRUE(saved(rows)) << describe(notesOnDisk());
    const std::optional<QRect> frame = shadeFrame();
    ASSERT_TRUE(frame);
    // The caret leaves the table, and the user looks before aiming below it.
    ASSERT_TRUE(keys(QStringLiteral("ctrl+Home")) && holdsStill(*frame));
    ASSERT_TRUE(click(frame->topLeft() + QPoint(400, 330), 1) && caughtUp());
    const QString aligned = QStringLiteral("# Stock\n\n| aaa     | b   |\n| ------- | --- |\n| ccccccc | d");
    ASSERT_TRUE(saved(aligned + QStringLiteral("   |"))) << describe(notesOnDisk());
    const struct {
        const char* move;
        const char* cell; // the last cell's text afterwards
    } steps[] = {{"ctrl+End", "dQ"}, {"End", "dQR"}, {"Right Right Right Right", "dQRS"}, {"Down", "dQRST"}};
    QString typed;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.move);
        const QString cell = QString::fromLatin1(step.cell);
        ASSERT_TRUE(keys(QString::fromLatin1(step.move)) && type(cell.right(1)));
        EXPECT_TRUE(saved(aligned.chopped(1) + cell + QStringLiteral("   |"))) << describe(notesOnDisk());
    }
    ASSERT_TRUE(keys(QStringLiteral("ctrl+Home")) && holdsStill(*frame)); // the grid, drawn away from the caret
    screenshot(0, "ragged-table-clicked-below");
    const QString expected = aligned.chopped(1) + QStringLiteral("dQRST   |");
    EXPECT_EQ(editorText(expected), expected) << "the editor shows its file";
}

// The navigator opens from its hot key and Return opens its selected note in
// the shade; a note of its list opens in a preview window of its own from the
// row's menu.
TEST_F(AppJourney, TheNavigatorAndThePreviewWindowOpenFromTheKeys)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    const QString welcome = WelcomeNote::baseName + QStringLiteral(".md");
    ASSERT_TRUE(waitUntil([&] { return notesOnDisk().contains(welcome); }, startTimeoutMs));
    xcb_window_t navigator = XCB_NONE;
    const auto openNavigator = [&] {
        navigator = openNavigatorByKey();
        ASSERT_NE(navigator, XCB_NONE) << (log += app.readAllStandardError()).toStdString();
    };

    ASSERT_NO_FATAL_FAILURE(openNavigator());
    screenshot(0, "navigator");
    ASSERT_TRUE(keys(QStringLiteral("Down Return")));
    ASSERT_NO_FATAL_FAILURE(waitForOpenShade());
    EXPECT_TRUE(waitUntil([&] { return !client->isMapped(navigator); }, settleTimeoutMs)) << "the navigator steps aside";
    EXPECT_TRUE(holdsStill(client->frame(client->root()).value_or(QRect()))) << "the shade's slide ends";
    screenshot(1, "navigator-opened-note");
    const xcb_window_t shade = shadeWindow();
    ASSERT_TRUE(keys(toggleShade)); // out of the way of the navigator's list
    ASSERT_TRUE(waitUntil([&] { return !shadeIsMapped(); }, startTimeoutMs));

    // The list's first row lies under the search and filter bars; its menu's
    // fourth item opens the preview window, titled as the note (here as the
    // shade is).
    ASSERT_NO_FATAL_FAILURE(openNavigator());
    const std::optional<QRect> frame = client->frame(navigator);
    ASSERT_TRUE(frame);
    const QPoint firstRow = frame->topLeft() + QPoint(120, 100);
    ASSERT_TRUE(server.xdotool({QStringLiteral("mousemove"), QString::number(firstRow.x()), QString::number(firstRow.y()),
                                QStringLiteral("click"), QStringLiteral("3")}));
    ASSERT_TRUE(caughtUp() && keys(QStringLiteral("Down Down Down Down Return")));
    const QByteArray previewTitle = WelcomeNote::baseName.toUtf8();
    ASSERT_TRUE(waitUntil([&] {
        for (const xcb_window_t window : programWindows()) {
            if (window != shade && client->title(window) == previewTitle && client->isMapped(window))
                return true;
        }
        return false;
    }, startTimeoutMs)) << "the row menu opens the note's preview window";
    EXPECT_TRUE(holdsStill(client->frame(client->root()).value_or(QRect()))) << "the preview window is drawn";
    screenshot(2, "preview-window");
    EXPECT_EQ(notesOnDisk().value(welcome), WelcomeNote::text()) << "looking changes no note";
}

// The board's row as the Board page draws it over `band`: a card of one
// colour filling most of the band, set off from the page just below it, with
// bright marks (the board's icon and title) in its left part only. Neither
// the page's empty state nor its wait for the index draws that there.
bool showsBoardRow(const QImage& screen, const QRect& band)
{
    QHash<QRgb, int> counts;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x)
            ++counts[screen.pixel(x, y)];
    }
    const auto surface = std::max_element(counts.cbegin(), counts.cend());
    const QColor card = QColor::fromRgb(surface.key());
    const QColor page = screen.pixelColor(band.center().x(), band.bottom() + 14);
    if (surface.value() < band.width() * band.height() * 7 / 10 || card == page)
        return false;
    const auto brightIn = [&](int from, int to) {
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = from; x < to; ++x) {
                if (screen.pixelColor(x, y).lightness() > card.lightness() + 100)
                    return true;
            }
        }
        return false;
    };
    const int half = band.left() + band.width() / 2;
    return brightIn(band.left(), half) && !brightIn(half, band.right() + 1);
}

// A board's card takes a body through its inline editor: a double click on
// the card's title, Return to the body, words typed, Escape; the words are in
// the board's file as the card's sub-task. Before each click the user looks:
// the place it aims at has changed on screen since the click before, and
// shows what the click is for (the page may first show a spinner while the
// vault is being indexed).
TEST_F(AppJourney, ACardBodyTypedOnABoardIsInItsFile)
{
    const QString board = QStringLiteral("Shopping.md");
    ASSERT_TRUE(QDir().mkpath(vault));
    ASSERT_NO_FATAL_FAILURE(writeElsewhere(board, "---\n\nkanban-plugin: board\n\n---\n\n## Todo\n\n- [ ] Milk\n\n\n"
                                                  "## Done\n\n\n\n%% kanban:settings\n```\n{\"kanban-plugin\":\"board\"}\n```\n%%\n"));
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(keys(toggleShade));
    ASSERT_NO_FATAL_FAILURE(waitForOpenShade());
    const std::optional<QRect> frame = shadeFrame();
    ASSERT_TRUE(frame);
    const QPoint origin = frame->topLeft();
    // The shade opens as soon as the start ends: its sidebar fills in then.
    ASSERT_TRUE(holdsStill(*frame)) << "the opened shade holds still";
    const auto changed = [&](const QRect& band, const QImage& before) {
        const bool shown = waitUntil([&] { return client->grabScreen().copy(band) != before; }, settleTimeoutMs);
        return shown && holdsStill(*frame);
    };
    // With no tab open the sidebar's tabs lie 90 px down, the plug-ins tab
    // fourth; its list shows the built-in Board page first. The page lists
    // the board files under the tab bar that then shows, the board its cards.
    const QRect boardRow(origin + QPoint(10, 160), QSize(180, 22));
    const QRect fileRow(origin + QPoint(230, 135), QSize(400, 40));
    const QRect card(origin + QPoint(240, 186), QSize(200, 14));
    const QImage listBefore = client->grabScreen().copy(boardRow);
    const QImage pageBefore = client->grabScreen().copy(fileRow);
    ASSERT_TRUE(click(origin + QPoint(136, 90), 1));
    ASSERT_TRUE(changed(boardRow, listBefore)) << "the plug-ins list shows";
    ASSERT_TRUE(click(boardRow.center(), 1));
    const bool listed = waitUntil([&] {
        const QImage screen = client->grabScreen();
        return screen.copy(fileRow) != pageBefore && showsBoardRow(screen, fileRow);
    }, settleTimeoutMs);
    ASSERT_TRUE(listed && holdsStill(*frame)) << "the Board page lists the board";
    const QImage boardBefore = client->grabScreen().copy(card);
    ASSERT_TRUE(click(fileRow.center(), 1));
    ASSERT_TRUE(changed(card, boardBefore)) << "the board shows its card";
    ASSERT_TRUE(click(card.center(), 2) && caughtUp());
    ASSERT_TRUE(holdsStill(*frame)) << "the card's editor opens";
    ASSERT_TRUE(keys(QStringLiteral("End Return")) && caughtUp());
    ASSERT_TRUE(holdsStill(*frame)) << "the card's body field opens";
    ASSERT_TRUE(type(QStringLiteral("oat milk")));
    screenshot(0, "card-body-typed");
    ASSERT_TRUE(keys(QStringLiteral("Escape")));
    const QString expected = QStringLiteral("## Todo\n\n- [ ] Milk\n    - [ ] oat milk\n");
    EXPECT_TRUE(waitUntil([&] { return notesOnDisk().value(board).contains(expected); }, settleTimeoutMs))
        << notesOnDisk().value(board).toStdString();
    screenshot(1, "card-body-saved");
    EXPECT_TRUE(notesOnDisk().value(board).contains(QStringLiteral("## Done\n"))) << "the rest of the board stays";
}

// The lines of "Plan.md": "line 1" to "line 200"; with its changes, line 10
// reworded and a line added after line 150.
QString planText(bool withChanges)
{
    QStringList lines;
    for (int line = 1; line <= 200; ++line) {
        lines << (withChanges && line == 10 ? QStringLiteral("line ten") : QStringLiteral("line %1").arg(line));
        if (withChanges && line == 150)
            lines << QStringLiteral("added after line 150");
    }
    return lines.join(u'\n') + u'\n';
}

// The gutter's mark colours of one kind, in either theme.
const QList<QColor> changedMark{QColor::fromRgbF(0.95f, 0.65f, 0.1f), QColor::fromRgbF(0.82f, 0.44f, 0.0f)};
const QList<QColor> addedMark{QColor::fromRgbF(0.2f, 0.78f, 0.44f), QColor::fromRgbF(0.05f, 0.62f, 0.28f)};

// Where a screen shows a change mark of one of `colours`: a bar a few pixels
// wide, at least a line's height tall. The centre of each bar found in
// `area`, one per column of pixels and run of rows.
QList<QPoint> markBars(const QImage& screen, const QRect& area, const QList<QColor>& colours)
{
    const auto isMark = [&](int x, int y) {
        const QColor pixel = screen.pixelColor(x, y);
        return std::any_of(colours.begin(), colours.end(), [&](const QColor& mark) {
            return std::abs(pixel.red() - mark.red()) <= 3 && std::abs(pixel.green() - mark.green()) <= 3
                && std::abs(pixel.blue() - mark.blue()) <= 3;
        });
    };
    constexpr int barHeight = 8;
    QList<QPoint> bars;
    const QRect inside = area.intersected(screen.rect());
    for (int x = inside.left(); x <= inside.right(); ++x) {
        int run = 0;
        for (int y = inside.top(); y <= inside.bottom() + 1; ++y) {
            if (y <= inside.bottom() && isMark(x, y)) {
                ++run;
                continue;
            }
            if (run >= barHeight)
                bars.append(QPoint(x, y - 1 - run / 2));
            run = 0;
        }
    }
    return bars;
}

// The commits the note history holds, in all its repositories.
int historyCommits(const QString& historyFolder)
{
    int commits = 0;
    QDirIterator it(historyFolder, {QStringLiteral(".git")}, QDir::Dirs | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QProcess git;
        git.start(QStringLiteral("git"), {QStringLiteral("--git-dir"), it.next(), QStringLiteral("rev-list"),
                                          QStringLiteral("--all"), QStringLiteral("--count")});
        if (git.waitForFinished())
            commits += git.readAllStandardOutput().trimmed().toInt();
    }
    return commits;
}

// With the default settings, a note changed since the history recorded it
// shows its change marks in the navigator's gutter once the user turns them
// on, and the next-change key brings the second change to the middle.
TEST_F(AppJourney, TheNavigatorShowsANotesChangesAndJumpsToTheNext)
{
    QDir().mkpath(vault);
    const QString plan = QDir(vault).filePath(QStringLiteral("Plan.md"));
    const auto writeNote = [](const QString& path, const QString& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    };
    ASSERT_NO_FATAL_FAILURE(writeNote(plan, planText(false)));
    ASSERT_NO_FATAL_FAILURE(writeNote(QDir(vault).filePath(QStringLiteral("Other.md")), QStringLiteral("# Other\n")));
    ASSERT_NO_FATAL_FAILURE(launch());
    const xcb_window_t navigator = openNavigatorByKey();
    ASSERT_NE(navigator, XCB_NONE) << (log += app.readAllStandardError()).toStdString();
    // The user finds a note by its name, looks at the list, then takes it.
    // Shown once, the note is recorded in its history.
    const QString history = home.filePath(QStringLiteral("XDG_DATA_HOME/MirelNotes/NoteHistory"));
    const auto show = [&](const QString& name) {
        return keys(QStringLiteral("ctrl+a BackSpace")) && type(name) && holdsStill(*client->frame(navigator))
            && keys(QStringLiteral("Down")) && caughtUp();
    };
    ASSERT_TRUE(show(QStringLiteral("Plan")));
    ASSERT_TRUE(waitUntil([&] { return historyCommits(history) > 0; }, startTimeoutMs))
        << "the shown note went into its history\n" << (log += app.readAllStandardError()).toStdString();

    // Changed on disk, then shown again: the reworded line and the added one
    // are its changes.
    log += app.readAllStandardError();
    const qsizetype beforeChange = log.size();
    ASSERT_NO_FATAL_FAILURE(writeNote(plan, planText(true)));
    // The user looks again once the list has taken the change in: the folder
    // watcher reported it and the store read the folder again, in either
    // order (each watcher waits on its own timer).
    ASSERT_TRUE(waitUntil([&] {
        log += app.readAllStandardError();
        return log.indexOf("FolderWatcher: event", beforeChange) >= 0 && log.indexOf("rescan:", beforeChange) >= 0;
    }, settleTimeoutMs)) << log.mid(beforeChange).toStdString();
    ASSERT_TRUE(show(QStringLiteral("Other")) && show(QStringLiteral("Plan")));
    ASSERT_TRUE(keys(QStringLiteral("ctrl+d ctrl+l"))); // the marks and the line numbers
    const std::optional<QRect> frame = client->frame(navigator);
    ASSERT_TRUE(frame);
    const QRect middleThird(frame->left(), frame->top() + frame->height() / 3, frame->width(), frame->height() / 3);
    // The reworded line's mark shows; the gutter is the column it stands in.
    QImage shot;
    ASSERT_TRUE(waitUntil([&] {
        shot = client->grabScreen();
        return !markBars(shot, *frame, changedMark).isEmpty();
    }, settleTimeoutMs)) << "the gutter draws the first change's mark";
    screenshot(0, "navigator-change-marks");
    const int gutterX = markBars(shot, *frame, changedMark).first().x();
    const QRect gutter(gutterX - 2, frame->top(), 5, frame->height());
    EXPECT_TRUE(markBars(shot, gutter, addedMark).isEmpty()) << "the added line is not in sight yet";

    // The first press goes to the first change, the second to the added line.
    ASSERT_TRUE(keys(QStringLiteral("super+j super+j")));
    EXPECT_TRUE(waitUntil([&] {
        shot = client->grabScreen();
        const QList<QPoint> bars = markBars(shot, gutter, addedMark);
        return std::any_of(bars.begin(), bars.end(), [&](const QPoint& bar) { return middleThird.contains(bar); });
    }, settleTimeoutMs)) << "the next change comes to the middle of the gutter";
    screenshot(1, "navigator-next-change");
    EXPECT_EQ(notesOnDisk().value(QStringLiteral("Plan.md")), planText(true)) << "looking changes no note";
}

// The program's shade built again in this process, over a fresh home of its
// own and on a screen of the same size: a widget lies in it where the program
// draws it, so the journey aims its clicks at the widgets themselves and not
// at remembered offsets. Each step the journey takes is taken in the twin as
// well, so that both show the same.
// The home's own vault, emptied first, as a fresh home has it.
struct HomeVault {
    HomeVault() { QDir(path()).removeRecursively(); }
    static QString path() { return NoteStore::defaultVaultURL().toLocalFile(); }
};

class ShadeTwin : private ShadeRig<HomeVault> {
public:
    explicit ShadeTwin(const QRect& screen)
    {
        // No file tree: a fresh home shows its vault alone.
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(),
                                                 QStringLiteral("journey.twin.") + QUuid::createUuid().toString(QUuid::Id128));
        ShadeOptions options = quietOptions();
        options.screens = [screen] { return ScreenLayout{{ScreenArea{QRectF(screen), QRectF(screen)}}, 0}; };
        makeShade(options).expandShade(false);
        MirelTest::settle();
    }

    QWidget& window() { return controller->window(); }
    QString vaultPath(const QString& name) const
    {
        return QDir(services->noteStore().vaultURL().toLocalFile()).filePath(name);
    }

    // Where the widgets are once the twin's pending layouts are done: a page
    // that has just shown its rows may still move them.
    std::optional<QPoint> sidebarTab(SidebarTab tab)
    {
        return centreOf<SidebarTabButton>([tab](const SidebarTabButton& button) { return button.tab() == tab; });
    }

    std::optional<QPoint> pluginRow(const QString& name)
    {
        return centreOf<PluginSidebarRow>([&name](const PluginSidebarRow& row) { return row.plugin().name == name; });
    }

    // The circle of the task row that reads `text` on the tasks page.
    std::optional<QPoint> taskCircle(const QString& text)
    {
        MirelTest::settle();
        auto* list = window().findChild<QListView*>(QStringLiteral("tasksList"));
        if (!list || !list->isVisible())
            return std::nullopt;
        const auto& rows = *static_cast<const TaskRowsModel*>(list->model());
        for (int i = 0; i < rows.rowCount(); ++i) {
            if (rows.rowAt(i).kind == TaskRow::Kind::task && rows.rowAt(i).task.text == text) {
                const QRect row = list->visualRect(rows.index(i));
                return list->viewport()->mapTo(&window(), QPoint(row.left() + 12 + 7, row.center().y()));
            }
        }
        return std::nullopt;
    }

    // The row of a note of the vault in the sidebar's visible list.
    std::optional<QRect> sidebarRow(const QString& name)
    {
        MirelTest::settle();
        const QUrl url = fileUrl(vaultPath(name));
        for (SidebarRowList* list : window().findChildren<SidebarRowList*>()) {
            const QRect row = list->rowRect(url);
            if (list->isVisible() && !row.isEmpty())
                return QRect(list->viewport()->mapTo(&window(), row.topLeft()), row.size());
        }
        return std::nullopt;
    }

    QRect contentPane()
    {
        MirelTest::settle();
        auto* pane = window().findChild<ContentPaneHost*>();
        return QRect(pane->mapTo(&window(), QPoint(0, 0)), pane->size());
    }

    void click(QPoint at)
    {
        QWidget* target = window().childAt(at);
        ASSERT_NE(target, nullptr) << "nothing at " << at.x() << ", " << at.y();
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(&window(), at));
    }

    void write(const QString& name, const QByteArray& text) const
    {
        QFile file(vaultPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private:
    template <typename Widget, typename Match>
    std::optional<QPoint> centreOf(Match match)
    {
        MirelTest::settle();
        for (Widget* widget : window().findChildren<Widget*>()) {
            if (widget->isVisible() && match(*widget))
                return widget->mapTo(&window(), widget->rect().center());
        }
        return std::nullopt;
    }

};

// A new user's lists follow the disk. From a fresh home, the Tasks page lists
// the welcome note's tasks (ticking one writes the note) and takes in a task
// another program writes; a toggle of a task whose line another program has
// just changed is refused, and the refusal is seen over the page; a note
// another program makes shows in the sidebar's vault section and leads the
// navigator's list. Each check goes through what the user sees: a click on
// what the page or the list shows, then the file, the screen or the editor's
// text.
TEST_F(AppJourney, TheListsFollowTheDiskFromAFreshHome)
{
    ASSERT_NO_FATAL_FAILURE(launch());
    const QString welcome = WelcomeNote::baseName + QStringLiteral(".md");
    ASSERT_TRUE(waitUntil([&] { return notesOnDisk().contains(welcome); }, startTimeoutMs));
    ASSERT_TRUE(keys(toggleShade));
    ASSERT_NO_FATAL_FAILURE(waitForOpenShade());
    const std::optional<QRect> screen = client->frame(client->root());
    ASSERT_TRUE(screen);
    ShadeTwin twin(*screen);
    // The shade has the keyboard before its slide ends: the twin's size is
    // where the slide stops.
    ASSERT_TRUE(waitUntil([&] { return shadeFrame() && shadeFrame()->size() == twin.window().size(); }, settleTimeoutMs))
        << describe(shadeFrame()) << ", the twin is " << twin.window().width() << " x " << twin.window().height();
    const QPoint origin = shadeFrame()->topLeft();
    const auto clickBoth = [&](const std::optional<QPoint>& at) {
        ASSERT_TRUE(at) << "the twin shows the widget";
        ASSERT_TRUE(holdsStill(QRect(origin, twin.window().size()))) << "the shade holds still before the click";
        ASSERT_TRUE(click(origin + *at, 1) && caughtUp());
        ASSERT_NO_FATAL_FAILURE(twin.click(*at));
    };
    const auto writeBoth = [&](const QString& name, const QByteArray& text) {
        ASSERT_NO_FATAL_FAILURE(writeElsewhere(name, text));
        ASSERT_NO_FATAL_FAILURE(twin.write(name, text));
    };
    // A row of a list the program shows anew: the twin lists it, and the
    // program's screen there changes from what it showed before and bears
    // text (a page whose rows are still on their way paints its empty
    // ground there first).
    const auto awaitRow = [&](const QImage& before, const std::function<std::optional<QRect>()>& row) {
        ASSERT_TRUE(waitUntil([&] { return row().has_value(); }, settleTimeoutMs)) << "the twin lists it";
        ASSERT_TRUE(waitUntil([&] {
            const QRect shown = row().value_or(QRect()).translated(origin);
            const QImage now = client->grabScreen();
            return now.copy(shown) != before.copy(shown) && inkIn(now, shown) > 20;
        }, settleTimeoutMs)) << "the program lists it";
    };
    const auto taskRow = [&](const QString& text) {
        return [&twin, text]() -> std::optional<QRect> {
            const std::optional<QPoint> circle = twin.taskCircle(text);
            return circle ? std::optional(QRect(*circle - QPoint(8, 8), QSize(300, 16))) : std::nullopt;
        };
    };

    // The sidebar's plug-ins tab, then its Tasks row: the page lists the
    // welcome note's tasks, and a click on a circle ticks it in the note.
    const QImage fresh = client->grabScreen();
    ASSERT_NO_FATAL_FAILURE(clickBoth(twin.sidebarTab(SidebarTab::plugins)));
    ASSERT_NO_FATAL_FAILURE(clickBoth(twin.pluginRow(QStringLiteral("Tasks"))));
    const QString water = QStringLiteral("Water the plants");
    ASSERT_NO_FATAL_FAILURE(awaitRow(fresh, taskRow(water)));
    screenshot(0, "tasks-page");
    ASSERT_NO_FATAL_FAILURE(clickBoth(twin.taskCircle(water)));
    EXPECT_TRUE(waitUntil([&] { return notesOnDisk().value(welcome).contains(QStringLiteral("- [x] ") + water); },
                          settleTimeoutMs))
        << "the page lists the welcome note's tasks\n" << notesOnDisk().value(welcome).toStdString();

    // Another program's task: the page takes it in, and its circle ticks it.
    const QString outside = QStringLiteral("Outside.md");
    QImage before = client->grabScreen();
    ASSERT_NO_FATAL_FAILURE(writeBoth(outside, "- [ ] Outside task\n"));
    ASSERT_NO_FATAL_FAILURE(awaitRow(before, taskRow(QStringLiteral("Outside task"))));
    screenshot(1, "task-from-another-program");
    ASSERT_NO_FATAL_FAILURE(clickBoth(twin.taskCircle(QStringLiteral("Outside task"))));
    EXPECT_TRUE(waitUntil([&] { return notesOnDisk().value(outside) == QStringLiteral("- [x] Outside task\n"); },
                          settleTimeoutMs))
        << notesOnDisk().value(outside).toStdString();

    // Another program rewrites a task's line just before the click reaches
    // the page (the program is held meanwhile, so the page still shows the
    // old line): the toggle is refused, the file keeps the other program's
    // line, and the warning's orange sign shows over the page's lower part.
    const QString errand = QStringLiteral("Errand.md");
    before = client->grabScreen();
    ASSERT_NO_FATAL_FAILURE(writeBoth(errand, "- [ ] Post the letter\n"));
    ASSERT_NO_FATAL_FAILURE(awaitRow(before, taskRow(QStringLiteral("Post the letter"))));
    const std::optional<QPoint> letter = twin.taskCircle(QStringLiteral("Post the letter"));
    ASSERT_TRUE(letter);
    const QRect pane = twin.contentPane().translated(origin);
    const QRect lowerPane = pane.adjusted(0, pane.height() / 2, 0, 0);
    const QColor warning = ShadeStyle::color(SystemColors::orange());
    ASSERT_FALSE(colourBounds(client->grabScreen().copy(lowerPane), warning)) << "no warning shows yet";
    const QByteArray rewritten("- [ ] Post the parcel\n");
    ASSERT_EQ(::kill(pid_t(app.processId()), SIGSTOP), 0);
    writeElsewhere(errand, rewritten);
    const bool clicked = click(origin + *letter, 1);
    ASSERT_EQ(::kill(pid_t(app.processId()), SIGCONT), 0);
    ASSERT_TRUE(clicked);
    ASSERT_NO_FATAL_FAILURE(twin.write(errand, rewritten));
    std::optional<QRect> sign;
    EXPECT_TRUE(waitUntil([&] {
        sign = colourBounds(client->grabScreen().copy(lowerPane), warning);
        return sign && sign->width() >= 6 && sign->height() >= 6;
    }, settleTimeoutMs)) << "the refusal shows over the page";
    screenshot(2, "refused-toggle");
    EXPECT_EQ(notesOnDisk().value(errand), QString::fromUtf8(rewritten)) << "the other program's line is kept";

    // A note another program makes: the sidebar's vault section lists it, and
    // a click on its row opens it. The vault section must be on screen before
    // the "before" picture, or the tab's own paint passes for the new row and
    // the click lands on the row that was there.
    const QImage pluginsTab = client->grabScreen();
    ASSERT_NO_FATAL_FAILURE(clickBoth(twin.sidebarTab(SidebarTab::home)));
    ASSERT_NO_FATAL_FAILURE(awaitRow(pluginsTab, [&] { return twin.sidebarRow(errand); }));
    ASSERT_TRUE(holdsStill(QRect(origin, twin.window().size()))) << "the home list holds still before the note is made";
    const QString made = QStringLiteral("From elsewhere.md");
    const QString madeText = QStringLiteral("# From elsewhere\n\nwritten by another program");
    before = client->grabScreen();
    ASSERT_NO_FATAL_FAILURE(writeBoth(made, madeText.toUtf8()));
    ASSERT_NO_FATAL_FAILURE(awaitRow(before, [&] { return twin.sidebarRow(made); }));
    screenshot(3, "note-from-another-program");
    const std::optional<QRect> madeRow = twin.sidebarRow(made);
    ASSERT_TRUE(madeRow);
    ASSERT_NO_FATAL_FAILURE(clickBoth(madeRow->center()));
    const QPoint editor = origin + twin.contentPane().center();
    ASSERT_TRUE(click(editor, 1));
    EXPECT_EQ(editorText(madeText), madeText) << "the sidebar's row opens the new note";

    // The navigator's list leads with it too: Return opens its first row.
    ASSERT_TRUE(keys(QStringLiteral("ctrl+w")));
    ASSERT_TRUE(keys(toggleShade));
    ASSERT_TRUE(waitUntil([&] { return !shadeIsMapped(); }, startTimeoutMs));
    ASSERT_TRUE(keys(QStringLiteral("ctrl+alt+o")));
    ASSERT_TRUE(waitUntil([&] {
        const xcb_window_t navigator = windowTitled(QByteArrayLiteral("Navigator"));
        return navigator != XCB_NONE && client->isMapped(navigator) && client->inputFocus() == navigator;
    }, startTimeoutMs));
    ASSERT_TRUE(holdsStill(client->frame(client->root()).value_or(QRect()))) << "the navigator's list holds still";
    screenshot(4, "navigator-lists-it");
    ASSERT_TRUE(keys(QStringLiteral("Down Return")));
    ASSERT_NO_FATAL_FAILURE(waitForOpenShade());
    ASSERT_TRUE(holdsStill(*shadeFrame())) << "the shade shows the note";
    ASSERT_TRUE(click(editor, 1) && caughtUp());
    EXPECT_EQ(editorText(madeText), madeText) << "the navigator's first row is the new note";
}

} // namespace
