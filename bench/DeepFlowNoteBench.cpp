// A note whose front matter is one value of deeply nested flow brackets
// ("a: " and n "[" and n "]") against an ordinary note of the same kind the
// database indexes: time per byte and the peak memory a parse adds, per byte.
// Reading the bracket note once cost 12.8 s and 510 MB at 2 MB when every
// level copied and rescanned its inside; the goal is at most five times an
// ordinary note's time per byte.
#include "MirelNotesCore/Database/MarkdownDocument.h"

#include <benchmark/benchmark.h>

#include <QUrl>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

QString bracketNote(qsizetype bytes)
{
    const qsizetype depth = (bytes - 16) / 2;
    return QStringLiteral("---\na: ") + QString(depth, u'[') + QString(depth, u']') + QStringLiteral("\n---\n\nBody\n");
}

// About 20 KB: a block of the usual keys and a body of sections and lists.
QString ordinaryNote()
{
    QString text = QStringLiteral("---\ntitle: Meeting notes\ncreated: 2024-03-05\ntags: [work, planning, \"q1, q2\"]\n"
                                  "status: open\npriority: 3\nratio: 0.75\ndone: no\nmeta:\n  owner: ana\n"
                                  "  url: \"https://example.org/x\"\nitems:\n  - name: first\n    size: 3\n  - second\n"
                                  "description: |\n  Two lines\n  of text\n---\n");
    int section = 0;
    while (text.size() < 20000) {
        text += QStringLiteral("\n## Section %1\n\nSome paragraph text with **bold**, a [link](https://example.org) and "
                               "a list:\n\n- [ ] first item\n- [x] second item: with a colon\n\n")
                    .arg(++section);
    }
    return text;
}

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:").
long statusKb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        long value = 0;
        if (key == field && status >> value)
            return value;
        status.ignore(256, '\n');
    }
    return 0;
}

// The peak resident memory one parse adds, measured in a child so that the
// benchmark's own peak does not hide it: the child resets its high-water mark
// to its size now, parses, and reports how far the mark rose.
double addedPeakKb(const QString& text)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = statusKb("VmHWM:");
        benchmark::DoNotOptimize(MarkdownDocument::fromText(QUrl::fromLocalFile(QStringLiteral("/n.md")), text, {}));
        const std::string added = std::to_string(statusKb("VmHWM:") - before);
        [[maybe_unused]] const ssize_t written = write(channel[1], added.data(), added.size());
        _exit(0);
    }
    close(channel[1]);
    char buffer[32] = {};
    const ssize_t read = child > 0 ? ::read(channel[0], buffer, sizeof buffer - 1) : -1;
    close(channel[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return read > 0 ? std::atof(buffer) : -1;
}

void measure(benchmark::State& state, const QString& text)
{
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/n.md"));
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownDocument::fromText(url, text, {}));
    const double bytes = double(text.toUtf8().size());
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
    state.counters["seconds_per_byte"] =
        benchmark::Counter(bytes * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["peak_bytes_per_byte"] = addedPeakKb(text) * 1024.0 / bytes;
}

void BM_OrdinaryNote(benchmark::State& state)
{
    static const QString text = ordinaryNote();
    measure(state, text);
}
BENCHMARK(BM_OrdinaryNote);

// The argument is the note's size in MB.
void BM_BracketNote(benchmark::State& state)
{
    const QString text = bracketNote(state.range(0) * 1024 * 1024);
    measure(state, text);
}
BENCHMARK(BM_BracketNote)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
