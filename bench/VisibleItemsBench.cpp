// Flattening a file tree into the sidebar's visible rows, over 10,000 and
// 50,000 nodes, with every folder open or with one in fifty open. The floor is
// a plain recursive count of the same nodes: visiting each node once with
// nothing built.
#include "MirelNotes/Sidebar/VisibleItems.h"

#include <benchmark/benchmark.h>

namespace {

// Folders of ten entries each (two folders and eight notes), down to the leaves,
// until `count` nodes exist; every folder is listed in `folders`.
QList<FileNode> makeTree(int count, QList<QUrl>& folders)
{
    int made = 0;
    std::function<QList<FileNode>(const QString&, int)> level = [&](const QString& path, int depth) {
        QList<FileNode> nodes;
        for (int i = 0; i < 10 && made < count; ++i) {
            ++made;
            const QString child = path + QStringLiteral("/e%1").arg(i);
            const bool folder = i < 2 && depth < 12;
            FileNode node{QUrl::fromLocalFile(child + (folder ? QString() : QStringLiteral(".md"))),
                          QStringLiteral("e%1").arg(i), folder, {}, QDateTime::fromSecsSinceEpoch(1'700'000'000)};
            if (folder)
                folders.append(node.url);
            nodes.append(std::move(node));
        }
        for (FileNode& node : nodes) {
            if (node.isDirectory && made < count)
                node.children = level(node.url.toLocalFile(), depth + 1);
        }
        return nodes;
    };
    return level(QStringLiteral("/vault"), 0);
}

qsizetype countNodes(const QList<FileNode>& nodes)
{
    qsizetype count = nodes.size();
    for (const FileNode& node : nodes)
        count += countNodes(node.children);
    return count;
}

void visibleItems(benchmark::State& state)
{
    QList<QUrl> folders;
    const QList<FileNode> tree = makeTree(int(state.range(0)), folders);
    QSet<QUrl> expanded;
    const int every = state.range(1) ? 1 : 50;
    for (qsizetype i = 0; i < folders.size(); i += every)
        expanded.insert(folders[i]);
    const QDateTime now = QDateTime::currentDateTime();
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<TreeItem> items = VisibleItems::make(tree, std::nullopt, expanded, std::nullopt, QString(), now);
        rows = items.size();
        benchmark::DoNotOptimize(items.constData());
    }
    state.counters["rows"] = double(rows);
    state.counters["nodes"] = double(countNodes(tree));
}

void recursiveCountFloor(benchmark::State& state)
{
    QList<QUrl> folders;
    const QList<FileNode> tree = makeTree(int(state.range(0)), folders);
    for (auto _ : state)
        benchmark::DoNotOptimize(countNodes(tree));
    state.counters["nodes"] = double(countNodes(tree));
}

} // namespace

BENCHMARK(visibleItems)->ArgNames({"nodes", "allOpen"})->Args({10'000, 1})->Args({10'000, 0})->Args({50'000, 1})->Args({50'000, 0});
BENCHMARK(recursiveCountFloor)->ArgName("nodes")->Arg(10'000)->Arg(50'000);
