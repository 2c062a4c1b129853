// Grid tables and image embeds inside the renderer's passes, on a target
// without a view (no peer: nothing else styles this Markdown):
// - a whole pass over a note holding a 200-row, 8-column table in grid form,
//   every cell measured;
// - a keystroke in a paragraph below that table through the incremental pass:
//   the table keeps its grid and is not measured again (checked each time);
// - the styled strings the views draw, for every cell of that table;
// - a whole pass over 50 image embeds, the stat calls of resolving them
//   included.
#include "HeadlessTarget.h"

#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/RenderPalette.h"
#include "MirelNotes/Renderer/TableStyler.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotesCore/Rendering/TableInfo.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "BenchPreferences.h"
#include "../BenchSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

AppPreferences& benchPrefs()
{
    static BenchPreferences prefs(QStringLiteral("ImagesTablesBench"));
    static const bool pinned = [] {
        prefs.setTableFontName(QStringLiteral("DejaVu Sans Mono"));
        return true;
    }();
    Q_UNUSED(pinned);
    return prefs;
}

// A table of rows x 8 cells with inline marks in some, between two paragraphs.
QString tableNote(int rows)
{
    QString text = QStringLiteral("Intro paragraph.\n\n| Name | Kind | Size | Owner | State | Due | Notes | Tag |\n");
    text += QStringLiteral("|---|---|---:|---|:-:|---|---|---|\n");
    for (int row = 0; row < rows; ++row)
        text += QStringLiteral("| item %1 | **bold** | %2 | someone | [x] done | 2024-01-%3 | a `code` note | ==hi== |\n")
                    .arg(row)
                    .arg(row * 37)
                    .arg(row % 28 + 1);
    return text + QStringLiteral("\nClosing paragraph with words.\n");
}

std::shared_ptr<const TableInfo> gridOf(const HeadlessTarget& target)
{
    const qsizetype start = target.content.indexOf(u'|');
    const auto* info = target.styles.value<std::shared_ptr<const TableInfo>>(start, AttributeKey::tableRendered);
    return info ? *info : nullptr;
}

void BM_GridTable200x8(benchmark::State& state)
{
    const QString text = tableNote(200);
    std::unique_ptr<HeadlessTarget> target;
    for (auto _ : state) {
        state.PauseTiming();
        target = std::make_unique<HeadlessTarget>();
        target->content = text;
        WYSIWYGRenderer renderer(benchPrefs());
        state.ResumeTiming();
        renderer.render(*target);
    }
    if (!gridOf(*target))
        state.SkipWithError("the table was not drawn as a grid");
}
BENCHMARK(BM_GridTable200x8)->Unit(benchmark::kMillisecond);

void BM_KeystrokeBelowGridTable(benchmark::State& state)
{
    HeadlessTarget target;
    target.content = tableNote(200);
    WYSIWYGRenderer renderer(benchPrefs());
    renderer.render(target);
    const std::shared_ptr<const TableInfo> grid = gridOf(target);
    qsizetype at = target.content.indexOf(QStringLiteral("words"));
    for (auto _ : state) {
        target.type(at++);
        renderer.render(target);
    }
    if (!grid || gridOf(target) != grid)
        state.SkipWithError("a keystroke below the table measured it again");
}
BENCHMARK(BM_KeystrokeBelowGridTable)->Unit(benchmark::kMicrosecond);

void BM_StyledCellStrings200x8(benchmark::State& state)
{
    HeadlessTarget target;
    target.content = tableNote(200);
    WYSIWYGRenderer renderer(benchPrefs());
    renderer.render(target);
    const std::shared_ptr<const TableInfo> grid = gridOf(target);
    const RenderPalette palette(benchPrefs(), std::nullopt);
    const FontSpec font = palette.tableFont();
    qsizetype cells = 0;
    for (auto _ : state) {
        for (const QStringList& row : grid->bodyRows) {
            for (const QString& cell : row)
                benchmark::DoNotOptimize(TableStyler::styledCellString(cell, font, palette.themeColors().foreground, palette));
            cells += row.size();
        }
    }
    state.SetItemsProcessed(cells);
}
BENCHMARK(BM_StyledCellStrings200x8)->Unit(benchmark::kMillisecond);

// 50 embeds of files beside the note, none in the index: each is resolved by
// its path (links followed, one stat) on every pass.
void BM_FiftyEmbedsPerPass(benchmark::State& state)
{
    QTemporaryDir vault;
    QDir().mkpath(vault.path() + QStringLiteral("/notes"));
    QString text = QStringLiteral("Embeds\n\n");
    ImageLoader loader(ImageLoader::Mode::synchronous);
    for (int n = 0; n < 50; ++n) {
        const QString name = QStringLiteral("image-%1.png").arg(n);
        QFile file(vault.path() + QStringLiteral("/notes/") + name);
        if (!file.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write the images");
        file.write("png");
        file.close();
        loader.sizes().record(*ImageFile::stat(file.fileName()), QSizeF(800, 600));
        text += QStringLiteral("![[%1|300]]\n\n").arg(name);
    }
    WYSIWYGRenderer renderer(benchPrefs(), &loader);
    renderer.setImageRoots({vault.path()});
    renderer.setDocumentURL(QUrl::fromLocalFile(vault.path() + QStringLiteral("/notes/note.md")));
    std::unique_ptr<HeadlessTarget> target;
    for (auto _ : state) {
        state.PauseTiming();
        target = std::make_unique<HeadlessTarget>();
        target->content = text;
        state.ResumeTiming();
        renderer.render(*target);
    }
    const qsizetype last = text.lastIndexOf(QStringLiteral("![["));
    if (!target->styles.value<QUrl>(last, AttributeKey::wikiImage))
        state.SkipWithError("the embeds were not found");
}
BENCHMARK(BM_FiftyEmbedsPerPass)->Unit(benchmark::kMillisecond);

} // namespace
