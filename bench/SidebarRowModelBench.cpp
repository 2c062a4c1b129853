// From a change of the note store's tree to the updated rows of a shown list:
// a tree of 10,000 nodes (100 folders of 99 notes, 20 of them open, so about
// 2,000 visible rows) where one note of an open folder is renamed, turned
// into rows and handed to the list, which lays itself out again. By URL
// (remove, insert, move, refresh) against a full model reset, in the same run.
#include "SidebarBenchVault.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Sidebar/SidebarRowList.h"
#include "MirelNotes/Sidebar/SidebarRowModel.h"
#include "MirelNotes/Sidebar/VisibleItems.h"

#include <benchmark/benchmark.h>

namespace {

using namespace SidebarBench;

constexpr int folderCount = 100;
constexpr int notesPerFolder = 99;
constexpr int openFolders = 20;

struct Trees {
    QList<FileNode> before;
    QList<FileNode> after; // one note of the first open folder renamed
    QSet<QUrl> expanded;
};

FileNode note(const QString& folder, const QString& name)
{
    return FileNode{fileUrl(folder + QLatin1Char('/') + name + QStringLiteral(".md")), name, false, {},
                    QDateTime::currentDateTime()};
}

const Trees& trees()
{
    static const Trees made = [] {
        Trees result;
        for (int f = 0; f < folderCount; ++f) {
            const QString path = QStringLiteral("/bench/vault/Folder %1").arg(f, 3, 10, QLatin1Char('0'));
            FileNode folder{fileUrl(path), path.section(QLatin1Char('/'), -1), true, {}, QDateTime::currentDateTime()};
            for (int n = 0; n < notesPerFolder; ++n)
                folder.children.append(note(path, QStringLiteral("Note %1").arg(n, 3, 10, QLatin1Char('0'))));
            if (f < openFolders)
                result.expanded.insert(folder.url);
            result.before.append(folder);
        }
        result.after = result.before;
        FileNode& renamed = result.after[0].children[50];
        renamed = note(result.after[0].url.toLocalFile(), QStringLiteral("Zz renamed"));
        std::rotate(result.after[0].children.begin() + 50, result.after[0].children.begin() + 51,
                    result.after[0].children.end());
        return result;
    }();
    return made;
}

QList<SidebarRow> rowsOf(const QList<FileNode>& nodes)
{
    QList<SidebarRow> rows;
    for (const TreeItem& item : VisibleItems::make(nodes, fileUrl(QStringLiteral("/bench/vault")), trees().expanded,
                                                   std::nullopt, QString(), QDateTime::currentDateTime()))
        rows.append(item.node.isDirectory ? SidebarRow::folder(item) : SidebarRow::file(item));
    return rows;
}

template <typename Update>
void runTreeChanges(benchmark::State& state, Update update)
{
    ensureApplication();
    AppState appState;
    SidebarRowList list(*vault().store, appState, *vault().prefs);
    list.resize(260, 800);
    list.show();
    update(list, rowsOf(trees().before));
    QCoreApplication::processEvents();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        update(list, rowsOf(flip ? trees().after : trees().before));
        list.doItemsLayout();
    }
    state.counters["rows"] = double(list.rows().size());
}

void BM_TreeChangeByURL(benchmark::State& state)
{
    runTreeChanges(state, [](SidebarRowList& list, QList<SidebarRow> rows) { list.setRows(std::move(rows)); });
}
BENCHMARK(BM_TreeChangeByURL)->Unit(benchmark::kMicrosecond);

void BM_TreeChangeByReset(benchmark::State& state)
{
    runTreeChanges(state, [](SidebarRowList& list, QList<SidebarRow> rows) { list.replaceRows(std::move(rows)); });
}
BENCHMARK(BM_TreeChangeByReset)->Unit(benchmark::kMicrosecond);

// The model alone, without a view reacting to it: what the diff itself costs.
template <typename Update>
void runModelChanges(benchmark::State& state, Update update)
{
    SidebarRowModel model;
    const QList<SidebarRow> before = rowsOf(trees().before);
    const QList<SidebarRow> after = rowsOf(trees().after);
    update(model, before);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        update(model, flip ? after : before);
    }
    state.counters["rows"] = double(model.rowCount());
}

void BM_ModelOnlyByURL(benchmark::State& state)
{
    runModelChanges(state, [](SidebarRowModel& model, QList<SidebarRow> rows) { model.setRows(std::move(rows)); });
}
BENCHMARK(BM_ModelOnlyByURL)->Unit(benchmark::kMicrosecond);

void BM_ModelOnlyByReset(benchmark::State& state)
{
    runModelChanges(state, [](SidebarRowModel& model, QList<SidebarRow> rows) { model.replaceRows(std::move(rows)); });
}
BENCHMARK(BM_ModelOnlyByReset)->Unit(benchmark::kMicrosecond);

} // namespace
