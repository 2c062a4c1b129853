// Opening the two board pages over large boards:
// - a board file of 1,000 cards in four columns, each card with a short body;
// - a board file of 10,000 cards in one column;
// - a board file whose only column has a name of 10,000 characters;
// - a board file with one card whose body is 1 MB;
// - a board file of 40,000 cards in four columns, and one of 5,000 columns of
//   two cards each;
// - the card board over 1,000 card notes in four statuses, and over 40,000;
// - the column of 10,000 cards scrolled with the wheel to its end, on the board
//   file and on the card board over 10,000 card notes of one status: the
//   longest turn of the wheel (with the loop run after it), the memory grown
//   and the card views alive at the end.
//
// A row is the wall time from making the page to its first painted frame
// (1,200 x 800), with the longest stall of the event loop in the second after
// that frame (longest_stall_ms), where any work left for later would show
// (the card board's rows also time its first frame with cards and the
// longest hold of the window's thread from the making of the page on),
// and the growth of the process's resident memory from before the page was
// made to the end of that second (memory_growth_mb). A small board is shown
// once before the rows, so that none pays for the fonts and styles a running
// application has loaded already. A board file's row also says whether its
// bytes on disk are the same after opening (file_unchanged).
#include "EventLoopStall.h"

#include "MirelNotes/BuiltinPages/BoardFile/BoardFileCard.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileColumn.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileView.h"
#include "MirelNotes/BuiltinPages/CardBoard/KanbanCard.h"
#include "MirelNotes/BuiltinPages/CardBoard/KanbanColumn.h"
#include "MirelNotes/BuiltinPages/CardBoard/KanbanPluginView.h"
#include "MirelNotes/PluginHost/BuiltinPageFactory.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Renderer/ImageLoader.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "BenchPreferences.h"
#include "../BenchSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace {

constexpr qint64 scrollCapMs = 60'000;

enum BoardShape {
    thousandCards,
    tenThousandInOneColumn,
    longColumnName,
    megabyteBody,
    fortyThousandCards,
    fiveThousandColumns,
    shapeCount
};

const char* shapeName(int shape)
{
    static const char* const names[] = {"board file of 1,000 cards", "board file of 10,000 cards in one column",
                                        "column name of 10,000 characters", "card body of 1 MB",
                                        "board file of 40,000 cards in four columns", "board file of 5,000 columns"};
    return names[shape];
}

QString boardFileName(int shape)
{
    return QStringLiteral("board%1.md").arg(shape);
}

QString boardHeader()
{
    return QStringLiteral("---\n\nkanban-plugin: board\n\n---\n\n");
}

QString boardText(int shape)
{
    QString text = boardHeader();
    switch (BoardShape(shape)) {
    case thousandCards:
        for (int column = 0; column < 4; ++column) {
            text += QStringLiteral("## Column %1\n\n").arg(column);
            for (int card = 0; card < 250; ++card)
                text += QStringLiteral("- [%1] Card %2 of column %3\n    Some **notes** for card %2.\n    - [ ] a step\n")
                            .arg(card % 3 == 0 ? u'x' : u' ')
                            .arg(card)
                            .arg(column);
            text += u'\n';
        }
        break;
    case tenThousandInOneColumn:
        text += QStringLiteral("## Everything\n\n");
        for (int card = 0; card < 10'000; ++card)
            text += QStringLiteral("- [ ] Card %1\n").arg(card);
        break;
    case longColumnName:
        text += QStringLiteral("## ") + QString(10'000, u'n') + QStringLiteral("\n\n- [ ] One\n- [ ] Two\n");
        break;
    case megabyteBody: {
        text += QStringLiteral("## Todo\n\n- [ ] Heavy\n");
        const QString line = QStringLiteral("    A line of the body that goes on for a while, ") + QString(50, u'x') + u'\n';
        while (text.size() < (1 << 20))
            text += line;
        text += QStringLiteral("- [ ] Light\n");
        break;
    }
    case fortyThousandCards:
        for (int column = 0; column < 4; ++column) {
            text += QStringLiteral("## Column %1\n\n").arg(column);
            for (int card = 0; card < 10'000; ++card)
                text += QStringLiteral("- [ ] Card %1 of column %2\n").arg(card).arg(column);
            text += u'\n';
        }
        break;
    case fiveThousandColumns:
        for (int column = 0; column < 5'000; ++column)
            text += QStringLiteral("## Column %1\n\n- [ ] First of %1\n- [x] Second of %1\n\n").arg(column);
        break;
    case shapeCount:
        break;
    }
    return text;
}

QByteArray cardNote(int index)
{
    static const char* const statuses[] = {"backlog", "todo", "doing", "done"};
    return QStringLiteral("---\ntype: kanban-card\nstatus: %1\npriority: %2\ntags: [a, b]\n---\n\n"
                          "# Card %3\n\nThe body of card %3.\n")
        .arg(QString::fromLatin1(statuses[index % 4]))
        .arg(index % 5)
        .arg(index)
        .toUtf8();
}

// The fonts every board's editors draw with, pinned so runs compare.
AppPreferences& benchPrefs()
{
    static BenchPreferences prefs(QStringLiteral("BoardPagesBench"));
    return prefs;
}

// The process's resident memory in MB, from the kernel's own count.
double residentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// Shows a page once, outside the figures: fonts, icons and styles that any
// page of the running application has already loaded.
template <typename MakePage>
void warmUp(MakePage makePage)
{
    std::unique_ptr<QWidget> page = makePage();
    page->resize(1200, 800);
    page->show();
    QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
    page->render(&frame);
    EventLoopStall::longestMs(200);
}

// The vault on disk: the board files and 1,000 card notes, indexed once.
struct BoardVault {
    QTemporaryDir folder;
    DocumentRegistry documents;
    std::unique_ptr<MarkdownDB> db;
    AppState appState;
    ImageLoader imageLoader;
    AppPreferences prefs{benchSettings(), QStringLiteral("bench.boards.") + QUuid::createUuid().toString(QUuid::Id128)};
    NoteStore store{benchSettings(), prefs.defaults(), 0, &prefs, documents};

    BoardVault()
    {
        for (int shape = 0; shape < shapeCount; ++shape)
            write(boardFileName(shape), boardText(shape).toUtf8());
        for (int card = 0; card < 1'000; ++card)
            write(QStringLiteral("cards/card%1.md").arg(card), cardNote(card));
        write(warmUpFileName(), (boardHeader() + QStringLiteral("## Todo\n\n- [ ] One\n    - [ ] a step\n")).toUtf8());
        db = std::make_unique<MarkdownDB>(QList<QUrl>{QUrl::fromLocalFile(folder.path())}, documents, MarkdownDB::FirstIndex::now);
        warmUp([this] {
            return std::make_unique<BoardFileView>(*db, QUrl::fromLocalFile(folder.filePath(warmUpFileName())),
                                                        Theme::light, services());
        });
    }

    PageServices services() { return {store, appState, {benchPrefs(), imageLoader}}; }

    static QString warmUpFileName() { return QStringLiteral("small.md"); }

    void write(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    QByteArray read(const QString& relative) const
    {
        QFile file(folder.filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static BoardVault& shared()
    {
        static BoardVault vault;
        return vault;
    }
};

// Makes the page, paints it once and reports the open time, the stall after
// it and the memory it grew by.
template <typename MakePage>
void measureOpen(benchmark::State& state, MakePage makePage)
{
    double stall = 0;
    double growth = 0;
    for (auto _ : state) {
        const double before = residentMB();
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QWidget> page = makePage();
        page->resize(1200, 800);
        page->show();
        QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
        page->render(&frame);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        stall = std::max(stall, EventLoopStall::longestMs(1000));
        growth = std::max(growth, residentMB() - before);
    }
    state.counters["longest_stall_ms"] = stall;
    state.counters["memory_growth_mb"] = growth;
}

bool showsCards(const KanbanPluginView& page)
{
    return std::any_of(page.columns().begin(), page.columns().end(),
                       [](const KanbanColumn* column) { return !column->cards().isEmpty(); });
}

// As measureOpen for the card board, whose cards may come after its first
// frame: also the time from making the page to its first frame with cards
// (cards_ms), and the longest the window's thread was held from making the
// page on (open_stall_ms: the time to the first frame, a turn of the loop
// while the cards were awaited, or the stall in the second after them).
template <typename MakePage>
void measureCardBoardOpen(benchmark::State& state, MakePage makePage)
{
    double stall = 0;
    double openStall = 0;
    double cardsMs = 0;
    double growth = 0;
    for (auto _ : state) {
        const double before = residentMB();
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<KanbanPluginView> page = makePage();
        page->resize(1200, 800);
        page->show();
        QImage frame(page->size(), QImage::Format_ARGB32_Premultiplied);
        page->render(&frame);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        openStall = std::max(openStall, double(clock.nsecsElapsed()) / 1e6);
        while (!showsCards(*page)) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            openStall = std::max(openStall, double(turn.nsecsElapsed()) / 1e6);
        }
        page->render(&frame);
        cardsMs = double(clock.nsecsElapsed()) / 1e6;
        stall = std::max(stall, EventLoopStall::longestMs(1000));
        openStall = std::max(openStall, stall);
        growth = std::max(growth, residentMB() - before);
    }
    state.counters["longest_stall_ms"] = stall;
    state.counters["open_stall_ms"] = openStall;
    state.counters["cards_ms"] = cardsMs;
    state.counters["memory_growth_mb"] = growth;
}

void BM_OpenBoardFile(benchmark::State& state)
{
    BoardVault& vault = BoardVault::shared();
    const int shape = int(state.range(0));
    const QString name = boardFileName(shape);
    const QByteArray bytes = vault.read(name);
    measureOpen(state, [&] {
        return std::make_unique<BoardFileView>(*vault.db, QUrl::fromLocalFile(vault.folder.filePath(name)),
                                                    Theme::light, vault.services());
    });
    state.counters["file_unchanged"] = vault.read(name) == bytes ? 1 : 0;
    state.SetLabel(shapeName(shape));
}
BENCHMARK(BM_OpenBoardFile)->DenseRange(0, shapeCount - 1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenCardBoard(benchmark::State& state)
{
    BoardVault& vault = BoardVault::shared();
    measureCardBoardOpen(state, [&] {
        return std::make_unique<KanbanPluginView>(*vault.db, std::nullopt, Theme::light,
                                                  BuiltinPageFactory::standardCardBoard(), vault.services());
    });
    state.SetLabel("card board of 1,000 cards");
}
BENCHMARK(BM_OpenCardBoard)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A vault of card notes alone, indexed once.
struct CardVault {
    QTemporaryDir folder;
    DocumentRegistry documents;
    std::unique_ptr<MarkdownDB> db;

    template <typename Note>
    CardVault(int count, Note note)
    {
        for (int card = 0; card < count; ++card) {
            QFile file(folder.filePath(QStringLiteral("card%1.md").arg(card)));
            if (file.open(QIODevice::WriteOnly))
                file.write(note(card));
        }
        db = std::make_unique<MarkdownDB>(QList<QUrl>{QUrl::fromLocalFile(folder.path())}, documents, MarkdownDB::FirstIndex::now);
    }

    // 10,000 card notes, all of one status.
    static CardVault& deep()
    {
        static CardVault vault(10'000, [](int card) {
            return QStringLiteral("---\ntype: kanban-card\nstatus: todo\n---\n\n# Card %1\n").arg(card).toUtf8();
        });
        return vault;
    }

    // 40,000 card notes in four statuses.
    static CardVault& wide()
    {
        static CardVault vault(40'000, cardNote);
        return vault;
    }
};

// The card board over 40,000 card notes, 10,000 of each status.
void BM_OpenFortyThousandCardBoard(benchmark::State& state)
{
    CardVault& vault = CardVault::wide();
    const PageServices services = BoardVault::shared().services();
    measureCardBoardOpen(state, [&] {
        return std::make_unique<KanbanPluginView>(*vault.db, std::nullopt, Theme::light,
                                                  BuiltinPageFactory::standardCardBoard(), services);
    });
    state.SetLabel("card board of 40,000 cards in four statuses");
}
BENCHMARK(BM_OpenFortyThousandCardBoard)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// What a scroll through a long column gave.
struct WheelRun {
    double longestStepMs = 0;
    double seconds = 0;
    int notches = 0;
};

// Turns the wheel over the column's card list, ten notches at a time and the
// loop run between turns, until `atEnd` holds or a minute has gone.
template <typename AtEnd>
WheelRun wheelToEnd(QScrollArea& list, AtEnd atEnd)
{
    WheelRun run;
    QWidget* viewport = list.viewport();
    QElapsedTimer total;
    total.start();
    while (!atEnd() && total.elapsed() < scrollCapMs) {
        QElapsedTimer step;
        step.start();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120 * 10), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QCoreApplication::processEvents();
        run.longestStepMs = std::max(run.longestStepMs, double(step.nsecsElapsed()) / 1e6);
        ++run.notches;
    }
    run.seconds = double(total.nsecsElapsed()) / 1e9;
    return run;
}

void reportScroll(benchmark::State& state, const WheelRun& run, double growth, qsizetype made, qsizetype alive)
{
    state.counters["longest_step_ms"] = run.longestStepMs;
    state.counters["memory_growth_mb"] = growth;
    state.counters["wheel_turns"] = run.notches;
    state.counters["cards_made"] = double(made);
    state.counters["cards_alive"] = double(alive);
}

// The board file's column of 10,000 cards scrolled to its end; reports the
// cards made by then.
void BM_ScrollTenThousandCards(benchmark::State& state)
{
    BoardVault& vault = BoardVault::shared();
    for (auto _ : state) {
        const double before = residentMB();
        BoardFileView page(*vault.db, QUrl::fromLocalFile(vault.folder.filePath(boardFileName(tenThousandInOneColumn))),
                                Theme::light, vault.services());
        page.resize(1200, 800);
        page.show();
        QCoreApplication::processEvents();
        BoardFileColumn* column = page.columns().value(0);
        auto* list = column ? column->findChild<QScrollArea*>() : nullptr;
        if (!list) {
            state.SkipWithError("the board shows no column");
            return;
        }
        const QScrollBar* bar = list->verticalScrollBar();
        const WheelRun run =
            wheelToEnd(*list, [&] { return column->madeCardCount() == 10'000 && bar->value() == bar->maximum(); });
        state.SetIterationTime(run.seconds);
        reportScroll(state, run, residentMB() - before, column->madeCardCount(),
                     column->findChildren<BoardFileCard*>().size());
    }
    state.SetLabel("board file of 10,000 cards in one column, scrolled to its end");
}
BENCHMARK(BM_ScrollTenThousandCards)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The card board's column of 10,000 cards scrolled to its end.
void BM_ScrollTenThousandCardBoard(benchmark::State& state)
{
    CardVault& vault = CardVault::deep();
    for (auto _ : state) {
        const double before = residentMB();
        KanbanPluginView page(*vault.db, std::nullopt, Theme::light, BuiltinPageFactory::standardCardBoard(),
                              BoardVault::shared().services());
        page.resize(1200, 800);
        page.show();
        while (!showsCards(page))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        KanbanColumn* column = nullptr;
        for (KanbanColumn* shown : page.columns())
            column = shown->column() == QStringLiteral("todo") ? shown : column;
        auto* list = column ? column->findChild<QScrollArea*>() : nullptr;
        if (!list) {
            state.SkipWithError("the board shows no column of the status");
            return;
        }
        const QScrollBar* bar = list->verticalScrollBar();
        const WheelRun run =
            wheelToEnd(*list, [&] { return column->cards().size() == 10'000 && bar->value() == bar->maximum(); });
        state.SetIterationTime(run.seconds);
        reportScroll(state, run, residentMB() - before, column->cards().size(), column->findChildren<KanbanCard*>().size());
    }
    state.SetLabel("card board of 10,000 cards of one status, scrolled to its end");
}
BENCHMARK(BM_ScrollTenThousandCardBoard)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QLoggingCategory::setFilterRules(QStringLiteral("dev.kmarlo.mirelnotes.*.info=false"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
