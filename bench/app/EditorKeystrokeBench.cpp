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
#include "MirelNotes/Editor/EditorBinding.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Editor/TextUndoHandle.h"
#include "MirelNotes/Renderer/QTextEditRenderTarget.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotesCore/Notes/SharedDocument.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QKeyEvent>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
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

void pinPreferences()
{
    static AppPreferences prefs(QStringLiteral("EditorKeystrokeBench"));
    prefs.setBodyFontName(QStringLiteral("DejaVu Sans"));
    prefs.setMonoFontName(QStringLiteral("DejaVu Sans Mono"));
    WYSIWYGRenderer::setPrefs(&prefs);
    TextUndoHandle::installAsFactory();
}

// This thread's CPU time since start().
class ThreadClock {
public:
    void start() { m_start = now(); }
    qint64 nsecsElapsed() const { return now() - m_start; }

private:
    static qint64 now()
    {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
    }
    qint64 m_start = 0;
};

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
    std::shared_ptr<SharedDocument> document;
    std::unique_ptr<MarkdownEditorView> view;

    explicit BoundEditor(const QString& text)
        : document(std::make_shared<SharedDocument>(QUrl::fromLocalFile(QStringLiteral("/bench.md")), text))
        , view(std::make_unique<MarkdownEditorView>(text, EditorOptions{}, EditorCreation{false, {},
                                                                                          document->undoHandle(), {}}))
    {
        EditorBinding::bindToDocument(*view, document);
        view->resize(900, 700);
        view->show();
        EditorTextView& edit = *view->textView();
        edit.setSelection(TextSelection::caret(text.size() / 2));
        QCoreApplication::processEvents();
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    summariseKeystrokes();
    return 0;
}
