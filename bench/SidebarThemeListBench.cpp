// Previewing themes from the sidebar's theme list while the row list shows
// 5,000 notes: each step points at the next of the sixteen rows (which stores
// and publishes the theme) and repaints both lists, as the user sees it.
#include "SidebarBenchVault.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Sidebar/SidebarRowList.h"
#include "MirelNotes/Sidebar/SidebarThemeList.h"
#include "MirelNotes/Sidebar/SidebarThemeRow.h"

#include <QEnterEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace SidebarBench;

void BM_ThemeHoverSweep(benchmark::State& state)
{
    ensureApplication();
    AppState appState;
    SidebarRowList rows(*vault().store, appState, *vault().prefs);
    rows.setRows(vault().rows);
    rows.resize(260, 800);
    rows.show();
    SidebarThemeList themes(*vault().prefs, appState);
    themes.resize(260, 700);
    themes.show();
    QCoreApplication::processEvents();
    const QList<SidebarThemeRow*> themeRows = themes.shownRows();
    QImage rowsImage(rows.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QImage themesImage(themes.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    qsizetype next = 0;
    for (auto _ : state) {
        SidebarThemeRow* row = themeRows.at(next++ % themeRows.size());
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(row, &enter);
        QPainter rowsPainter(&rowsImage);
        rows.viewport()->render(&rowsPainter);
        QPainter themesPainter(&themesImage);
        themes.viewport()->render(&themesPainter);
    }
}
BENCHMARK(BM_ThemeHoverSweep)->Unit(benchmark::kMicrosecond);

} // namespace
