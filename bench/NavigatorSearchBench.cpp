// The navigator's content search over 5,000 notes of 5 KB each, beside
// `grep -r -i -l -F` over the same files in the same run (its figure includes
// starting the process), and the list filter over 10,000 items.
#include "MirelNotes/Navigator/NavigatorListFilter.h"
#include "MirelNotes/Ui/NoteContentSearch.h"
#include "PeerProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// The notes on disk that both content searches read. The folder is removed with this object, so it
// has to outlive every use of the URLs.
struct SearchCorpus {
    QTemporaryDir dir;
    QList<QUrl> urls;

    SearchCorpus()
    {
        std::mt19937 random(7);
        const QStringList words = {"harbour", "lantern", "meadow", "copper", "willow", "signal", "orchard", "basalt"};
        for (int i = 0; i < 5000; ++i) {
            QString text;
            // Whole words are added until the length reaches 5,000, so a note ends up with 5,000
            // to 5,007 characters, all ASCII and so as many bytes.
            while (text.size() < 5000)
                text += words.at(int(random() % words.size())) + (random() % 12 == 0 ? u'\n' : u' ');
            // Indexes 0, 97, 194 and so on up to 4947 get the phrase, 52 notes in all, which is
            // what the "matches" counter should show. Its capitals differ from the lower-case
            // query, so only a search that ignores case finds it.
            if (i % 97 == 0)
                text += QStringLiteral(" Needle-Phrase ");
            const QString path = dir.filePath(QStringLiteral("note-%1.md").arg(i));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(text.toUtf8());
            urls.append(QUrl::fromLocalFile(path));
        }
    }
};

SearchCorpus& searchCorpus()
{
    // Built on the first call, which both benchmarks make before their timed loop, so writing the
    // files is not measured.
    static SearchCorpus corpus;
    return corpus;
}

void NavigatorContentSearchFiles(benchmark::State& state)
{
    SearchCorpus& corpus = searchCorpus();
    qsizetype found = 0;
    for (auto _ : state) {
        const QSet<QUrl> matches =
            NoteContentSearch::search(QStringLiteral("needle-phrase"), corpus.urls, NoteContentSearch::markdownFileHolds,
                                      [] { return true; });
        found = matches.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(found);
}
BENCHMARK(NavigatorContentSearchFiles)->Unit(benchmark::kMillisecond);

void GrepPeerSearchFiles(benchmark::State& state)
{
    SearchCorpus& corpus = searchCorpus();
    for (auto _ : state) {
        // With -l grep names each matching file once, so it answers the same question as the set
        // of URLs above, and -F takes the phrase literally.
        const PeerProcess::Run run =
            PeerProcess::run({"grep", "-r", "-i", "-l", "-F", "needle-phrase", corpus.dir.path().toStdString()});
        // Reports the time PeerProcess measured for the run; it counts only because the
        // registration asks for UseManualTime.
        state.SetIterationTime(run.seconds);
        if (!run.exitedCleanly)
            state.SkipWithError("grep did not run");
    }
}
BENCHMARK(GrepPeerSearchFiles)->UseManualTime()->Unit(benchmark::kMillisecond);

void NavigatorFilterItems(benchmark::State& state)
{
    // The items exist in memory only, with no files behind them, and are spread evenly over the
    // group indexes 0 to 3.
    QList<RecentItem> items;
    for (int i = 0; i < 10000; ++i) {
        RecentItem item;
        item.name = QStringLiteral("Note %1.md").arg(i);
        item.url = QUrl::fromLocalFile(QStringLiteral("/vault/") + item.name);
        item.groupIndex = i % 4;
        items.append(item);
    }
    NavigatorListFilter::Inputs inputs;
    // Ignoring case, the names containing this are Note 12, 120 to 129 and 1200 to 1299, 111 of
    // the 10,000.
    inputs.query = QStringLiteral("note 12");
    for (int i = 0; i < 4; ++i) {
        WorkspaceConfig workspace = WorkspaceConfig::makeDefault(i);
        // The last of the four workspaces is inactive, so the inputs hold both states.
        workspace.isActive = i != 3;
        inputs.workspaces.append(workspace);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(NavigatorListFilter::filterItems(items, inputs));
}
BENCHMARK(NavigatorFilterItems)->Unit(benchmark::kMillisecond);

} // namespace
