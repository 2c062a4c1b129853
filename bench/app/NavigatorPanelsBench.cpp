// The navigator's panels at their sizes: one paint of the gutter beside a
// 20,000-line note scrolled to its end (numbers and marks on every line, so
// every visible row looks up its line and draws its mark), and a diff list of
// 10,000 rows built, shown and scrolled through in steps of one screen.
#include "MirelNotes/HistoryPanels/DiffContentView.h"
#include "MirelNotes/HistoryPanels/DiffGutterView.h"
#include "MirelNotes/Preview/PreviewLineGeometry.h"
#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Preview/WholeNotePreviewView.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "BenchPreferences.h"
#include "../BenchSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QThreadPool>

#include <memory>

namespace {

// Built on the first call and kept until the program ends, so views may go on holding the
// reference.
AppPreferences& navigatorBenchPrefs()
{
    static BenchPreferences prefs(QStringLiteral("NavigatorPanelsBench"));
    return prefs;
}

void BM_GutterPaintAtTheEndOfALongNote(benchmark::State& state)
{
    const int lines = int(state.range(0));
    QString text;
    GutterMarks marks;
    for (int i = 1; i <= lines; ++i) {
        text += QStringLiteral("Line %1 of a long note with some **bold** words\n").arg(i);
        marks.insert(i, i % 3 == 0 ? GutterMark::deleted({QStringLiteral("gone")})
                        : i % 3 == 1 ? GutterMark::added() : GutterMark::changed());
    }
    PreviewProps props;
    props.text = text;
    props.themeID = QStringLiteral("dark");
    props.editorMargin = 10;
    props.editorVerticalInset = 24;
    AppState appState;
    ImageLoader imageLoader;
    WholeNotePreviewView view(props, appState, TextViewServices{navigatorBenchPrefs(), imageLoader});
    view.resize(900, 700);
    view.show();
    view.setProps(props);
    // The order matters: first the jobs on the global pool end, then the event loop delivers
    // whatever they queued for this thread. The other way round, late results could arrive while
    // the gutter is being set up or timed.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    auto* gutter = new DiffGutterView(PreviewLineGeometry::of(&view), &view.textView());
    gutter->setShowLineNumbers(true);
    gutter->setShowDiffMarkers(true);
    gutter->setLineMarks(marks);
    QScrollBar* scroll = view.textView().verticalScrollBar();
    // Scrolling happens once, before timing, and the events it causes are handled here too, so the
    // loop below times only the gutter's own paint.
    scroll->setValue(scroll->maximum());
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // A repaint is carried out at once, whereas update() would only queue a paint that this
        // loop, which never runs the event loop, would not see.
        gutter->repaint();
        benchmark::DoNotOptimize(gutter->paintedRows().size());
    }
    // Both counters describe the last paint. A last_line close to the line count shows that the
    // gutter really painted the end of the note; the empty check is needed because back() must not
    // be called on an empty container.
    state.counters["rows"] = benchmark::Counter(double(gutter->paintedRows().size()));
    state.counters["last_line"] =
        benchmark::Counter(gutter->paintedRows().empty() ? 0 : double(gutter->paintedRows().back().line));
}
BENCHMARK(BM_GutterPaintAtTheEndOfALongNote)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Every 50th row is added and every 70th removed, the rest context. The test for 50 comes first,
// so row 350, which divides by both, is added. For 10,000 rows that makes 200 added, 114 removed
// and 9,686 context.
std::vector<DiffEntry> benchDiffRows(int count)
{
    std::vector<DiffEntry> rows;
    rows.reserve(size_t(count));
    for (int i = 1; i <= count; ++i) {
        DiffEntry entry;
        entry.kind = i % 50 == 0 ? DiffEntry::Kind::added : i % 70 == 0 ? DiffEntry::Kind::removed
                                                                          : DiffEntry::Kind::context;
        entry.oldLine = i;
        entry.newLine = i;
        entry.text = QStringLiteral("line %1 with some text of the note").arg(i);
        rows.push_back(entry);
    }
    return rows;
}

void BM_DiffListBuildAndScroll(benchmark::State& state)
{
    const std::vector<DiffEntry> rows = benchDiffRows(int(state.range(0)));
    // The rows are made once outside the loop; an iteration covers the view's whole life, from
    // construction to destruction at the end of the body.
    for (auto _ : state) {
        DiffContentView view(true);
        view.setEntries(rows);
        view.resize(600, 500);
        view.show();
        // Lets the list lay out its rows before the scroll bar's maximum is used as the loop's
        // bound.
        QCoreApplication::processEvents();
        QScrollBar* scroll = view.list().verticalScrollBar();
        // Starts at 0 and moves by one viewport height. With a maximum of 1,000 and a height of
        // 480 the stops are 0, 480 and 960.
        for (int y = 0; y <= scroll->maximum(); y += view.list().viewport()->height()) {
            scroll->setValue(y);
            view.list().viewport()->repaint();
        }
        benchmark::DoNotOptimize(view.belowCount());
    }
}
BENCHMARK(BM_DiffListBuildAndScroll)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
