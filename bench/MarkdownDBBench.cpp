// The Markdown database over generated vaults of 10,000 notes of 4 KB,
// 50,000 notes of 1 KB and 40,000 notes of 1 KB (5 to 15 front-matter keys,
// task lines, folders three deep): the full index with its peak resident
// memory, a rescan after one note changed (time and bytes read), one field
// update, and one note read again on the window's thread (as the Tasks
// toggle's fallback and the board browser do), alone or while a page holds a
// snapshot of the index, with the longest such stall. Peers over the
// same files in the same run: reading every file and parsing each
// front-matter block with libyaml (events only, nothing built), and ripgrep
// counting the task lines as a process (its start included; a marker needs
// text after it, as the index trims a task line before it looks).
#include "BenchCorpus.h"
#include "PeerProcess.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FileNode.h"

#ifdef MIREL_HAVE_LIBYAML
#include "LibyamlPeer.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

struct VaultShape {
    int notes;
    int bytes;
};

constexpr VaultShape shapes[] = {{10'000, 4096}, {50'000, 1024}, {40'000, 1024}};

QByteArray frontMatter(std::mt19937& random, int index)
{
    static const char* const kinds[] = {"status", "owner", "priority", "due", "tags", "done", "area", "estimate",
                                        "project", "rating", "source", "reviewed", "effort", "sprint", "colour"};
    QByteArray block = "---\n";
    const int keys = 5 + int(random() % 11);
    for (int k = 0; k < keys; ++k) {
        const QByteArray key = kinds[k];
        switch (k % 5) {
        case 0: block += key + ": value " + QByteArray::number(index % 97) + '\n'; break;
        case 1: block += key + ": " + QByteArray::number(int(random() % 1000)) + '\n'; break;
        case 2: block += key + ": 2024-0" + QByteArray::number(1 + index % 9) + "-1" + QByteArray::number(index % 10) + '\n'; break;
        case 3: block += key + ": [alpha, beta, gamma]\n"; break;
        default: block += key + ": " + (random() % 2 ? "true" : "false") + '\n'; break;
        }
    }
    return block + "---\n\n";
}

QByteArray noteText(std::mt19937& random, int index, int size, const QStringList& corpus, qsizetype& line)
{
    QByteArray text = frontMatter(random, index) + "# Note " + QByteArray::number(index) + "\n\n";
    while (text.size() < size) {
        if (random() % 6 == 0)
            text += (random() % 3 ? "- [ ] " : "  - [x] ") + corpus.at(line).left(60).toUtf8() + '\n';
        else
            text += corpus.at(line).toUtf8() + '\n';
        line = (line + 1) % corpus.size();
    }
    return text;
}

struct Vault {
    QTemporaryDir folder;
    QString changing; // the note the rescan and update rows change
    qint64 bytes = 0;

    explicit Vault(VaultShape shape)
    {
        const QStringList corpus = BenchCorpus::lines();
        std::mt19937 random(7);
        qsizetype line = 0;
        for (int i = 0; i < shape.notes; ++i) {
            const QString dir = folder.filePath(QStringLiteral("area%1/topic%2/week%3").arg(i % 8).arg(i % 64).arg(i % 512));
            QDir().mkpath(dir);
            QFile file(dir + QStringLiteral("/note%1.md").arg(i));
            if (file.open(QIODevice::WriteOnly))
                bytes += file.write(noteText(random, i, shape.bytes, corpus, line));
        }
        changing = folder.filePath(QStringLiteral("changing.md"));
        changeNote(0);
    }

    // Another text for the changing note, different for each round.
    void changeNote(int round) const
    {
        QFile file(changing);
        if (file.open(QIODevice::WriteOnly))
            file.write("---\nstatus: open\n---\n\n- [ ] change " + QByteArray::number(round) + "\n");
    }
};

// The task lines our index found, per vault, for the ripgrep row to agree with.
std::map<int, long long>& indexedTaskLines()
{
    static std::map<int, long long> counts;
    return counts;
}

Vault& vault(int shape)
{
    static std::map<int, std::unique_ptr<Vault>> vaults;
    std::unique_ptr<Vault>& made = vaults[shape];
    if (!made)
        made = std::make_unique<Vault>(shapes[shape]);
    return *made;
}

// A line of /proc/self/status or /proc/self/io, as a number.
long long procValue(const char* file, const std::string& key)
{
    std::ifstream in(file);
    std::string name;
    long long value = 0;
    while (in >> name) {
        if (name == key) {
            in >> value;
            return value;
        }
    }
    return 0;
}

void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void setVaultCounters(benchmark::State& state, const Vault& made, int shape)
{
    state.counters["notes"] = shapes[shape].notes;
    state.counters["vaultMB"] = double(made.bytes) / 1e6;
}

void BM_FullIndex(benchmark::State& state)
{
    DocumentRegistry documents;
    const int shape = int(state.range(0));
    Vault& made = vault(shape);
    const QUrl root = QUrl::fromLocalFile(made.folder.path());
    long long peakKb = 0;
    qsizetype indexed = 0;
    for (auto _ : state) {
        resetPeakMemory();
        MarkdownDB db({root}, documents);
        indexed = db.documents().size();
        long long tasks = 0;
        for (const MarkdownDocument& document : db.documents())
            tasks += document.checkboxLines.size();
        indexedTaskLines()[shape] = tasks;
        peakKb = std::max(peakKb, procValue("/proc/self/status", "VmHWM:"));
    }
    setVaultCounters(state, made, shape);
    state.counters["indexed"] = double(indexed);
    state.counters["peakRssMB"] = double(peakKb) / 1024;
}

// indexAll() runs the rescan's walk and parse on the calling thread.
void BM_RescanAfterOneChange(benchmark::State& state)
{
    DocumentRegistry documents;
    const int shape = int(state.range(0));
    Vault& made = vault(shape);
    MarkdownDB db({QUrl::fromLocalFile(made.folder.path())}, documents);
    long long readBytes = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        made.changeNote(++round);
        const long long before = procValue("/proc/self/io", "rchar:");
        state.ResumeTiming();
        db.indexAll();
        state.PauseTiming();
        readBytes = procValue("/proc/self/io", "rchar:") - before;
        state.ResumeTiming();
    }
    setVaultCounters(state, made, shape);
    state.counters["readMB"] = double(readBytes) / 1e6;
}

void BM_UpdateField(benchmark::State& state)
{
    DocumentRegistry documents;
    const int shape = int(state.range(0));
    Vault& made = vault(shape);
    MarkdownDB db({QUrl::fromLocalFile(made.folder.path())}, documents);
    const QUrl note = fileUrl(made.changing);
    int round = 0;
    for (auto _ : state) {
        const MarkdownWriteResult result =
            db.updateField(note, QStringLiteral("status"), FrontMatterValue::fromInt(++round));
        if (!result.isDone()) {
            state.SkipWithError(result.reason.toStdString().c_str());
            return;
        }
    }
    setVaultCounters(state, made, shape);
}

// range(1): a page holds its own snapshot of the index meanwhile (the Tasks
// listing's request does while it runs), so a change cannot be made in place.
void BM_ReindexOneNote(benchmark::State& state)
{
    DocumentRegistry documents;
    const int shape = int(state.range(0));
    const bool snapshotHeld = state.range(1) != 0;
    Vault& made = vault(shape);
    MarkdownDB db({QUrl::fromLocalFile(made.folder.path())}, documents);
    const QUrl note = fileUrl(made.changing);
    QHash<QUrl, MarkdownDocument> snapshot;
    std::chrono::steady_clock::duration longest{};
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        made.changeNote(++round);
        if (snapshotHeld)
            snapshot = db.documents();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const QList<QUrl> refused = db.reindex({note});
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
        state.PauseTiming();
        snapshot = {}; // the page lets go of it, off the timing
        state.ResumeTiming();
        if (!refused.isEmpty()) {
            state.SkipWithError("the note was refused");
            return;
        }
    }
    setVaultCounters(state, made, shape);
    state.counters["longestMs"] = std::chrono::duration<double, std::milli>(longest).count();
}

#ifdef MIREL_HAVE_LIBYAML
void BM_PeerReadAndLibyaml(benchmark::State& state)
{
    const int shape = int(state.range(0));
    Vault& made = vault(shape);
    long long events = 0;
    for (auto _ : state) {
        events = 0;
        QDirIterator files(made.folder.path(), {QStringLiteral("*.md")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = file.readAll();
            const qsizetype close = text.startsWith("---\n") ? text.indexOf("\n---\n", 3) : -1;
            if (close > 0)
                events += LibyamlPeer::events(text.mid(4, close - 3));
        }
    }
    setVaultCounters(state, made, shape);
    state.counters["yamlEvents"] = double(events);
}
BENCHMARK(BM_PeerReadAndLibyaml)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

void BM_PeerRipgrepTaskLines(benchmark::State& state)
{
    const int shape = int(state.range(0));
    Vault& made = vault(shape);
    QTemporaryDir outputs;
    const QString output = outputs.filePath(QStringLiteral("rg.txt"));
    for (auto _ : state) {
        const PeerProcess::Run run = PeerProcess::run(
            {"rg", "-c", "--no-filename", "^[ \\t]*- \\[[ xX]\\] .*\\S", made.folder.path().toStdString()},
            output.toStdString());
        if (!run.exitedCleanly) {
            state.SkipWithError("ripgrep failed (is it installed?)");
            return;
        }
    }
    long long counted = 0;
    QFile counts(output);
    if (counts.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : counts.readAll().split('\n'))
            counted += line.toLongLong();
    }
    setVaultCounters(state, made, shape);
    state.counters["taskLines"] = double(counted);
    const auto ours = indexedTaskLines().find(shape);
    if (ours != indexedTaskLines().end() && ours->second != counted) {
        std::fprintf(stderr, "ripgrep counted %lld task lines, the index %lld\n", counted, ours->second);
        state.SkipWithError("ripgrep and the index count different task lines");
    }
}

BENCHMARK(BM_FullIndex)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RescanAfterOneChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UpdateField)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_ReindexOneNote)->ArgsProduct({{0, 2}, {0, 1}})->Unit(benchmark::kMicrosecond)->Iterations(100);
BENCHMARK(BM_PeerRipgrepTaskLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true); // never the real home's files
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
