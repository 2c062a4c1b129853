// The newer preview ("textkit2") beside the whole-text preview ("textkit1")
// and a plain QTextEdit on the same notes, in one run:
// - opening a note of 10,000 and 100,000 lines: text in, styled, first frame
//   painted (the layouts built are counted);
// - a scroll through the note in 60 steps, one painted frame per step;
// - a frame of a 200 x 8 grid table;
// - 200 large images scrolled through: the loader's decoded bytes at the end.
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Preview/VisiblePartTextView.h"
#include "MirelNotes/Preview/WholeNotePreviewView.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "BenchPreferences.h"
#include "../BenchSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextEdit>

#include <memory>

namespace {

AppPreferences& benchPrefs()
{
    static BenchPreferences prefs(QStringLiteral("NewerPreviewBench"));
    // A static initializer runs once, so the font is set on the first call only, after prefs
    // exists and before any caller receives it. The variable has no other use, hence the Q_UNUSED.
    static const bool pinned = [] {
        prefs.setTableFontName(QStringLiteral("DejaVu Sans Mono"));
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
    // About 50 characters a line is an estimate that spares most of the regrowing while the text
    // is put together.
    text.reserve(lines * 50);
    for (int i = 0; i < lines; ++i)
        text += kinds[i % kinds.size()].arg(i) + u'\n';
    return text;
}

ImageLoader& imageLoader()
{
    static ImageLoader loader;
    return loader;
}

// Both members come from function-local statics, so a view built from this can keep using them
// however long it lives.
TextViewServices textViews()
{
    return {benchPrefs(), imageLoader()};
}

// The size and inset are set before the text goes in, so the styling and layout already work with
// the final width. The three openers share the 800 x 700 size, which keeps their rows comparable.
std::unique_ptr<VisiblePartTextView> openedPreview(const QString& text)
{
    auto view = std::make_unique<VisiblePartTextView>(textViews());
    view->resize(800, 700);
    view->setInset(40, 24);
    view->show();
    view->setText(text);
    view->renderer().render(*view);
    view->viewport()->repaint();
    return view;
}

// The Markdown source goes in as plain text, so this measures Qt's own layout without any styling
// of headings, lists or links.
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

AppState& appState()
{
    static AppState state;
    return state;
}

// The props are given to the constructor and again once the view is shown. The text view inside is
// what gets painted, so callers reach its viewport and scroll bar through textView().
std::unique_ptr<WholeNotePreviewView> openedWholeNote(const QString& text)
{
    PreviewProps props;
    props.backend = PreviewBackend::wholeNote;
    props.text = text;
    props.themeID = QStringLiteral("dark");
    props.editorMargin = 20;
    props.editorVerticalInset = 24;
    auto view = std::make_unique<WholeNotePreviewView>(props, appState(), textViews());
    view->resize(800, 700);
    view->show();
    view->setProps(props);
    view->textView().viewport()->repaint();
    return view;
}

// Times the opening alone. The note is generated before the loop, and the view is destroyed by
// hand while the clock is paused; left to the end of the scope, its destructor would run after
// ResumeTiming and be counted.
void BM_Open_Preview2(benchmark::State& state)
{
    const QString text = note(int(state.range(0)));
    qsizetype built = 0;
    for (auto _ : state) {
        auto view = openedPreview(text);
        // Has to be read before the view is reset. The counter reports the last iteration's view.
        built = view->layouts().layoutsBuilt();
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["layouts"] = double(built);
}
BENCHMARK(BM_Open_Preview2)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Open_WholeNote(benchmark::State& state)
{
    const QString text = note(int(state.range(0)));
    for (auto _ : state) {
        auto view = openedWholeNote(text);
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open_WholeNote)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Open_QTextEdit(benchmark::State& state)
{
    const QString text = note(int(state.range(0)));
    for (auto _ : state) {
        auto edit = openedTextEdit(text);
        state.PauseTiming();
        edit.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Open_QTextEdit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One iteration is one step of 60 through the note, painted (grabbed).
template <typename View>
void scrollSteps(benchmark::State& state, View& view)
{
    // Works on any view with a vertical scroll bar and a viewport, so the three previews go
    // through the same steps.
    QScrollBar* bar = view.verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        // Steps run from 1 to 60, so the first already leaves the top and the 60th lands on the
        // maximum: with 6,000 the stops are 100, 200, up to 6,000. Multiplying before dividing
        // keeps short ranges from rounding to zero. The maximum is read anew each time, since it
        // may change as more of the note is laid out.
        bar->setValue(bar->maximum() * (step % 60 + 1) / 60);
        benchmark::DoNotOptimize(view.viewport()->grab());
        ++step;
    }
}

void BM_Scroll60_Preview2(benchmark::State& state)
{
    auto view = openedPreview(note(int(state.range(0))));
    scrollSteps(state, *view);
    // Taken after the last step, so it tells how many layouts the view still keeps once the whole
    // note has been passed.
    state.counters["layoutsHeld"] = double(view->layouts().layoutsHeld());
}
// Fixing 60 iterations makes the run exactly one trip from top to bottom; the reported time is the
// mean of a step.
BENCHMARK(BM_Scroll60_Preview2)->Arg(10000)->Arg(100000)->Iterations(60)->Unit(benchmark::kMicrosecond);

void BM_Scroll60_QTextEdit(benchmark::State& state)
{
    auto edit = openedTextEdit(note(int(state.range(0))));
    scrollSteps(state, *edit);
}
BENCHMARK(BM_Scroll60_QTextEdit)->Arg(10000)->Arg(100000)->Iterations(60)->Unit(benchmark::kMicrosecond);

void BM_Scroll60_WholeNote(benchmark::State& state)
{
    auto view = openedWholeNote(note(int(state.range(0))));
    scrollSteps(state, view->textView());
}
BENCHMARK(BM_Scroll60_WholeNote)->Arg(10000)->Arg(100000)->Iterations(60)->Unit(benchmark::kMicrosecond);

// A header, a delimiter row and 200 body rows of eight cells. The size cell is 37 times the row
// number, so row 3 reads "item 3" and 111, which varies the cell widths.
QString gridNote()
{
    QString text = QStringLiteral("| Name | Kind | Size | Owner | State | Due | Notes | Tag |\n|---|---|---|---|---|---|---|---|\n");
    for (int row = 0; row < 200; ++row)
        text += QStringLiteral("| item %1 | **bold** | %2 | someone | done | 2024-01-02 | a `code` note | hi |\n")
                    .arg(row)
                    .arg(row * 37);
    return text;
}

// One painted frame of the table's first screen (grabbed: an offscreen
// window paints nothing on repaint before it is exposed).
template <typename View>
void tableFrames(benchmark::State& state, View& view)
{
    // The view is neither scrolled nor changed between frames, so this is the cost of painting the
    // same screen again, not of building the table.
    for (auto _ : state)
        benchmark::DoNotOptimize(view.viewport()->grab());
}

void BM_TableFrame_Preview2(benchmark::State& state)
{
    auto view = openedPreview(gridNote());
    tableFrames(state, *view);
}
BENCHMARK(BM_TableFrame_Preview2)->Unit(benchmark::kMicrosecond);

void BM_TableFrame_WholeNote(benchmark::State& state)
{
    auto view = openedWholeNote(gridNote());
    tableFrames(state, view->textView());
}
BENCHMARK(BM_TableFrame_WholeNote)->Unit(benchmark::kMicrosecond);

// QTextEdit gets the table's source as lines of pipes and draws no grid, so this row is a floor
// for painting that much text.
void BM_TableFrame_QTextEdit(benchmark::State& state)
{
    auto edit = openedTextEdit(gridNote());
    tableFrames(state, *edit);
}
BENCHMARK(BM_TableFrame_QTextEdit)->Unit(benchmark::kMicrosecond);

// 200 embeds of 2,400 x 1,800 images; one iteration scrolls through all of
// them, decoding synchronously into a loader bounded at 64 MB.
void BM_Images200_Preview2(benchmark::State& state)
{
    QTemporaryDir dir;
    QImage image(2400, 1800, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // The image is encoded once and the same bytes are written under 200 names, so each embed
    // points to a file of its own without 200 encodings.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QString text;
    for (int i = 0; i < 200; ++i) {
        QFile file(dir.filePath(QStringLiteral("img%1.png").arg(i)));
        file.open(QIODevice::WriteOnly);
        file.write(png);
        text += QStringLiteral("![[img%1.png]]\n\n").arg(i);
    }
    // A loader of its own keeps the byte count free of images from other benchmarks, and being
    // declared outside the loop it outlives each view. At four bytes a pixel one full-size image
    // takes 17,280,000 bytes, so the bound has room for three.
    ImageLoader loader(ImageLoader::Mode::synchronous, 64LL * 1024 * 1024);
    qint64 most = 0;
    for (auto _ : state) {
        VisiblePartTextView view(TextViewServices{benchPrefs(), loader});
        // The embeds carry bare file names, so the folder and the note's location are set before
        // the text is rendered.
        view.renderer().setImageRoots({QDir::cleanPath(dir.path())});
        view.renderer().setDocumentURL(QUrl::fromLocalFile(dir.filePath(QStringLiteral("note.md"))));
        view.resize(800, 700);
        view.show();
        view.setText(text);
        view.renderer().render(view);
        QScrollBar* bar = view.verticalScrollBar();
        // Ends at the bottom of the note, since setValue stops at the maximum, or after 400 steps
        // should the maximum keep growing while images come in.
        for (int step = 0; step < 400 && bar->value() < bar->maximum(); ++step) {
            view.viewport()->repaint();
            QCoreApplication::processEvents();
            bar->setValue(bar->value() + view.viewport()->height());
            // Sampled once a step, so the result is the highest of these readings over the whole
            // scroll.
            most = std::max(most, loader.cachedBytes());
        }
    }
    state.counters["peakDecodedMB"] = double(most) / (1024 * 1024);
}
BENCHMARK(BM_Images200_Preview2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
