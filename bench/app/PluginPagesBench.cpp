// The plug-in pages over a large vault, as the user opens them: the default
// view (a plug-in without a layout) grouped by a field and as a list, a list
// layout, a table layout, Tasks, Recent Notes, the card board and the board
// files, each over 10,000 and 40,000 generated notes, beside 1,000 card notes
// and a board file of 1,000 cards, indexed by the real shade controller
// (offscreen).
//
// A row is the wall time from making the page's tab content to its first
// painted frame (900 x 700) with rows in it, with the longest stall of the
// event loop until then (making and showing the page counts as one) and
// after it until the page is done (longest_stall_ms): two seconds at least,
// and on until no rescan of the index and no job on the global pool (where
// the Tasks page derives its whole list) has run for a quiet spell. The
// longest stall after the first frame alone is stall_after_rows_ms, done_ms
// the time from making the page to the end of that work, rescans how many
// rescans ran, and page_mb the growth of the process's resident memory from
// before the page to when it is done. The index's own rows give the growth
// over building it, of the resident memory (index_mb) and of the allocator's
// bytes in use (index_heap_mb), beside the vault's bytes on disk (vault_mb).
//
// Beside them, scrolling a note of 1 MB of Markdown from top to bottom a
// page at a time, in the editor and in a bare QTextEdit given the same text
// in the editor's body font, both with viewports of the same size: the
// editor's headings, spacing and line heights make more pages of the same
// text, so each row also gives its pages and the time per page, the figure
// to compare.
#include "BackgroundWork.h"
#include "CpuClock.h"
#include "EventLoopStall.h"
#include "ProcessMemory.h"
#include "TaskNotesVault.h"

#include "MirelNotes/Editor/EditorPaneOptions.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/PluginHost/PluginHostView.h"
#include "MirelNotes/Platform/DesktopServices.h"
#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "MirelNotes/PluginHost/LazyPluginWebProfile.h"
#include "MirelNotes/Shell/AppPageContext.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/TextViewServices.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Plugins/BuiltinPlugins.h"
#include "MirelNotesCore/Plugins/PluginParser.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "../BenchSettings.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QUuid>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using ProcessMemory::heapInUseMb;
using ProcessMemory::residentMb;
using TaskNotesVault::megabytes;
using TaskNotesVault::writeNotes;

constexpr int stallWindowMs = 2000;

// A card of the card board, in one of four statuses.
QByteArray cardNote(int number)
{
    static const char* const statuses[] = {"backlog", "todo", "doing", "done"};
    return "---\ntype: kanban-card\nstatus: " + QByteArray(statuses[number % 4]) + "\npriority: "
           + QByteArray::number(number % 5) + "\ntags: [a, b]\n---\n\n# Card " + QByteArray::number(number)
           + "\n\nThe body of card " + QByteArray::number(number) + ".\n";
}

// A board file of 1,000 cards in four columns.
QByteArray boardFile()
{
    QByteArray text = "---\n\nkanban-plugin: board\n\n---\n\n";
    for (int column = 0; column < 4; ++column) {
        text += "## Column " + QByteArray::number(column) + "\n\n";
        for (int card = 0; card < 250; ++card)
            text += "- [ ] Card " + QByteArray::number(card) + " of column " + QByteArray::number(column) + "\n";
        text += "\n";
    }
    return text;
}

// Writes the cards and the board file the board pages show; returns the bytes written.
qint64 writeBoards(const QTemporaryDir& folder)
{
    QDir().mkpath(folder.filePath(QStringLiteral("cards")));
    qint64 bytes = 0;
    for (int number = 0; number < 1'000; ++number) {
        QFile file(folder.filePath(QStringLiteral("cards/card%1.md").arg(number)));
        if (file.open(QIODevice::WriteOnly))
            bytes += file.write(cardNote(number));
    }
    QFile board(folder.filePath(QStringLiteral("board.md")));
    if (board.open(QIODevice::WriteOnly))
        bytes += board.write(boardFile());
    return bytes;
}

// The index alone: the process's growth over building it, beside the vault's
// bytes on disk. Run it first in its own process (--benchmark_filter): pages
// shown before leave freed memory the index would reuse.
void BM_IndexMemory(benchmark::State& state)
{
    DocumentRegistry documents;
    QTemporaryDir folder;
    const qint64 bytes = writeNotes(folder, int(state.range(0)));
    double grown = 0;
    double held = 0;
    for (auto _ : state) {
        const double before = residentMb();
        const double heapBefore = heapInUseMb();
        MarkdownDB db({QUrl::fromLocalFile(folder.path())}, documents);
        grown = residentMb() - before;
        held = heapInUseMb() - heapBefore;
        benchmark::DoNotOptimize(db.documents().size());
    }
    state.counters["index_mb"] = grown;
    state.counters["index_heap_mb"] = held;
    state.counters["vault_mb"] = megabytes(bytes);
}
BENCHMARK(BM_IndexMemory)->Arg(10'000)->Arg(40'000)->Iterations(1)->Unit(benchmark::kMillisecond);

struct PagesVault {
    QTemporaryDir folder;
    qint64 bytes = 0;
    AppState appState;
    ImageLoader imageLoader;
    DesktopServices desktop;
    LazyPluginWebProfile webProfile;
    std::unique_ptr<AppPreferences> prefs;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<ShadeWindowController> shade;
    std::unique_ptr<BackgroundWork> work;

    explicit PagesVault(int notes)
        : bytes(writeNotes(folder, notes) + writeBoards(folder))
    {
        prefs = std::make_unique<AppPreferences>(benchSettings(),
                                                 QStringLiteral("bench.pages.") + QUuid::createUuid().toString(QUuid::Id128));
        prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), folder.path(), std::nullopt, false, true)});
        ShadeOptions options;
        options.session = PlatformSession::Kind::none;
        services = std::make_unique<AppServices>(benchSettings(), appState, *prefs);
        shade = std::make_unique<ShadeWindowController>(*services, AppPageContext::make(*services, appState, imageLoader, *prefs, webProfile),
                                                        appState, imageLoader, *prefs, desktop, ShadeHooks(), ShadeViewFactories(),
                                                        options);
        MarkdownDB& db = services->markdownDB();
        work = std::make_unique<BackgroundWork>(db);
        while (db.isIndexing())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // One vault per size, kept until released.
    static PagesVault& of(int notes)
    {
        std::unique_ptr<PagesVault>& vault = made()[notes];
        if (!vault)
            vault = std::make_unique<PagesVault>(notes);
        return *vault;
    }

    // Before the application object goes: the controllers need it to end.
    static void releaseAll() { made().clear(); }

private:
    static std::map<int, std::unique_ptr<PagesVault>>& made()
    {
        static std::map<int, std::unique_ptr<PagesVault>> vaults;
        return vaults;
    }
};

enum Page { groupedDefault, listDefault, listLayout, tableLayout, tasks, recent, cardBoard, boardFiles, pageCount };

const char* pageName(int page)
{
    static const char* const names[] = {"default view, grouped", "default view, list", "list layout", "table layout",
                                        "Tasks", "Recent Notes", "card board", "board files"};
    return names[page];
}

PluginDefinition userPlugin(const char* schemaAndLayout)
{
    const QString text = QStringLiteral("---\nplugin: bench.page\nname: Bench Page\nicon: star\n") + QString::fromUtf8(schemaAndLayout)
                         + QStringLiteral("---\n");
    return PluginParser::parse(text, QUrl::fromLocalFile(QStringLiteral("/bench/page.md"))).value_or(PluginDefinition{});
}

PluginDefinition pagePlugin(int page)
{
    switch (Page(page)) {
    case groupedDefault:
        return userPlugin("schema:\n  type: task\n  group_by: status\n");
    case listDefault:
        return userPlugin("schema:\n  type: task\n");
    case listLayout:
        return userPlugin("schema:\n  type: task\nlayout:\n  component: list\n  show_source: true\n");
    case tableLayout:
        return userPlugin("schema:\n  type: task\nlayout:\n  component: table\n  columns:\n    - title\n"
                          "    - field: status\n      width: 120\n");
    case tasks:
        return BuiltinPlugins::tasks();
    case recent:
        return BuiltinPlugins::recent();
    case cardBoard:
        return BuiltinPlugins::kanban();
    case boardFiles:
        return BuiltinPlugins::boardFile();
    case pageCount:
        break;
    }
    return {};
}

// A page that lists its rows in an item view shows some (a page that lists
// them off the GUI thread shows them when they arrive); any other page shows
// what it shows once it is made.
bool showsRows(const QWidget& page)
{
    const QList<QAbstractItemView*> views = page.findChildren<QAbstractItemView*>();
    return views.isEmpty() || std::any_of(views.cbegin(), views.cend(), [](const QAbstractItemView* view) {
               return view->isVisible() && view->model() && view->model()->rowCount() > 0;
           });
}

void BM_OpenPage(benchmark::State& state)
{
    PagesVault& vault = PagesVault::of(int(state.range(1)));
    const int page = int(state.range(0));
    double stall = 0;
    double grown = 0;
    double stallAfterRows = 0;
    double doneMs = 0;
    BackgroundWork& work = *vault.work;
    for (auto _ : state) {
        const double before = residentMb();
        QElapsedTimer clock;
        clock.start();
        work.start();
        auto view = std::make_unique<PluginHostView>(pagePlugin(page), AppPageContext::make(*vault.services, vault.appState, vault.imageLoader, *vault.prefs, vault.webProfile));
        view->resize(900, 700);
        view->show();
        stall = std::max(stall, double(clock.nsecsElapsed()) / 1e6);
        while (!view->page() || !showsRows(*view->page())) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            stall = std::max(stall, double(turn.nsecsElapsed()) / 1e6);
        }
        const QImage frame = view->grab().toImage();
        const double firstRowsMs = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(firstRowsMs / 1e3);
        benchmark::DoNotOptimize(frame.constBits());
        stallAfterRows = EventLoopStall::longestMsUntil(stallWindowMs, [&work] { return work.isDone(); });
        stall = std::max(stall, stallAfterRows);
        grown = residentMb() - before;
        doneMs = std::max(firstRowsMs, double(work.lastBusyMs()));
    }
    state.counters["longest_stall_ms"] = stall;
    state.counters["stall_after_rows_ms"] = stallAfterRows;
    state.counters["done_ms"] = doneMs;
    state.counters["rescans"] = work.rescans();
    state.counters["page_mb"] = grown;
    state.counters["vault_mb"] = megabytes(vault.bytes);
    state.SetLabel(pageName(page));
}
BENCHMARK(BM_OpenPage)
    ->ArgsProduct({benchmark::CreateDenseRange(0, pageCount - 1, 1), {10'000, 40'000}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// About 1 MB of paragraphs, headings, lists and emphasis.
QString megabyteNote()
{
    QString text;
    for (int section = 0; text.size() < (1 << 20); ++section) {
        text += QStringLiteral("## Section %1\n\n").arg(section);
        text += QStringLiteral("Some *emphasis*, **strong** words and `code` in a paragraph that wraps across "
                               "the view's width more than once when the window is of an ordinary size.\n\n");
        text += QStringLiteral("- an item\n- another item with [a link](elsewhere.md)\n\n");
    }
    return text;
}

// The font the editor sets its text in, so that the bare peer draws the
// same glyphs at the same size and a page of either holds as much text as
// the look allows.
QFont editorBodyFont(AppState& appState, const TextViewServices& textViews)
{
    const MarkdownEditorView editor(appState, textViews, QStringLiteral("text"), EditorOptions{});
    return editor.textView()->document()->defaultFont();
}

// Counts the paint events a widget receives: both widgets must paint each
// page as often for their times per page to compare.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget)
    {
        widget.installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

struct Scrolled {
    double seconds = 0;
    double cpuSeconds = 0; // the process's, its painting threads too
    int pages = 0;
    int viewportPaints = 0;
    int scrollBarPaints = 0;
};

// Steps the scroll bar a page at a time from top to bottom, painting each page.
Scrolled scrollThrough(QAbstractScrollArea& view)
{
    QScrollBar& bar = *view.verticalScrollBar();
    const PaintCounter viewportPaints(*view.viewport());
    const PaintCounter scrollBarPaints(bar);
    QElapsedTimer clock;
    clock.start();
    ProcessClock cpu;
    cpu.start();
    bar.setValue(0);
    Scrolled scrolled;
    while (true) {
        QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        view.viewport()->render(&image);
        QCoreApplication::processEvents();
        ++scrolled.pages;
        if (bar.value() >= bar.maximum())
            break;
        bar.setValue(bar.value() + bar.pageStep());
    }
    scrolled.seconds = double(clock.nsecsElapsed()) / 1e9;
    scrolled.cpuSeconds = double(cpu.nsecsElapsed()) / 1e9;
    scrolled.viewportPaints = viewportPaints.count;
    scrolled.scrollBarPaints = scrollBarPaints.count;
    return scrolled;
}

void BM_ScrollMegabyteNote(benchmark::State& state)
{
    static AppPreferences prefs(benchSettings(), QStringLiteral("PluginPagesBench"));
    AppState appState;
    ImageLoader imageLoader;
    const TextViewServices textViews{prefs, imageLoader};
    const QString text = megabyteNote();
    const bool editor = state.range(0) == 0;
    for (auto _ : state) {
        std::unique_ptr<QWidget> owner;
        QAbstractScrollArea* view = nullptr;
        if (editor) {
            // The shade's editor at the default settings: its margin holds the gutter.
            auto made = std::make_unique<MarkdownEditorView>(appState, textViews, text,
                                                             EditorPaneOptions::make(prefs, {}, 0));
            view = made->textView();
            owner = std::move(made);
        } else {
            auto made = std::make_unique<QTextEdit>();
            made->document()->setDefaultFont(editorBodyFont(appState, textViews));
            made->setPlainText(text);
            view = made.get();
            owner = std::move(made);
        }
        owner->resize(900, 700);
        owner->show();
        EventLoopStall::longestMs(stallWindowMs); // the work left after opening is not scrolling's
        const Scrolled scrolled = scrollThrough(*view);
        state.SetIterationTime(scrolled.seconds);
        state.counters["pages"] = scrolled.pages;
        state.counters["ms_per_page"] = scrolled.seconds * 1000 / scrolled.pages;
        state.counters["cpu_ms_per_page"] = scrolled.cpuSeconds * 1000 / scrolled.pages;
        state.counters["viewport_paints_per_page"] = double(scrolled.viewportPaints) / scrolled.pages;
        state.counters["scroll_bar_paints_per_page"] = double(scrolled.scrollBarPaints) / scrolled.pages;
        state.counters["viewport_h"] = view->viewport()->height();
        state.counters["font_px"] = QFontInfo(qobject_cast<QTextEdit*>(view)->document()->defaultFont()).pixelSize();
    }
    state.SetLabel(editor ? "editor" : "bare QTextEdit");
}
BENCHMARK(BM_ScrollMegabyteNote)->DenseRange(0, 1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true); // never the real home's settings
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PagesVault::releaseAll();
    benchmark::Shutdown();
    return 0;
}
