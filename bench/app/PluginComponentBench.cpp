// The component renderer over large query results, offscreen:
// - a list node with an item template over 5,000 documents: the page as first
//   shown (one batch of rows), then scrolled to the end (every row built);
// - a table over 10,000 documents: the first paint, then a scroll through
//   every page of rows.
#include "MirelNotes/PluginHost/PluginComponentView.h"
#include "MirelNotes/PluginHost/PluginListView.h"
#include "MirelNotes/PluginHost/PluginTableView.h"

#include "MirelNotesCore/Plugins/ComponentNode.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Builds the documents in memory only: the ids are file URLs under /vault, but nothing is written
// there. Id and title differ from row to row, while the rating cycles through 0 to 4, so index 7
// gives "Note 7" with rating 2.
QList<MarkdownDocument> benchDocuments(int count)
{
    QList<MarkdownDocument> documents;
    documents.reserve(count);
    for (int index = 0; index < count; ++index) {
        MarkdownDocument document;
        document.id = QUrl::fromLocalFile(QStringLiteral("/vault/note-%1.md").arg(index));
        document.title = QStringLiteral("Note %1").arg(index);
        document.frontMatter.insert(QStringLiteral("status"), FrontMatterValue::fromString(QStringLiteral("todo")));
        document.frontMatter.insert(QStringLiteral("rating"), FrontMatterValue::fromInt(index % 5));
        document.frontMatter.insert(QStringLiteral("tags"), FrontMatterValue::fromArray({FrontMatterValue::fromString(QStringLiteral("a")),
                                                                                          FrontMatterValue::fromString(QStringLiteral("b"))}));
        documents.append(document);
    }
    return documents;
}

// Each benchmark calls this before its timed loop, so making the documents is not part of the
// figures. The action handler does nothing, but it is set, so the renderer has a callable one.
RenderInputs benchInputs(int count)
{
    RenderInputs inputs;
    inputs.documents = benchDocuments(count);
    inputs.theme = Theme::light;
    inputs.onAction = [](const QString&, const std::optional<MarkdownDocument>&) {};
    return inputs;
}

ComponentNode benchListNode()
{
    using namespace Component;
    ListConfig config;
    // The braces are literal text here, with no arg() call to fill them: the renderer gets them as
    // they stand, once for the whole list.
    config.item = NodeBox(HStack{{Text{QStringLiteral("{{title}}"), std::nullopt}, Spacer{},
                                  Badge{QStringLiteral("{{rating}}"), SemanticToken::success}, BadgeRow{QStringLiteral("tags")}}});
    return List{config};
}

void drainEvents()
{
    // Whatever the handlers of these posted events post in turn is left to the second call.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The page is made and destroyed inside the loop, so a row counts building, showing, the first
// events and tearing down.
void BM_ListFirstShown(benchmark::State& state)
{
    const RenderInputs inputs = benchInputs(5000);
    const ComponentNode node = benchListNode();
    for (auto _ : state) {
        QScrollArea page;
        page.setWidgetResizable(true);
        // The scroll area takes ownership of the view, which goes with it at the end of the
        // iteration.
        page.setWidget(new PluginComponentView(node, inputs));
        page.resize(800, 600);
        page.show();
        drainEvents();
        benchmark::DoNotOptimize(page.widget()->height());
    }
}
BENCHMARK(BM_ListFirstShown)->Unit(benchmark::kMillisecond);

void BM_ListScrolledToTheEnd(benchmark::State& state)
{
    const RenderInputs inputs = benchInputs(5000);
    const ComponentNode node = benchListNode();
    for (auto _ : state) {
        QScrollArea page;
        page.setWidgetResizable(true);
        page.setWidget(new PluginComponentView(node, inputs));
        page.resize(800, 600);
        page.show();
        drainEvents();
        auto* list = page.widget()->findChild<PluginListView*>();
        // The maximum is read afresh on each pass, since the page grows as rows are added. The
        // loop ends only once all 5,000 rows are built, so it relies on jumps to the end followed
        // by a drain to keep building more.
        while (list->builtRows() < inputs.documents.size()) {
            page.verticalScrollBar()->setValue(page.verticalScrollBar()->maximum());
            drainEvents();
        }
        benchmark::DoNotOptimize(list->builtRows());
    }
}
BENCHMARK(BM_ListScrolledToTheEnd)->Unit(benchmark::kMillisecond)->Iterations(1);

TableConfig benchTableConfig()
{
    return {{{QStringLiteral("title"), std::nullopt, TableConfig::TableColumnWidth::flex(), std::nullopt},
             {QStringLiteral("status"), std::nullopt, TableConfig::TableColumnWidth::fixed(120), std::nullopt},
             {QStringLiteral("rating"), std::nullopt, TableConfig::TableColumnWidth::fixed(80), std::nullopt},
             {QStringLiteral("tags"), std::nullopt, TableConfig::TableColumnWidth::flex(), std::nullopt}},
            QStringLiteral("open")};
}

void BM_TableFirstPaint(benchmark::State& state)
{
    const RenderInputs inputs = benchInputs(10000);
    for (auto _ : state) {
        PluginTableView table(benchTableConfig(), inputs);
        table.resize(800, 600);
        // grab() renders the table at once without it being shown, so no event loop is needed, and
        // the table's construction is counted too.
        benchmark::DoNotOptimize(table.grab().size());
    }
}
BENCHMARK(BM_TableFirstPaint)->Unit(benchmark::kMillisecond);

// One table, shown and settled before the loop, serves the whole run: only scrolling and painting
// are timed.
void BM_TableFullScroll(benchmark::State& state)
{
    const RenderInputs inputs = benchInputs(10000);
    PluginTableView table(benchTableConfig(), inputs);
    table.resize(800, 600);
    table.show();
    drainEvents();
    QScrollBar* bar = table.verticalScrollBar();
    for (auto _ : state) {
        // With a maximum of 1000 and a page step of 300 the stops are 0, 300, 600 and 900. The
        // step must be above zero for the loop to end.
        for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
            bar->setValue(value);
            // repaint() paints before it returns; update() would only queue a paint, and no events
            // run in this loop.
            table.viewport()->repaint();
        }
        bar->setValue(0);
    }
}
BENCHMARK(BM_TableFullScroll)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
