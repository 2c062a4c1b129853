// The editor's keystroke path from the key to the painted frame, at 10 KB,
// 100 KB, 300 KB and 1 MB, beside a plain QTextEdit and QPlainTextEdit given the
// same keystroke on the same text in the same run. The editor's row splits the
// path into its stages: the edit with the read-back of the changed text, the
// binding's write into a shared document, the restyle with the push to the
// layouts, what follows, and the paint. Also: caret moves across and within
// paragraphs, a one-line outside change at 1 MB, and the undo of a
// 1,000-character typing run. Aim: keystroke to frame within 2 ms at 100 KB.
//
// Times are this thread's CPU time (the machine is shared: waiting for a core
// is not the editor's cost). The editor restyles inside the document's report
// of the edit, so edit_readback holds the restyle (restyle_ms, as the renderer
// reports it) and restyle_push only what follows the binding. After the rows,
// a summary types into the editor and both peers in interleaved rounds at
// 100 KB and prints the ratios.
//
// Then opening a 1 MB note of real Markdown in the editor and in both peers,
// each in a child process of its own (so that one's allocations do not serve
// another), three interleaved rounds, medians: the first painted frame of a
// 900 x 700 view (wall time from the text to the frame), the note fully
// styled and laid out (the editor: until its idle-time styling and layout are done; a
// bare QTextEdit: until its lazy layout is done; a QPlainTextEdit lays out
// only what it shows, so its first frame is all it does), the growth of
// resident memory from before the view to fully styled, and the p95 of a
// keystroke to its painted frame (CPU) mid-note once styled. The first frame
// and the fully styled note are timed both as the process's CPU time (the
// goals' measure, as above) and as wall time. Goals against the bare
// QTextEdit: first frame at most 1.5x, fully styled at most 2x, memory growth
// at most 2x.
#include "MirelNotes/Editor/BackgroundStyler.h"
#include "MirelNotes/Editor/EditorBinding.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Renderer/QTextEditRenderTarget.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotesCore/Notes/SharedDocument.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <benchmark/benchmark.h>

#include "BenchPreferences.h"
#include "../BenchCorpus.h"
#include "CpuClock.h"
#include "../BenchSettings.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QKeyEvent>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr qsizetype kilobyte = 1024;

QString section(int n)
{
    return QStringLiteral("## Section %1\n\n"
                          "Some **bold** text with *emphasis*, a [link](https://example.org/%1) and\n"
                          "`code %1`, ~~struck~~ and ==marked==.\n\n"
                          "- [x] Finished task %1\n- [ ] Open task with a longer description\n\n"
                          "> A quoted line with *text*.\n\n"
                          "| Name | Value |\n|---|---|\n| a%1 | **b** |\n\n"
                          "```swift\nlet x = %1\n```\n\n")
        .arg(n);
}

QString note(qsizetype size)
{
    QString text;
    for (int n = 0; text.size() < size; ++n)
        text += section(n);
    return text;
}

AppPreferences& pinPreferences()
{
    static BenchPreferences prefs(QStringLiteral("EditorKeystrokeBench"));
    return prefs;
}

// Milliseconds, with the median and 95th percentile as counters.
struct Samples {
    std::vector<double> values;
    void add(qint64 nanoseconds) { values.push_back(double(nanoseconds) / 1e6); }
    double percentile(double p)
    {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
    }
};

// A key press as the window system delivers it (no test library here).
void typeKey(QWidget& widget, const QString& character = QStringLiteral("x"))
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, character);
    QCoreApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, character);
    QCoreApplication::sendEvent(&widget, &release);
}

void report(benchmark::State& state, const char* name, Samples& samples)
{
    state.counters[std::string(name) + "_p50_ms"] = samples.percentile(0.5);
    state.counters[std::string(name) + "_p95_ms"] = samples.percentile(0.95);
}

// The editor bound to a shared document, as a sticky note is.
struct BoundEditor {
    AppState appState;
    ImageLoader imageLoader;
    std::shared_ptr<SharedDocument> document;
    std::unique_ptr<MarkdownEditorView> view;

    explicit BoundEditor(const QString& text)
        : document(std::make_shared<SharedDocument>(QUrl::fromLocalFile(QStringLiteral("/bench.md")), text))
        , view(std::make_unique<MarkdownEditorView>(appState, TextViewServices{pinPreferences(), imageLoader}, text,
                                                    EditorOptions{},
                                                    EditorCreation{false, {}, document->undoHandle(), {}}))
    {
        EditorBinding::bindToDocument(*view, document);
        view->resize(900, 700);
        view->show();
        EditorTextView& edit = *view->textView();
        edit.setSelection(TextSelection::caret(text.size() / 2));
        // Keystrokes are measured on a note styled and laid out whole.
        do
            QCoreApplication::processEvents();
        while (edit.backgroundStyler().isPending() || edit.backgroundStyler().isLayoutPending());
    }
    EditorTextView& edit() { return *view->textView(); }
};

void editorKeystroke(benchmark::State& state)
{
    pinPreferences();
    BoundEditor editor(note(state.range(0) * kilobyte));
    EditorTextView& edit = editor.edit();
    ThreadClock clock;
    qint64 changed = 0, written = 0, rendered = 0;
    QObject::connect(&edit, &EditorTextView::textDidChange, &edit, [&] { changed = clock.nsecsElapsed(); },
                     Qt::DirectConnection);
    QObject::connect(editor.document.get(), &SharedDocument::textChanged, &edit, [&] { written = clock.nsecsElapsed(); });
    QObject::connect(&edit, &EditorTextView::rendered, &edit, [&] { rendered = clock.nsecsElapsed(); });
    double passMs = 0;
    NotificationCenter::defaultCenter().addObserver(
        Notifications::rendererDidRender, &edit,
        [&](const QVariantMap& info, QObject*) { passMs += info.value(NotificationUserInfo::ms).toDouble(); });
    Samples total, edited, binding, restyle, rest, paint, pass;
    for (auto _ : state) {
        passMs = 0;
        clock.start();
        typeKey(edit);
        const qint64 handled = clock.nsecsElapsed();
        edit.viewport()->repaint();
        const qint64 painted = clock.nsecsElapsed();
        total.add(painted);
        edited.add(changed);
        binding.add(written - changed);
        restyle.add(rendered - written);
        rest.add(handled - rendered);
        paint.add(painted - handled);
        pass.add(qint64(passMs * 1e6));
    }
    report(state, "frame", total);
    report(state, "edit_readback", edited);
    report(state, "restyle_ms", pass);
    report(state, "binding", binding);
    report(state, "restyle_push", restyle);
    report(state, "after", rest);
    report(state, "layout_paint", paint);
    state.counters["pushedBlocks"] = edit.renderTarget().adapter().lastPushedBlocks();
}

template <typename Edit>
void peerKeystroke(benchmark::State& state)
{
    const QString text = note(state.range(0) * kilobyte);
    Edit edit;
    edit.setPlainText(text);
    edit.resize(900, 700);
    edit.show();
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(int(text.size() / 2));
    edit.setTextCursor(cursor);
    QCoreApplication::processEvents();
    Samples total;
    ThreadClock clock;
    for (auto _ : state) {
        clock.start();
        typeKey(edit);
        edit.viewport()->repaint();
        total.add(clock.nsecsElapsed());
    }
    report(state, "frame", total);
}

void caretMoves(benchmark::State& state)
{
    pinPreferences();
    BoundEditor editor(note(state.range(0) * kilobyte));
    EditorTextView& edit = editor.edit();
    const qsizetype middle = edit.text().size() / 2;
    const qsizetype otherParagraph = edit.text().indexOf(u'\n', middle + 200) + 1;
    Samples across, within;
    ThreadClock clock;
    for (auto _ : state) {
        clock.start();
        edit.setSelection(TextSelection::caret(otherParagraph));
        across.add(clock.nsecsElapsed());
        clock.start();
        edit.setSelection(TextSelection::caret(otherParagraph + 3));
        within.add(clock.nsecsElapsed());
        edit.setSelection(TextSelection::caret(middle));
    }
    report(state, "across", across);
    report(state, "within", within);
}

void outsideChangeAtOneMegabyte(benchmark::State& state)
{
    pinPreferences();
    const QString text = note(1024 * kilobyte);
    BoundEditor editor(text);
    const QString changed = QStringLiteral("# A line added by another editor\n") + text;
    bool flip = false;
    Samples samples;
    ThreadClock clock;
    for (auto _ : state) {
        clock.start();
        editor.view->setExternalText(flip ? text : changed);
        samples.add(clock.nsecsElapsed());
        flip = !flip;
    }
    report(state, "replace", samples);
}

void undoOfATypingRun(benchmark::State& state)
{
    pinPreferences();
    BoundEditor editor(note(100 * kilobyte));
    EditorTextView& edit = editor.edit();
    for (int i = 0; i < 1000; ++i)
        typeKey(edit, QStringLiteral("a"));
    Samples undo;
    ThreadClock clock;
    for (auto _ : state) {
        clock.start();
        edit.undo();
        undo.add(clock.nsecsElapsed());
        edit.redo();
    }
    report(state, "undo", undo);
}

// Median milliseconds of a keystroke and its frame, typed count times.
double medianFrame(QWidget& widget, QWidget& viewport, int count)
{
    Samples samples;
    ThreadClock clock;
    for (int i = 0; i < count; ++i) {
        clock.start();
        typeKey(widget);
        viewport.repaint();
        samples.add(clock.nsecsElapsed());
    }
    return samples.percentile(0.5);
}

template <typename Edit>
std::unique_ptr<Edit> peerEdit(const QString& text)
{
    auto edit = std::make_unique<Edit>();
    edit->setPlainText(text);
    edit->resize(900, 700);
    edit->show();
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(int(text.size() / 2));
    edit->setTextCursor(cursor);
    QCoreApplication::processEvents();
    return edit;
}

// The editor and both peers typed into in turn, round after round; the best
// median of each, so a busy machine slows all three alike.
void summariseKeystrokes()
{
    pinPreferences();
    const QString text = note(100 * kilobyte);
    BoundEditor editor(text);
    const auto textEdit = peerEdit<QTextEdit>(text);
    const auto plainEdit = peerEdit<QPlainTextEdit>(text);
    const std::vector<std::function<double()>> jobs{
        [&] { return medianFrame(editor.edit(), *editor.edit().viewport(), 20); },
        [&] { return medianFrame(*textEdit, *textEdit->viewport(), 20); },
        [&] { return medianFrame(*plainEdit, *plainEdit->viewport(), 20); }};
    std::vector<double> best(jobs.size(), 1e30);
    for (int round = 0; round < 5; ++round) {
        for (size_t i = 0; i < jobs.size(); ++i)
            best[i] = std::min(best[i], jobs[i]());
    }
    std::printf("\n== keystroke to painted frame at 100 KB (CPU ms, best median of 5 interleaved rounds) ==\n");
    std::printf("editor %.2f ms   QTextEdit %.2f ms (editor/peer %.2fx)   QPlainTextEdit %.2f ms (%.2fx)\n", best[0],
                best[1], best[0] / best[1], best[2], best[0] / best[2]);
}

// ---- Opening the 1 MB note

// About 1 MB of real Markdown, cut at a line's end.
QString megabyteNote()
{
    const QStringList corpus = BenchCorpus::lines();
    QString text;
    for (qsizetype line = 0; text.size() < 1024 * kilobyte; line = (line + 1) % corpus.size())
        text += corpus.at(line) + u'\n';
    return text;
}

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024 * 1024) : 0;
}

void paintOnce(QWidget& viewport)
{
    QImage image(viewport.size(), QImage::Format_ARGB32_Premultiplied);
    viewport.render(&image);
}

struct OpenFigures {
    double firstFrameMs = 0;
    double fullMs = 0;
    double growthMb = 0;
    double keystrokeP95Ms = 0;
    double firstFrameCpuMs = 0;
    double fullCpuMs = 0;
};

// Keystrokes mid-note, each with its painted frame, once the view is done.
double keystrokeP95(QWidget& widget, QWidget& viewport)
{
    Samples samples;
    ThreadClock clock;
    for (int i = 0; i < 60; ++i) {
        clock.start();
        typeKey(widget);
        viewport.repaint();
        samples.add(clock.nsecsElapsed());
    }
    return samples.percentile(0.95);
}

OpenFigures openEditor(const QString& text)
{
    AppPreferences& prefs = pinPreferences();
    OpenFigures figures;
    const double before = residentMegabytes();
    QElapsedTimer clock;
    ProcessClock cpu;
    clock.start();
    cpu.start();
    AppState appState;
    ImageLoader imageLoader;
    MarkdownEditorView view(appState, TextViewServices{prefs, imageLoader}, text, EditorOptions{});
    view.resize(900, 700);
    view.show();
    EditorTextView& edit = *view.textView();
    paintOnce(*edit.viewport());
    figures.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    figures.firstFrameCpuMs = double(cpu.nsecsElapsed()) / 1e6;
    // The width the view takes once shown restyles it after a pause (if it
    // changed); done means that pass and its idle-time styling are both over.
    bool widthRendered = false;
    QObject::connect(&edit, &EditorTextView::rendered, &edit, [&] { widthRendered = true; });
    const qint64 shown = clock.elapsed();
    while ((!widthRendered && clock.elapsed() - shown < 1000) || edit.backgroundStyler().isPending()
           || edit.backgroundStyler().isLayoutPending())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    figures.fullMs = double(clock.nsecsElapsed()) / 1e6;
    figures.fullCpuMs = double(cpu.nsecsElapsed()) / 1e6;
    figures.growthMb = residentMegabytes() - before;
    edit.setSelection(TextSelection::caret(text.size() / 2));
    QCoreApplication::processEvents();
    figures.keystrokeP95Ms = keystrokeP95(edit, *edit.viewport());
    return figures;
}

template <typename Edit>
OpenFigures openBare(const QString& text)
{
    OpenFigures figures;
    const double before = residentMegabytes();
    QElapsedTimer clock;
    ProcessClock cpu;
    clock.start();
    cpu.start();
    Edit edit;
    edit.setPlainText(text);
    edit.resize(900, 700);
    edit.show();
    paintOnce(*edit.viewport());
    figures.firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
    figures.firstFrameCpuMs = double(cpu.nsecsElapsed()) / 1e6;
    edit.document()->pageCount(); // finishes a lazy layout
    figures.fullMs = double(clock.nsecsElapsed()) / 1e6;
    figures.fullCpuMs = double(cpu.nsecsElapsed()) / 1e6;
    figures.growthMb = residentMegabytes() - before;
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(int(text.size() / 2));
    edit.setTextCursor(cursor);
    QCoreApplication::processEvents();
    figures.keystrokeP95Ms = keystrokeP95(edit, *edit.viewport());
    return figures;
}

// In the child: one view opened, its figures printed on one line.
int openInChild(const char* view)
{
    const QString text = megabyteNote();
    const OpenFigures figures = std::strcmp(view, "editor") == 0 ? openEditor(text)
                                : std::strcmp(view, "QTextEdit") == 0 ? openBare<QTextEdit>(text)
                                                                      : openBare<QPlainTextEdit>(text);
    std::printf("%f %f %f %f %f %f\n", figures.firstFrameMs, figures.fullMs, figures.growthMb, figures.keystrokeP95Ms,
                figures.firstFrameCpuMs, figures.fullCpuMs);
    return 0;
}

std::optional<OpenFigures> openInProcess(const QString& view)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), view});
    if (!child.waitForFinished(600'000) || child.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 6)
        return std::nullopt;
    return OpenFigures{fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble(),
                       fields[3].toDouble(), fields[4].toDouble(), fields[5].toDouble()};
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void summariseOpening()
{
    const QStringList views{QStringLiteral("editor"), QStringLiteral("QTextEdit"), QStringLiteral("QPlainTextEdit")};
    std::vector<std::vector<OpenFigures>> rounds(size_t(views.size()));
    for (int round = 0; round < 3; ++round) {
        for (qsizetype i = 0; i < views.size(); ++i) {
            if (const std::optional<OpenFigures> figures = openInProcess(views[i]))
                rounds[size_t(i)].push_back(*figures);
        }
    }
    std::vector<OpenFigures> medians;
    for (const std::vector<OpenFigures>& runs : rounds) {
        const auto column = [&](double OpenFigures::*field) {
            std::vector<double> values;
            for (const OpenFigures& figures : runs)
                values.push_back(figures.*field);
            return median(values);
        };
        medians.push_back({column(&OpenFigures::firstFrameMs), column(&OpenFigures::fullMs),
                           column(&OpenFigures::growthMb), column(&OpenFigures::keystrokeP95Ms),
                           column(&OpenFigures::firstFrameCpuMs), column(&OpenFigures::fullCpuMs)});
    }
    const OpenFigures& ours = medians[0];
    const OpenFigures& bare = medians[1];
    const OpenFigures& plain = medians[2];
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("\n== opening a 1 MB note of real Markdown (medians of 3 interleaved rounds, a process each) ==\n");
    std::printf("%-36s %12s %12s %12s %16s\n", "", "editor", "QTextEdit", "QPlainTextEdit", "editor/QTextEdit");
    const auto row = [&](const char* name, double OpenFigures::*field, const char* goal) {
        std::printf("%-36s %9.0f ms %9.0f ms %12.0f ms %15.2fx%s\n", name, ours.*field, bare.*field, plain.*field,
                    ratio(ours.*field, bare.*field), goal);
    };
    row("first frame (CPU)", &OpenFigures::firstFrameCpuMs, " (goal <= 1.5x)");
    row("first frame (wall)", &OpenFigures::firstFrameMs, "");
    row("fully styled / laid out (CPU)", &OpenFigures::fullCpuMs, " (goal <= 2x)");
    row("fully styled / laid out (wall)", &OpenFigures::fullMs, "");
    std::printf("%-36s %9.1f MB %9.1f MB %12.1f MB %15.2fx (goal <= 2x)\n", "resident memory growth", ours.growthMb,
                bare.growthMb, plain.growthMb, ratio(ours.growthMb, bare.growthMb));
    std::printf("%-36s %9.2f ms %9.2f ms %12.2f ms %15.2fx\n", "keystroke to frame p95 (CPU)", ours.keystrokeP95Ms,
                bare.keystrokeP95Ms, plain.keystrokeP95Ms, ratio(ours.keystrokeP95Ms, bare.keystrokeP95Ms));
}

} // namespace

BENCHMARK(editorKeystroke)->Arg(10)->Arg(100)->Arg(300)->Arg(1024)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(peerKeystroke<QTextEdit>)->Arg(10)->Arg(100)->Arg(300)->Arg(1024)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(peerKeystroke<QPlainTextEdit>)->Arg(10)->Arg(100)->Arg(300)->Arg(1024)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(caretMoves)->Arg(100)->Arg(1024)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(outsideChangeAtOneMegabyte)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(undoOfATypingRun)->Iterations(40)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0)
        return openInChild(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summariseKeystrokes();
    summariseOpening();
    return 0;
}
