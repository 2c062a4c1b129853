// The block stylers inside the renderer's passes, on a target without a view:
// - a keystroke in a note of 50 code blocks, restyled incrementally, and the
//   whole pass of that note with the code-token cache warm and cold;
// - the hanging-indent step over a 6,000-line note, whole and limited to about
//   a viewport;
// - a keystroke inside a 200-line code block in notes of growing size: the
//   cost should follow the block, not the note.
#include "HeadlessTarget.h"

#include "MirelNotes/Renderer/CodeBlockCache.h"
#include "MirelNotes/Renderer/HangingIndents.h"
#include "MirelNotes/Renderer/RenderPalette.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "BenchPreferences.h"
#include "../BenchSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardPaths>

namespace {

AppPreferences& benchPrefs()
{
    static BenchPreferences prefs(QStringLiteral("BlockStylersBench"));
    return prefs;
}

QString codeBlock(int n, int lines)
{
    QString block = QStringLiteral("```swift\n");
    for (int line = 0; line < lines; ++line)
        block += QStringLiteral("let value%1_%2 = compute(%2) // note\n").arg(n).arg(line);
    return block + QStringLiteral("```\n\n");
}

QString prose(int n)
{
    return QStringLiteral("## Section %1\n\nSome **bold** text and a [link](https://example.org/%1).\n\n"
                          "- an item\n  - nested\n\n\tindented paragraph\n\n> a quote\n\n")
        .arg(n);
}

QString fiftyCodeBlocks()
{
    QString text;
    for (int n = 0; n < 50; ++n)
        text += prose(n) + codeBlock(n, 10);
    return text;
}

// A keystroke inside a different block each time; all others come from the cache.
void BM_KeystrokeFiftyCodeBlocks(benchmark::State& state)
{
    HeadlessTarget target;
    target.content = fiftyCodeBlocks();
    WYSIWYGRenderer renderer(benchPrefs());
    renderer.render(target);
    int block = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const qsizetype line = target.content.indexOf(QStringLiteral("let value%1_").arg(block++ % 50));
        state.ResumeTiming();
        target.type(line + 4);
        renderer.render(target);
    }
    state.counters["cacheSize"] = double(renderer.codeBlockCache().size());
}
BENCHMARK(BM_KeystrokeFiftyCodeBlocks)->Unit(benchmark::kMillisecond);

// A whole pass of the same note (a setting changed): with every block's tokens
// cached, and with a new renderer whose cache is empty.
void BM_WholePassFiftyCodeBlocks(benchmark::State& state)
{
    const bool warm = state.range(0) != 0;
    const QString text = fiftyCodeBlocks();
    auto renderer = std::make_unique<WYSIWYGRenderer>(benchPrefs());
    HeadlessTarget first;
    first.content = text;
    renderer->render(first);
    std::unique_ptr<HeadlessTarget> target;
    for (auto _ : state) {
        state.PauseTiming();
        target = std::make_unique<HeadlessTarget>(); // the last one is freed outside the timing
        target->content = text;
        if (!warm)
            renderer = std::make_unique<WYSIWYGRenderer>(benchPrefs());
        state.ResumeTiming();
        renderer->render(*target);
    }
    state.SetLabel(warm ? "warm cache" : "cold cache");
}
BENCHMARK(BM_WholePassFiftyCodeBlocks)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The indent step alone over a 6,000-line note already styled by a pass.
void BM_HangingIndents6000Lines(benchmark::State& state)
{
    HeadlessTarget target;
    for (int n = 0; target.content.count(u'\n') < 6000; ++n)
        target.content += prose(n);
    WYSIWYGRenderer renderer(benchPrefs());
    renderer.render(target);
    const RenderPalette palette(benchPrefs(), std::nullopt);
    const QString& text = target.content;
    const RenderPass pass{target.styles, text, text.size(), 0, {0, 1}, RenderTier::codeColourOff, 1.0, 900, palette};
    const bool viewport = state.range(0) != 0;
    const TextRange visible{text.size() / 2, text.size() / 2 + 3 * 2400};
    for (auto _ : state) {
        if (viewport)
            HangingIndents::applyHangingIndents(pass, visible);
        else
            HangingIndents::applyHangingIndents(pass);
    }
    state.SetLabel(viewport ? "viewport" : "whole note");
}
BENCHMARK(BM_HangingIndents6000Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A keystroke inside a 200-line code block after range(0) sections of prose
// (at most 400: longer notes pass 6,000 lines and lose the code colouring).
void BM_KeystrokeIn200LineBlock(benchmark::State& state)
{
    HeadlessTarget target;
    for (int n = 0; n < state.range(0); ++n)
        target.content += prose(n);
    const qsizetype blockStart = target.content.size();
    target.content += codeBlock(0, 200) + prose(0);
    WYSIWYGRenderer renderer(benchPrefs());
    renderer.render(target);
    qsizetype at = blockStart + 9 + 100 * 40;
    for (auto _ : state) {
        target.type(at++);
        renderer.render(target);
    }
    state.counters["noteKB"] = double(target.content.size()) / 512;
}
BENCHMARK(BM_KeystrokeIn200LineBlock)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

} // namespace
