// One keystroke in a sticky note: the binding takes the editor's text, puts
// it into the shared document and restarts its save delay, and every other
// holder of the document takes the new text. Measured with one binding and
// with two on the same file (two sticky notes on one note), at 100 KB and
// 1 MB, beside the shade's own keystroke path (NoteEditingSession) on the
// same note. The save itself is measured by NoteSaveBench.
#include "BenchApplication.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FileContentBinding.h"
#include "MirelNotesCore/Notes/NoteEditingSession.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

QString note(qsizetype size)
{
    QString text;
    text.reserve(size + 100);
    for (int line = 0; text.size() < size; ++line)
        text += line % 3 == 0 ? QStringLiteral("## Section %1\n").arg(line)
                              : QStringLiteral("- [ ] A task with **bold** text, Café naïve 日本 😀\n");
    return text;
}

struct BenchNote {
    QTemporaryDir folder;
    QUrl url;
    QString text;

    explicit BenchNote(qsizetype size)
        : url(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Sticky.md"))))
        , text(note(size))
    {
        QFile file(url.toLocalFile());
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
    }
};

// Replacements at the end keep the length, so each comparison reads the
// whole note: the worst case of a keystroke.
void typeIntoBindings(benchmark::State& state)
{
    BenchApplication::ensure("StickyBindingBench");
    const BenchNote bench(state.range(0));
    DocumentRegistry documents;
    std::vector<std::unique_ptr<FileContentBinding>> bindings;
    for (int64_t i = 0; i < state.range(1); ++i) {
        auto debounce = std::make_unique<QTimer>();
        debounce->setInterval(std::chrono::hours(1)); // nothing written while measuring
        bindings.push_back(std::make_unique<FileContentBinding>(
            bench.url, documents, FileContentBinding::Options{std::move(debounce), nullptr, {}}));
    }
    const QString edits[] = {bench.text.chopped(1) + u'a', bench.text.chopped(1) + u'b'};
    int turn = 0;
    FileContentBinding& typing = *bindings.front();
    for (auto _ : state) {
        typing.setText(edits[turn ^= 1]);
        typing.scheduleSave();
        benchmark::DoNotOptimize(bindings.back()->text().size());
    }
    state.SetBytesProcessed(state.iterations() * bench.text.size() * 2);
}

void typeIntoTheShade(benchmark::State& state)
{
    BenchApplication::ensure("StickyBindingBench");
    const BenchNote bench(state.range(0));
    DocumentRegistry documents;
    NoteEditingSession session({[&bench] { return std::optional(bench.url); },
                                [] { return ConflictResolutionMode::alwaysAsk; }, [] { return SaveRecipients{}; }, {}},
                               documents, std::chrono::hours(1));
    session.load(bench.url);
    const QString edits[] = {bench.text.chopped(1) + u'a', bench.text.chopped(1) + u'b'};
    int turn = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(session.updateContent(edits[turn ^= 1]));
    state.SetBytesProcessed(state.iterations() * bench.text.size() * 2);
}

} // namespace

BENCHMARK(typeIntoBindings)->ArgNames({"bytes", "bindings"})->ArgsProduct({{100'000, 1'000'000}, {1, 2}});
BENCHMARK(typeIntoTheShade)->ArgName("bytes")->Arg(100'000)->Arg(1'000'000);
