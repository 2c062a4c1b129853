// Drawing the sidebar's rows while the user scrolls: one frame is the list
// scrolled by 48 pixels and its viewport painted, over 5,000 note rows with
// previews and relative dates on. The floor is a plain QListView with Qt's
// default delegate over the same names, scrolled and painted the same way.
#include "SidebarBenchVault.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Sidebar/SidebarRowList.h"

#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace SidebarBench;

constexpr int frameStep = 48;

// Scrolls one step (wrapping at the end) and paints the viewport into `target`.
void paintFrame(QAbstractItemView& view, QImage& target)
{
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->value() + frameStep > bar->maximum() ? 0 : bar->value() + frameStep);
    QPainter painter(&target);
    view.viewport()->render(&painter);
}

void runFrames(benchmark::State& state, QAbstractItemView& view)
{
    view.resize(260, 800);
    view.show();
    QCoreApplication::processEvents();
    QImage target(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    paintFrame(view, target); // previews read and cached, as after the first screenful
    for (auto _ : state)
        paintFrame(view, target);
    state.counters["rows"] = double(view.model()->rowCount());
}

void BM_SidebarRowList(benchmark::State& state)
{
    ensureApplication();
    AppState appState;
    SidebarRowList list(*vault().store, appState, *vault().prefs);
    list.setRows(vault().rows);
    for (int y = 0; y < rowCount * 30; y += 800) // read every preview once, off the clock
        list.verticalScrollBar()->setValue(y);
    runFrames(state, list);
}
BENCHMARK(BM_SidebarRowList)->Unit(benchmark::kMicrosecond);

void BM_PlainListViewFloor(benchmark::State& state)
{
    ensureApplication();
    QStringListModel model(vault().names);
    QListView view;
    view.setModel(&model);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    runFrames(state, view);
}
BENCHMARK(BM_PlainListViewFloor)->Unit(benchmark::kMicrosecond);

} // namespace
