// What one keystroke costs on disk while a board is edited, for boards of
// about 100 KB and 1 MB: in the detail panel (the card's body changed, the
// whole board serialised and written over the text last read) and in the
// source editor (the whole text written over the text last read, merge check
// included). Peer in the same run: a plain atomic write of the same bytes.
#include "BenchApplication.h"
#include "BenchBoardText.h"

#include "MirelNotesCore/Database/BoardDocument.h"
#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Platform/AtomicFile.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

struct BoardEditingVault {
    explicit BoardEditingVault(qint64 bytes)
        : path(dir.path() + QStringLiteral("/board.md"))
        , text(benchBoardText(bytes))
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }
    QTemporaryDir dir;
    const QString path;
    const QString text;
};

void BM_PanelKeystrokeWritten(benchmark::State& state)
{
    DocumentRegistry documents;
    BenchApplication::ensure("BoardEditingBench");
    BoardEditingVault vault(state.range(0));
    MarkdownDB db({QUrl::fromLocalFile(vault.dir.path())}, documents);
    BoardDocument document(db, QUrl::fromLocalFile(vault.path));
    document.loadBoard();
    const QString id = document.board()->columns.first().cards.first().id;
    QString body = document.board()->columns.first().cards.first().body;
    for (auto _ : state) {
        body.append(QLatin1Char('x'));
        document.updateCardBody(id, body);
    }
    state.SetBytesProcessed(state.iterations() * vault.text.toUtf8().size());
}
BENCHMARK(BM_PanelKeystrokeWritten)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_SourceKeystrokeWritten(benchmark::State& state)
{
    DocumentRegistry documents;
    BenchApplication::ensure("BoardEditingBench");
    BoardEditingVault vault(state.range(0));
    MarkdownDB db({QUrl::fromLocalFile(vault.dir.path())}, documents);
    const QUrl url = QUrl::fromLocalFile(vault.path);
    QString last = vault.text;
    for (auto _ : state) {
        const QString typed = last + QLatin1Char('x');
        const MarkdownTextWriteResult written = db.replaceText(url, last, typed, MarkdownDB::Reindex::no);
        last = written.text.value_or(typed);
    }
    state.SetBytesProcessed(state.iterations() * vault.text.toUtf8().size());
}
BENCHMARK(BM_SourceKeystrokeWritten)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_PeerAtomicWrite(benchmark::State& state)
{
    BoardEditingVault vault(state.range(0));
    QByteArray bytes = vault.text.toUtf8();
    for (auto _ : state) {
        bytes.append('x');
        benchmark::DoNotOptimize(AtomicFile::write(vault.path, bytes));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_PeerAtomicWrite)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
