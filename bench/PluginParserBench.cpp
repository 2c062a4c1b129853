// Reading plug-in files as the plug-in store's scan does: 200 generated files of
// 1-20 KB, each through the front-matter block and the plug-in parser, and the
// store's whole scan of the same files written to a folder (listing, reading,
// decoding, parsing and sorting). The peer, in the same run when the bench
// build found it, is libyaml parsing the same front-matter blocks to events
// (it builds no definitions, so it is a floor).
#include "BenchSettings.h"
#include "MirelNotesCore/Markdown/FrontMatterParser.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Plugins/PluginParser.h"
#include "MirelNotesCore/Plugins/PluginStore.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#ifdef MIREL_HAVE_LIBYAML
#include "LibyamlPeer.h"
#endif

#include <random>
#include <vector>

namespace {

// The generator, the item counts and the scan's check all use this number, so they change
// together.
constexpr int fileCount = 200;

// Returns one random layout node as YAML, each line indented by `indent` spaces and ended by a
// newline. Picks 4 and 5 build a vstack that calls this again; past depth 3 only the four leaf
// kinds can be drawn, which ends the recursion. With the first call at depth 1, stacks occur at
// depths 1 to 3 and leaves no deeper than 4. An extra draw from `random` changes every file
// generated after it.
QString node(std::mt19937& random, int indent, int depth)
{
    const QString pad(indent, u' ');
    const int pick = std::uniform_int_distribution<int>(0, depth > 3 ? 3 : 5)(random);
    switch (pick) {
    case 0:
        // The quotes are needed: a bare value starting with a brace would be read as a YAML flow
        // mapping.
        return pad + QStringLiteral("component: text\n") + pad + QStringLiteral("value: '{{title}} and more text'\n") + pad +
               QStringLiteral("style: muted\n");
    case 1:
        return pad + QStringLiteral("component: button\n") + pad + QStringLiteral("label: Go\n") + pad +
               QStringLiteral("action: run\n");
    case 2:
        return pad + QStringLiteral("component: table\n") + pad + QStringLiteral("columns:\n") + pad +
               QStringLiteral("  - title\n") + pad + QStringLiteral("  - field: due\n") + pad +
               QStringLiteral("    width: 120\n");
    case 3:
        return pad + QStringLiteral("component: stat\n") + pad + QStringLiteral("label: total\n") + pad +
               QStringLiteral("value: '{{count}}'\n");
    default: {
        QString text = pad + QStringLiteral("component: vstack\n") + pad + QStringLiteral("children:\n");
        const int children = std::uniform_int_distribution<int>(2, 6)(random);
        for (int i = 0; i < children; ++i) {
            QString child = node(random, indent + 4, depth + 1);
            // Turns the child into a list entry without moving its keys. For indent 4 the child is
            // padded by 8; the spaces at columns 6 and 7 become the dash and a blank, so the first
            // key stays at column 8, level with the child's other lines.
            child.replace(indent + 2, 2, QStringLiteral("- "));
            text += child;
        }
        return text;
    }
    }
}

QString pluginFile(std::mt19937& random, int index)
{
    // The size is a lower bound: the loop below stops after the child that reaches it, so a file
    // can run past 20,000 characters. The header is far shorter than 1,000, so at least one child
    // is added and the list is never empty.
    const int targetSize = std::uniform_int_distribution<int>(1000, 20000)(random);
    QString text = QStringLiteral("---\nplugin: generated-%1\nname: Generated %1\nversion: 1.%1\n"
                                  "schema:\n  type: task\n  sort: priority desc, title\n  fields:\n"
                                  "    - name: status\n      type: select\n      options: [open, done]\n"
                                  "actions:\n  - name: run\n    type: update_field\n    field: status\n"
                                  "layout:\n  component: vstack\n  children:\n")
                       .arg(index);
    while (text.size() < targetSize) {
        QString child = node(random, 4, 1);
        // Same step as in node(), for entries whose dash stands at column 2 and whose keys stand
        // at column 4.
        child.replace(2, 2, QStringLiteral("- "));
        text += child;
    }
    return text + QStringLiteral("---\n# Generated\n");
}

struct Files {
    QStringList texts;
    // The front matter of the text at the same index, in UTF-8, cut where the parser says the
    // block ends.
    std::vector<QByteArray> blocks;
};

const Files& files()
{
    // Built once, on first use, from a fixed seed, so all cases in a run work on the same texts.
    static const Files built = [] {
        Files result;
        std::mt19937 random(11);
        for (int i = 0; i < fileCount; ++i) {
            const QString text = pluginFile(random, i);
            result.texts << text;
            // The end is dereferenced without a test; this relies on pluginFile() closing each
            // block with a second fence.
            result.blocks.push_back(text.left(*FrontMatterParser::blockEnd(text)).toUtf8());
        }
        return result;
    }();
    return built;
}

// Counts whole files, body included, so the byte rates of all cases share one base. It is called
// after the timed loops, which keeps the conversion out of the times.
qint64 totalBytes()
{
    qint64 bytes = 0;
    for (const QString& text : files().texts)
        bytes += text.toUtf8().size();
    return bytes;
}

void BM_PluginParserFolder(benchmark::State& state)
{
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/vault/plugins/p.md"));
    for (auto _ : state) {
        // One iteration is the whole set: the time shown is for 200 files, the item rate for
        // single files.
        for (const QString& text : files().texts)
            benchmark::DoNotOptimize(PluginParser::parse(text, url));
    }
    state.SetBytesProcessed(state.iterations() * totalBytes());
    state.SetItemsProcessed(state.iterations() * fileCount);
}
BENCHMARK(BM_PluginParserFolder)->Unit(benchmark::kMillisecond);

void BM_PluginStoreScan(benchmark::State& state)
{
    QStandardPaths::setTestModeEnabled(true); // the store's defaults stay out of the real home
    QTemporaryDir folder;
    // The files must exist before the store is made, since its plug-ins are checked straight after
    // construction.
    for (qsizetype i = 0; i < files().texts.size(); ++i) {
        QFile file(folder.filePath(QStringLiteral("plugin-%1.md").arg(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write(files().texts[i].toUtf8()) < 0) {
            state.SkipWithError("the plug-in files cannot be written");
            return;
        }
    }
    PluginStore store(QUrl::fromLocalFile(folder.path()), UserDefaults::standard(benchSettings()));
    // Expects 205 entries, five more than the files written; any other count stops the case before
    // timing.
    if (store.plugins().size() != size_t(fileCount) + 5) {
        state.SkipWithError("the scan did not read every file");
        return;
    }
    for (auto _ : state)
        store.scan();
    state.SetBytesProcessed(state.iterations() * totalBytes());
    state.SetItemsProcessed(state.iterations() * fileCount);
}
BENCHMARK(BM_PluginStoreScan)->Unit(benchmark::kMillisecond);

#ifdef MIREL_HAVE_LIBYAML
void BM_LibyamlSameBlocks(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QByteArray& block : files().blocks)
            benchmark::DoNotOptimize(LibyamlPeer::events(block));
    }
    state.SetBytesProcessed(state.iterations() * totalBytes());
    state.SetItemsProcessed(state.iterations() * fileCount);
}
BENCHMARK(BM_LibyamlSameBlocks)->Unit(benchmark::kMillisecond);
#endif

} // namespace
