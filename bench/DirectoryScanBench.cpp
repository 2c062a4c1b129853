// The note store's folder scan and image index over generated vaults of 1,000,
// 10,000 and 50,000 files in nested folders, with `find` over the same tree
// timed in the same run as the floor: plain `find` lists every entry (what the
// image index needs), `find -printf %T@` also reads each entry's date (what the
// tree scan needs). Process start is included in the `find` figures.
//
// Then the two per-folder sorts that cost more than a pass: by name (collator
// keys) and by a stored manual order, over 10,000 entries in one folder.
#include "MirelNotesCore/Notes/DirectoryScanner.h"
#include "MirelNotesCore/Notes/FolderOrder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int filesPerFolder = 50;
constexpr int foldersPerFolder = 6;

// Fills folders breadth first, `filesPerFolder` files each (one in ten an
// image), until `fileCount` files exist; folders nest `foldersPerFolder` wide.
void generate(const QString& root, int fileCount)
{
    std::vector<QString> folders{root};
    int made = 0;
    for (std::size_t next = 0; made < fileCount; ++next) {
        const QString folder = folders.at(next);
        for (int i = 0; i < foldersPerFolder; ++i) {
            folders.push_back(folder + QStringLiteral("/Folder %1").arg(i));
            QDir().mkpath(folders.back());
        }
        for (int i = 0; i < filesPerFolder && made < fileCount; ++i, ++made) {
            const QString name = i % 10 == 0 ? QStringLiteral("Image %1.png").arg(made)
                                             : QStringLiteral("Note %1.md").arg(made);
            QFile file(folder + u'/' + name);
            file.open(QIODevice::WriteOnly);
            file.write("# Note\n");
        }
    }
}

// One vault per size, made on first use and kept for the whole run.
QString vault(int fileCount)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> vaults;
    auto& slot = vaults[fileCount];
    if (!slot) {
        slot = std::make_unique<QTemporaryDir>();
        generate(slot->path(), fileCount);
    }
    return slot->path();
}

void runQuietly(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(child, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
}

void BM_ScanDirectory(benchmark::State& state)
{
    const QUrl root = QUrl::fromLocalFile(vault(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(DirectoryScanner(FolderScanSettings{FileSortMode::nameAsc, {}}).scan(root));
}

void BM_ScanWithImages(benchmark::State& state)
{
    const QUrl root = QUrl::fromLocalFile(vault(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(DirectoryScanner(FolderScanSettings{FileSortMode::nameAsc, {}}).scanWithImages(root));
}

void BM_FindNames(benchmark::State& state)
{
    const std::string root = vault(int(state.range(0))).toStdString();
    for (auto _ : state)
        runQuietly({"find", root});
}

void BM_FindWithDates(benchmark::State& state)
{
    const std::string root = vault(int(state.range(0))).toStdString();
    for (auto _ : state)
        runQuietly({"find", root, "-printf", "%T@ %p\n"});
}

constexpr int sortedEntries = 10'000;
const QString sortFolder = QStringLiteral("/vault/big");

QList<FileNode> shuffledEntries()
{
    QList<FileNode> files;
    for (int i = 0; i < sortedEntries; ++i) {
        const QString fileName = QStringLiteral("%1 note %2.md").arg(i % 2 ? u"Alpha" : u"beta").arg(i);
        files.append({QUrl::fromLocalFile(sortFolder + u'/' + fileName), fileName.chopped(3), false, {},
                      QDateTime::fromSecsSinceEpoch(1'700'000'000 + i * 7 % 1000)});
    }
    std::shuffle(files.begin(), files.end(), std::mt19937(42));
    return files;
}

void BM_SortByName(benchmark::State& state)
{
    const QList<FileNode> files = shuffledEntries();
    const FolderOrder order(FolderScanSettings{FileSortMode::nameAsc, {}});
    for (auto _ : state)
        benchmark::DoNotOptimize(order.arrange(sortFolder, {}, files));
}

void BM_SortManual(benchmark::State& state)
{
    const QList<FileNode> files = shuffledEntries();
    FolderScanSettings settings{FileSortMode::manual, {}};
    QStringList stored;
    for (qsizetype i = files.size() - 1; i >= 0; i -= 2) // half placed, half left over
        stored.append(files.at(i).url.fileName());
    settings.manualOrders.insert(sortFolder, stored);
    const FolderOrder order(settings);
    for (auto _ : state)
        benchmark::DoNotOptimize(order.arrange(sortFolder, {}, files));
}

} // namespace

BENCHMARK(BM_ScanDirectory)->Arg(1'000)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindWithDates)->Arg(1'000)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanWithImages)->Arg(1'000)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNames)->Arg(1'000)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortManual)->Unit(benchmark::kMillisecond);
