// The read-only previews opening notes of 10,000 and 100,000 lines: the time
// to the first painted viewport (the viewport-first pass and the paint), the
// time until the background full pass has landed, and the virtual preview's
// structure scan on the GUI thread; beside them, in the same run, a plain
// QTextEdit given the same text and painted, as the floor. Then the restyle
// of the visible text after a scroll on a 200,000-unit note, and one virtual
// window reload per scroll step. Last, how long the window would not answer
// while a note of 10,000 headings opens in the whole-note back end, beside
// its text view taking the whole pass at once, the visible-part back end and
// a plain QTextEdit on the same note.
#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Preview/WholeNotePreviewView.h"
#include "MirelNotes/Preview/VirtualTextPreviewView.h"
#include "MirelNotes/Preview/VisiblePartPreviewView.h"
#include "MirelNotes/Preview/VisiblePartTextView.h"
#include "MirelNotes/Editor/BackgroundStyler.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/QTextEditRenderTarget.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/Markdown/DocumentStructure.h"
#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "BenchPreferences.h"
#include "EventLoopStall.h"
#include "../BenchSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextEdit>
#include <QThreadPool>

#include <memory>

namespace {

// Seven lines of mixed Markdown; a note of n lines repeats them.
QString noteOfLines(int lines)
{
    static const QStringList pattern = {
        QStringLiteral("## Section heading"),
        QStringLiteral("Some **bold** text with *emphasis*, a [link](https://example.org) and `code`."),
        QStringLiteral("- [x] A finished task"),
        QStringLiteral("- [ ] An open task with a somewhat longer description that wraps"),
        QStringLiteral("> A quoted line with ~~struck~~ and ==marked== words."),
        QStringLiteral(""),
        QStringLiteral("A plain paragraph line of ordinary prose for the preview to lay out."),
    };
    QString text;
    for (int i = 0; i < lines; ++i) {
        text += pattern[i % pattern.size()];
        text += u'\n';
    }
    return text;
}

const QString& cachedNote(int lines)
{
    static std::map<int, QString> notes;
    auto found = notes.find(lines);
    if (found == notes.end())
        found = notes.emplace(lines, noteOfLines(lines)).first;
    return found->second;
}

AppPreferences& benchPrefs()
{
    static BenchPreferences prefs(QStringLiteral("PreviewBench"));
    return prefs;
}

PreviewProps propsFor(const QString& text)
{
    PreviewProps props;
    props.text = text;
    props.themeID = QStringLiteral("light");
    props.editorMargin = 10;
    props.editorVerticalInset = 24;
    return props;
}

void awaitBackground()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

AppState& appState()
{
    static AppState state;
    return state;
}

ImageLoader& imageLoader()
{
    static ImageLoader loader;
    return loader;
}

template <typename View>
std::unique_ptr<View> shownView()
{
    auto view = std::make_unique<View>(propsFor(QString()), appState(), TextViewServices{benchPrefs(), imageLoader()});
    view->resize(900, 700);
    view->show();
    QCoreApplication::processEvents();
    return view;
}

// Opens the note in a fresh view: first paint, then the background pass.
template <typename View>
void openNote(benchmark::State& state)
{
    const QString& text = cachedNote(int(state.range(0)));
    double firstPaintMs = 0;
    double fullMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<View> view = shownView<View>();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        view->setProps(propsFor(text));
        view->textView().viewport()->repaint();
        const qint64 firstPaint = timer.nsecsElapsed();
        firstPaintMs += double(firstPaint) / 1e6;
        awaitBackground();
        fullMs += double(timer.nsecsElapsed() - firstPaint) / 1e6;
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["first_paint_ms"] = benchmark::Counter(firstPaintMs / double(state.iterations()));
    state.counters["background_ms"] = benchmark::Counter(fullMs / double(state.iterations()));
}

void BM_OpenWholeText(benchmark::State& state)
{
    openNote<WholeNotePreviewView>(state);
}
BENCHMARK(BM_OpenWholeText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenVirtual(benchmark::State& state)
{
    openNote<VirtualTextPreviewView>(state);
}
BENCHMARK(BM_OpenVirtual)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor: a plain QTextEdit given the same text and painted once.
void BM_OpenPlainQTextEdit(benchmark::State& state)
{
    const QString& text = cachedNote(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto edit = std::make_unique<QTextEdit>();
        edit->resize(900, 700);
        edit->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        edit->setPlainText(text);
        edit->viewport()->repaint();
        state.PauseTiming();
        edit.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPlainQTextEdit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What the virtual preview's first load runs on the GUI thread when the owner
// gave no structure.
void BM_VirtualSynchronousScan(benchmark::State& state)
{
    const QString& text = cachedNote(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentStructure::scan(text));
}
BENCHMARK(BM_VirtualSynchronousScan)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A scroll step on a 200,000-unit note, then the visible restyle it leads to.
void BM_ReapplyVisibleAfterScroll(benchmark::State& state)
{
    QString text = cachedNote(6000);
    text.truncate(200000);
    std::unique_ptr<WholeNotePreviewView> view = shownView<WholeNotePreviewView>();
    view->setProps(propsFor(text));
    awaitBackground();
    QScrollBar* bar = view->textView().verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        bar->setValue((++step % 2) ? bar->maximum() / 2 : bar->maximum() / 3);
        view->textView().restyleVisible();
    }
    state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_ReapplyVisibleAfterScroll)->Unit(benchmark::kMillisecond);

// One window reload per scroll step, alternating between two distant offsets.
void BM_VirtualReloadPerScrollStep(benchmark::State& state)
{
    std::unique_ptr<VirtualTextPreviewView> view = shownView<VirtualTextPreviewView>();
    view->setProps(propsFor(cachedNote(int(state.range(0)))));
    awaitBackground();
    const int far = int(view->estimatedDocHeight() / 2);
    int step = 0;
    for (auto _ : state) {
        view->loadViewport((++step % 2) ? far : far / 2);
        view->textView().viewport()->repaint();
    }
}
BENCHMARK(BM_VirtualReloadPerScrollStep)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A heading, a blank line, a line of text and a blank line, n times.
QString noteOfHeadings(int headings)
{
    QString text;
    for (int i = 0; i < headings; ++i)
        text += QStringLiteral("## Heading %1\n\nSome text under heading %1.\n\n").arg(i);
    return text;
}

// Until the background passes have landed and nothing waits for styling.
bool backgroundIdle(const WYSIWYGRenderer& renderer)
{
    return QThreadPool::globalInstance()->activeThreadCount() == 0 && !renderer.hasPendingStyling();
}

// The longest time the window does not answer while the note opens: the
// call that takes the text, then every turn of the event loop until the
// view's background work is done (at least half a second of it).
template <typename Open, typename Idle>
void holdWhileOpening(benchmark::State& state, Open open, Idle idle)
{
    const QString text = noteOfHeadings(int(state.range(0)));
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto view = open(text);
        const double taking = double(timer.nsecsElapsed()) / 1e6;
        longest = std::max({longest, taking, EventLoopStall::longestMsUntil(500, [&] { return idle(*view); })});
        state.PauseTiming();
        view.reset();
        awaitBackground();
        state.ResumeTiming();
    }
    state.counters["hold_ms"] = longest;
}

void BM_HoldOpeningHeadings_WholeNote(benchmark::State& state)
{
    holdWhileOpening(
        state,
        [](const QString& text) {
            std::unique_ptr<WholeNotePreviewView> view = shownView<WholeNotePreviewView>();
            view->setProps(propsFor(text));
            return view;
        },
        [](WholeNotePreviewView& view) {
            return backgroundIdle(view.textView().renderer()) && !view.textView().backgroundStyler().isLayoutPending();
        });
}
BENCHMARK(BM_HoldOpeningHeadings_WholeNote)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

// How the whole-note back end opened the note before it styled in steps: a
// preview text view that lays out and applies the background pass at once
// (as one inside an outer scroll area still does).
void BM_HoldOpeningHeadings_WholePassAtOnce(benchmark::State& state)
{
    holdWhileOpening(
        state,
        [](const QString& text) {
            EditorOptions options;
            options.editorMargin = 10;
            auto view = std::make_unique<PreviewTextView>(appState(), TextViewServices{benchPrefs(), imageLoader()},
                                                          options);
            view->resize(900, 700);
            view->show();
            view->loadText(text);
            view->renderer().render(view->renderTarget());
            return view;
        },
        [](PreviewTextView& view) { return backgroundIdle(view.renderer()); });
}
BENCHMARK(BM_HoldOpeningHeadings_WholePassAtOnce)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_HoldOpeningHeadings_VisiblePart(benchmark::State& state)
{
    holdWhileOpening(
        state,
        [](const QString& text) {
            auto view = std::make_unique<VisiblePartPreviewView>(propsFor(QString()),
                                                                 TextViewServices{benchPrefs(), imageLoader()});
            view->resize(900, 700);
            view->show();
            view->setProps(propsFor(text));
            return view;
        },
        [](VisiblePartPreviewView& view) { return backgroundIdle(view.textView().renderer()); });
}
BENCHMARK(BM_HoldOpeningHeadings_VisiblePart)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_HoldOpeningHeadings_PlainQTextEdit(benchmark::State& state)
{
    holdWhileOpening(
        state,
        [](const QString& text) {
            auto edit = std::make_unique<QTextEdit>();
            edit->resize(900, 700);
            edit->show();
            edit->setPlainText(text);
            return edit;
        },
        [](QTextEdit&) { return true; });
}
BENCHMARK(BM_HoldOpeningHeadings_PlainQTextEdit)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
