// A 1 KB template with ten placeholders and one nested loop, rendered for
// 1,000 contexts. Peer in the same run: kainjow's Mustache renderer on the
// same template written in Mustache, compiled once as that library is used.
#include "MirelNotesCore/Database/TemplateEngine.h"

#ifdef MIREL_HAVE_MUSTACHE
#include <kainjow/mustache.hpp>
#endif

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Two engines render equivalent templates over the same data, the second only when
// MIREL_HAVE_MUSTACHE is defined. The contexts are built once as front matter; the peer converts
// them to its own data type before its loop, so the conversion is not timed. Each iteration
// renders every context and reports that count as items, which makes the two items-per-second
// figures directly comparable.
constexpr int contextCount = 1000;
constexpr int itemCount = 5;

// Filler that brings the template to about 1 KB around the placeholders.
QString filler()
{
    return QStringLiteral("This paragraph stands for the prose a plug-in page wraps around its values, "
                          "long enough to make the scanning between placeholders count.\n");
}

// The same template in both languages: {{#each items}} here, {{#items}} there.
QString templateText(bool mustache)
{
    // Eight placeholders stand outside the loop and two inside it. Only the loop's opening and
    // closing tags depend on the flag, so both engines scan the same prose.
    QString text = QStringLiteral("# {{title}}\n") + filler() + QStringLiteral("Author: {{author}}, status {{status}}, ")
                 + QStringLiteral("priority {{priority}}.\n") + filler() + QStringLiteral("Due {{due}} in {{project}} ")
                 + QStringLiteral("for {{owner}}.\n") + filler() + QStringLiteral("{{summary}}\n")
                 + (mustache ? QStringLiteral("{{#items}}") : QStringLiteral("{{#each items}}"))
                 + QStringLiteral("- {{name}}: {{state}}\n") + (mustache ? QStringLiteral("{{/items}}") : QStringLiteral("{{/each}}"))
                 + filler() + filler() + filler();
    return text;
}

const std::vector<FrontMatter>& contexts()
{
    // A function-local static is built on the first call and kept, so later calls return the same
    // list.
    static const std::vector<FrontMatter> all = [] {
        std::vector<FrontMatter> made;
        for (int i = 0; i < contextCount; ++i) {
            FrontMatter context;
            // Each value is its key and the context's number, such as "title 0" or "owner 999", so
            // the output differs between contexts.
            for (const char* key : {"title", "author", "status", "priority", "due", "project", "owner", "summary"})
                context.insert(QString::fromLatin1(key), FrontMatterValue::fromString(QStringLiteral("%1 %2").arg(QLatin1String(key)).arg(i)));
            FrontMatterValue::Array items;
            for (int k = 0; k < itemCount; ++k) {
                FrontMatter item;
                item.insert(QStringLiteral("name"), FrontMatterValue::fromString(QStringLiteral("Item %1").arg(k)));
                // Items 0, 2 and 4 are done; 1 and 3 are open.
                item.insert(QStringLiteral("state"), FrontMatterValue::fromString(k % 2 ? QStringLiteral("open") : QStringLiteral("done")));
                items.append(FrontMatterValue::fromDict(item));
            }
            context.insert(QStringLiteral("items"), FrontMatterValue::fromArray(items));
            made.push_back(context);
        }
        return made;
    }();
    return all;
}

void BM_RenderTemplate(benchmark::State& state)
{
    const QString text = templateText(false);
    // Summing the output sizes gives every render a used result, so none can be optimised away.
    qsizetype produced = 0;
    for (auto _ : state) {
        for (const FrontMatter& context : contexts())
            produced += TemplateEngine::render(text, context).size();
    }
    benchmark::DoNotOptimize(produced);
    // Counts contexts, not passes: 10 iterations report 10,000 items.
    state.SetItemsProcessed(state.iterations() * contextCount);
    // Measured in UTF-8 bytes, since QString's own size counts UTF-16 units.
    state.counters["template_bytes"] = double(text.toUtf8().size());
}
BENCHMARK(BM_RenderTemplate)->Unit(benchmark::kMillisecond);

#ifdef MIREL_HAVE_MUSTACHE
using kainjow::mustache::data;

std::vector<data> mustacheContexts()
{
    std::vector<data> made;
    for (const FrontMatter& context : contexts()) {
        data object;
        for (const FrontMatter::Entry& entry : context) {
            // Skips the items array, which is converted separately below and set under the same
            // key.
            if (entry.value.kind() == FrontMatterValue::Kind::string)
                object.set(entry.key.toStdString(), entry.value.asString().toStdString());
        }
        data list{data::type::list};
        // The lookup is dereferenced unchecked, which relies on contexts() giving every context an
        // items entry. The fallback covers only a value that is not an array.
        const FrontMatterValue::Array items = context.value(QStringLiteral("items"))->arrayValue().value_or(FrontMatterValue::Array());
        for (const FrontMatterValue& item : items) {
            data element;
            const FrontMatter entries = item.dictValue().value_or(FrontMatter());
            // No kind check is needed here, because contexts() puts only strings, name and state,
            // into an item.
            for (const FrontMatter::Entry& entry : entries)
                element.set(entry.key.toStdString(), entry.value.asString().toStdString());
            list.push_back(element);
        }
        object.set("items", list);
        made.push_back(object);
    }
    return made;
}

void BM_PeerMustacheRender(benchmark::State& state)
{
    // The template is parsed here, outside the loop, while TemplateEngine::render is handed the
    // raw text on every call.
    kainjow::mustache::mustache view(templateText(true).toStdString());
    const std::vector<data> all = mustacheContexts();
    std::size_t produced = 0;
    for (auto _ : state) {
        for (const data& context : all)
            produced += view.render(context).size();
    }
    benchmark::DoNotOptimize(produced);
    state.SetItemsProcessed(state.iterations() * contextCount);
}
BENCHMARK(BM_PeerMustacheRender)->Unit(benchmark::kMillisecond);
#endif

} // namespace
