// Keys typed at the top of a 1 MB note (short of the lines that would show
// it in its read-only heavy form) open in a sticky note while another
// program (a Python process) rewrites the note in place twenty times a
// second, adding a line of its own at the end each time; beside the same keys
// typed into a plain QTextEdit holding the same text, under the same writer,
// in the same run. The sticky note watches, reads and merges each of the
// writer's versions with the keys; the plain editor knows nothing of the file.
//
// A key is due every 30 ms; its latency runs from when it was due (a window
// thread busy with a merge makes it late) until its frame is painted. Each
// row gives the keys' 50th and 95th percentile ("p50_ms", "p95_ms"), the
// longest ("max_ms"), the process's resident memory after the writer stopped
// and the checks settled ("rss_mb"), and whether every typed line reached the
// editor's text ("lines_kept", 1 when all did).
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Editor/TextUndoHandle.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Windows/StickyNoteContentView.h"
#include "MirelNotes/Windows/StickyNoteWindowController.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "BenchPreferences.h"
#include "ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr qsizetype noteSize = 1024 * 1024;
constexpr int keyEveryMs = 30;
constexpr int linesTyped = 12;
constexpr int settleMs = 3000;

QString bigNote()
{
    QString text = QStringLiteral("# Log\n\n");
    for (int n = 0; text.size() < noteSize; ++n)
        text += QStringLiteral("## Section %1\n\nSome **bold** text with *emphasis* and `code %1`, and a sentence "
                               "long enough to make a paragraph of the kind a log of notes holds, with a "
                               "[link](https://example.com/%1) in it.\n\n")
                    .arg(n);
    return text;
}

// Twenty rewrites a second, in place (the file is truncated and written
// through one open handle), each adding a line after the note's text as read.
const char* const writerScript = R"(
import sys, time
path = sys.argv[1]
n = 0
while True:
    with open(path, 'r+', encoding='utf-8') as f:
        text = f.read()
        f.seek(0)
        f.write(text + 'APP-%d writer line\n' % n)
        f.truncate()
    n += 1
    time.sleep(0.05)
)";

struct Writer {
    QProcess process;

    explicit Writer(const QString& path)
    {
        process.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(writerScript), path});
        process.waitForStarted();
    }
    ~Writer()
    {
        process.kill();
        process.waitForFinished();
    }
};

void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void sendKey(QWidget& widget, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&widget, &release);
}

QString typedLine(int line)
{
    return QStringLiteral("L%1 typed words here").arg(line, 3, 10, QLatin1Char('0'));
}

// Types the lines at the top of the note, a key due every keyEveryMs, with
// the event loop running between keys; the latency of each key in ms.
std::vector<double> typeLines(QWidget& target, const std::function<void()>& paint)
{
    std::vector<double> latencies;
    QString keys;
    for (int line = 0; line < linesTyped; ++line)
        keys += typedLine(line) + u'\n';
    QElapsedTimer clock;
    clock.start();
    qsizetype next = 0;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 due = qint64(next) * keyEveryMs;
        if (clock.elapsed() < due)
            return;
        const QChar key = keys.at(next);
        if (key == u'\n')
            sendKey(target, Qt::Key_Return, QStringLiteral("\r"));
        else
            sendKey(target, Qt::Key(key.toUpper().unicode()), key);
        paint();
        latencies.push_back(double(clock.nsecsElapsed()) / 1e6 - double(due));
        if (++next == keys.size())
            loop.quit();
    });
    tick.start();
    loop.exec();
    return latencies;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::size_t(double(values.size() - 1) * fraction)];
}

bool keepsEveryLine(const QString& text)
{
    for (int line = 0; line < linesTyped; ++line) {
        if (!text.contains(typedLine(line) + u'\n'))
            return false;
    }
    return true;
}

void report(benchmark::State& state, const std::vector<double>& latencies, double rss, bool kept)
{
    state.counters["p50_ms"] = percentile(latencies, 0.50);
    state.counters["p95_ms"] = percentile(latencies, 0.95);
    state.counters["max_ms"] = percentile(latencies, 1.0);
    state.counters["rss_mb"] = rss;
    state.counters["lines_kept"] = kept ? 1 : 0;
}

QString writeNote(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("Log.md"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bigNote().toUtf8());
    return path;
}

void stickyNoteUnderWriter(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString path = writeNote(folder);
        BenchPreferences prefs{QStringLiteral("OutsideWriterTypingBench")};
        AppState appState;
        ImageLoader imageLoader;
        DocumentRegistry documents{TextUndoHandle::factory()};
        StickyWindowHelper helper;
        helper.screens = [] { return StickyScreens{{{QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}}, 0}; };
        StickyNoteWindowController sticky(QUrl::fromLocalFile(path), 0, prefs, appState, imageLoader, documents,
                                          std::nullopt, false, std::move(helper));
        sticky.show();
        EditorTextView& view = *sticky.contentView().editor()->textView();
        view.setSelection(TextSelection::caret(QStringLiteral("# Log\n\n").size()));
        QCoreApplication::processEvents();
        std::vector<double> latencies;
        {
            Writer writer(path);
            runEventsFor(500);
            latencies = typeLines(view, [&view] { view.viewport()->repaint(); });
        }
        runEventsFor(settleMs);
        report(state, latencies, ProcessMemory::residentMb(), keepsEveryLine(view.text()));
    }
}

void plainTextEditUnderWriter(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir folder;
        const QString path = writeNote(folder);
        QTextEdit edit;
        edit.setAcceptRichText(false);
        edit.setPlainText(bigNote());
        edit.resize(900, 700);
        edit.show();
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(int(QStringLiteral("# Log\n\n").size()));
        edit.setTextCursor(cursor);
        QCoreApplication::processEvents();
        std::vector<double> latencies;
        {
            Writer writer(path);
            runEventsFor(500);
            latencies = typeLines(edit, [&edit] { edit.viewport()->repaint(); });
        }
        runEventsFor(settleMs);
        report(state, latencies, ProcessMemory::residentMb(), keepsEveryLine(edit.toPlainText() + u'\n'));
    }
}

} // namespace

BENCHMARK(stickyNoteUnderWriter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(plainTextEditUnderWriter)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
