// The road of one edit of the open note: the editor's updateContent (published
// text, shared document, comparison with the disk text, debounce restart) and one whole save
// job (read-back check of the file, conversion to the file's spelling, the
// history record's hash, atomic write) at 10 KB, 100 KB and 1 MB; and the
// external-change check's three-way merge on a 10,000-line note with a few
// edits on each side.
#include "BenchApplication.h"
#include "NullHistoryBackend.h"

#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/ExternalChangeCheck.h"
#include "MirelNotesCore/Notes/NoteEditingSession.h"
#include "MirelNotesCore/Notes/NoteSaveJob.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "BenchSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Markdown with some non-ASCII text, about `size` bytes.
QString note(qsizetype size)
{
    QString text;
    text.reserve(size + 200);
    for (int line = 0; text.size() < size; ++line) {
        switch (line % 4) {
        case 0:
            text += QStringLiteral("## Section %1\n").arg(line);
            break;
        case 1:
            text += QStringLiteral("- [ ] A task with **bold** text and a [link](https://example.org/%1)\n").arg(line);
            break;
        case 2:
            text += QStringLiteral("Café naïve 日本 😀 and plain words after them\n");
            break;
        default:
            text += u'\n';
            break;
        }
    }
    return text;
}

void updateContent(benchmark::State& state)
{
    BenchApplication::ensure("NoteSaveBench");
    QTemporaryDir vault;
    const QUrl url = QUrl::fromLocalFile(vault.filePath(QStringLiteral("Bench.md")));
    const QString text = note(state.range(0));
    QFile file(url.toLocalFile());
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    file.close();

    DocumentRegistry documents;
    NoteEditingSession session({[url] { return std::optional(url); },
                                [] { return ConflictResolutionMode::alwaysAsk; }, [] { return SaveRecipients{}; }, {}},
                               documents, std::chrono::hours(1));
    session.load(url);
    // Replacements at the end keep the length, so every comparison with the
    // disk text reads the whole note: the worst case of a keystroke.
    const QString edits[] = {text.chopped(1) + u'a', text.chopped(1) + u'b'};
    int turn = 0;
    for (auto _ : state)
        session.updateContent(edits[++turn % 2]);
    session.cancelPendingSave();
}

void saveJob(benchmark::State& state)
{
    BenchApplication::ensure("NoteSaveBench");
    QTemporaryDir vault;
    NoteHistoryStore history(UserDefaults::standard(benchSettings()));
    history.setBackend(std::make_shared<NullHistoryBackend>());
    NoteSaveRequest request;
    request.path = vault.filePath(QStringLiteral("Bench.md"));
    request.format.crlfLineBreaks = state.range(1) != 0;
    request.recipients.historyStore = &history;
    const QString texts[] = {note(state.range(0)), note(state.range(0)) + u'.'};
    int turn = 0;
    for (auto _ : state) {
        request.knownTexts = {texts[turn % 2]};
        request.text = texts[++turn % 2];
        benchmark::DoNotOptimize(NoteSaveJob::run(request));
    }
    state.SetBytesProcessed(state.iterations() * texts[0].toUtf8().size());
    history.waitForQueuedRecords();
}

// A long note that both sides edited in a few places apart from each other.
void checkMerge(benchmark::State& state)
{
    QStringList lines;
    for (int line = 0; line < 10'000; ++line)
        lines.append(QStringLiteral("Line %1 of a long note with some words on it").arg(line));
    const QString base = lines.join(u'\n');
    QStringList ours = lines;
    QStringList theirs = lines;
    for (int at = 500; at < 10'000; at += 2'000) {
        ours[at] = QStringLiteral("edited here");
        theirs[at + 1'000] = QStringLiteral("edited there");
    }
    const ExternalChangeCheck::Input input{theirs.join(u'\n'), ours.join(u'\n'), base, {}, false};
    for (auto _ : state) {
        const ExternalChangeCheck::Decision decision = ExternalChangeCheck::decide(input);
        if (decision.action != ExternalChangeCheck::Decision::Action::merged)
            state.SkipWithError("the edits did not merge cleanly");
        benchmark::DoNotOptimize(decision);
    }
}

void sizes(benchmark::internal::Benchmark* benchmark)
{
    for (const int size : {10'000, 100'000, 1'000'000})
        benchmark->Arg(size);
}

void sizesAndSpellings(benchmark::internal::Benchmark* benchmark)
{
    for (const int size : {10'000, 100'000, 1'000'000}) {
        for (const int crlf : {0, 1})
            benchmark->Args({size, crlf});
    }
}

} // namespace

BENCHMARK(updateContent)->Apply(sizes);
BENCHMARK(saveJob)->Apply(sizesAndSpellings);
BENCHMARK(checkMerge)->Unit(benchmark::kMillisecond);
