// The bytes the Markdown database's index holds in memory for a vault,
// against the bytes the vault takes on disk: what a thousand more notes add
// (so that the index's fixed cost, its idle threads and its watcher, does not
// count), for pages of varied prose, short notes of repeated prose and short
// notes of varied prose. The index's memory test bounds the same figure with
// room; the figure itself is read here.
#include "BenchApplication.h"

#include "../Tests/Core/Database/VaultIndexWeight.h"

#include <benchmark/benchmark.h>

#include <iterator>

namespace {

void BM_IndexHeldAgainstTheVault(benchmark::State& state)
{
    BenchApplication::ensure("MarkdownDBMemoryBench");
    const VaultIndexWeight::Shape shape = VaultIndexWeight::shapes[state.range(0)];
    VaultIndexWeight::Weight added;
    for (auto _ : state)
        added = VaultIndexWeight::addedByAThousandNotes(shape);
    if (!added.complete || added.onDisk <= 0) {
        state.SkipWithError("the vaults could not be written or indexed whole");
        return;
    }
    state.SetLabel(shape.prose == VaultIndexWeight::Prose::varied ? "varied prose" : "repeated prose");
    state.counters["noteBytes"] = shape.noteBytes;
    state.counters["heldPerNote"] = double(added.held) / VaultIndexWeight::addedNotes;
    state.counters["onDiskPerNote"] = double(added.onDisk) / VaultIndexWeight::addedNotes;
    state.counters["heldOfDisk"] = double(added.held) / double(added.onDisk);
}

} // namespace

BENCHMARK(BM_IndexHeldAgainstTheVault)
    ->ArgName("shape")
    ->DenseRange(0, int(std::size(VaultIndexWeight::shapes)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
