// The newer preview beside a plain QTextEdit on the same notes, in one run:
// - opening a note of 10,000 and 100,000 lines: text in, styled, first frame
//   painted (the layouts built are counted);
// - a scroll through the note in 60 steps, one painted frame per step.
#include "MirelNotes/Renderer/Preview/PreviewTextView2.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextEdit>

#include <memory>

namespace {

AppPreferences& benchPrefs()
{
    static AppPreferences prefs(QStringLiteral("NewerPreviewBench"));
    static const bool pinned = [] {
        prefs.setBodyFontName(QStringLiteral("DejaVu Sans"));
        prefs.setMonoFontName(QStringLiteral("DejaVu Sans Mono"));
        prefs.setTableFontName(QStringLiteral("DejaVu Sans Mono"));
        WYSIWYGRenderer::setPrefs(&prefs);
        return true;
    }();
    Q_UNUSED(pinned);
    return prefs;
}

// Headings, lists, checkboxes, inline marks and plain paragraphs in turn.
QString note(int lines)
{
    static const QStringList kinds{
        QStringLiteral("## Heading %1"), QStringLiteral("- item %1 with **bold** words"),
        QStringLiteral("- [ ] task %1 to do"), QStringLiteral("A paragraph %1 with `code` and a [link](https://e.com)."),
        QStringLiteral("Plain line %1 of the note, long enough to fill a good part of the column width.")};
    QString text;
    text.reserve(lines * 50);
    for (int i = 0; i < lines; ++i)
        text += kinds[i % kinds.size()].arg(i) + u'\n';
    return text;
}

std::unique_ptr<PreviewTextView2> openedPreview(const QString& text)
{
    auto view = std::make_unique<PreviewTextView2>();
    view->resize(800, 700);
    view->setInset(40, 24);
    view->show();
    view->setText(text);
    view->renderer().render(*view);
    view->viewport()->repaint();
    return view;
}

std::unique_ptr<QTextEdit> openedTextEdit(const QString& text)
{
    auto edit = std::make_unique<QTextEdit>();
    edit->resize(800, 700);
    edit->setReadOnly(true);
    edit->show();
    edit->setPlainText(text);
    edit->viewport()->repaint();
    return edit;
}

void BM_Open_Preview2(benchmark::State& state)
{
    benchPrefs();
    const QString text = note(int(state.range(0)));
    qsizetype built = 0;
    for (auto _ : state) {
        auto view = openedPreview(text);
        built = view->layouts().layoutsBuilt();
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["layouts"] = double(built);
}
BENCHMARK(BM_Open_Preview2)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Open_QTextEdit(benchmark::State& state)
{
    benchPrefs();
    const QString text = note(int(state.range(0)));
    for (auto _ : state) {
        auto edit = openedTextEdit(text);
        state.PauseTiming();
        edit.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open_QTextEdit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One iteration is one step of 60 through the note, painted.
template <typename View>
void scrollSteps(benchmark::State& state, View& view)
{
    QScrollBar* bar = view.verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        bar->setValue(bar->maximum() * (step % 60 + 1) / 60);
        view.viewport()->repaint();
        ++step;
    }
}

void BM_Scroll60_Preview2(benchmark::State& state)
{
    benchPrefs();
    auto view = openedPreview(note(int(state.range(0))));
    scrollSteps(state, *view);
    state.counters["layoutsHeld"] = double(view->layouts().layoutsHeld());
}
BENCHMARK(BM_Scroll60_Preview2)->Arg(10000)->Arg(100000)->Iterations(60)->Unit(benchmark::kMicrosecond);

void BM_Scroll60_QTextEdit(benchmark::State& state)
{
    benchPrefs();
    auto edit = openedTextEdit(note(int(state.range(0))));
    scrollSteps(state, *edit);
}
BENCHMARK(BM_Scroll60_QTextEdit)->Arg(10000)->Arg(100000)->Iterations(60)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
