// One board change written to its file: a card toggled, the board serialised
// and written over the text last read (merge check, staged file, rename), for
// boards of about 10 KB, 100 KB and 1 MB. Peer in the same run: cmark parsing
// the same text, a bound for any reader of it.
#include "BenchApplication.h"
#include "BenchBoardText.h"

#include "MirelNotesCore/Database/BoardDocument.h"
#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"

#ifdef MIREL_HAVE_CMARK
#include <cmark.h>
#endif

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

void BM_BoardToggleWritten(benchmark::State& state)
{
    DocumentRegistry documents;
    BenchApplication::ensure("BoardDocumentBench");
    QTemporaryDir vault;
    const QString path = vault.path() + QStringLiteral("/board.md");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("the board file cannot be made");
        return;
    }
    file.write(benchBoardText(state.range(0)).toUtf8());
    file.close();
    MarkdownDB db({QUrl::fromLocalFile(vault.path())}, documents);
    BoardDocument document(db, QUrl::fromLocalFile(path));
    document.loadBoard();
    const QString id = document.board()->columns.first().cards.first().id;
    for (auto _ : state)
        document.toggleCard(id);
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_BoardToggleWritten)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

#ifdef MIREL_HAVE_CMARK
void BM_PeerCmarkParse(benchmark::State& state)
{
    const QByteArray text = benchBoardText(state.range(0)).toUtf8();
    for (auto _ : state) {
        cmark_node* node = cmark_parse_document(text.constData(), size_t(text.size()), CMARK_OPT_DEFAULT);
        benchmark::DoNotOptimize(node);
        cmark_node_free(node);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_PeerCmarkParse)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
#endif

} // namespace
