// Drawing the sidebar's rows while the user scrolls: one frame is the list
// scrolled by 48 pixels and its viewport painted, over 5,000 note rows with
// previews and relative dates on. The floor is a plain QListView with Qt's
// default delegate over the same names, scrolled and painted the same way.
#include "MirelNotes/Shell/AppState.h"
#include "MirelNotes/Sidebar/SidebarRowList.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPainter>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int rowCount = 5000;
constexpr int frameStep = 48;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "SidebarRowListBench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QLoggingCategory::setFilterRules(QStringLiteral("dev.kmarlo.mirelnotes.*.info=false"));
    static QApplication app(argc, argv);
}

// A vault of `rowCount` notes with a preview line each, and a store over it.
struct Vault {
    Vault()
    {
        for (int i = 0; i < rowCount; ++i) {
            QFile file(dir.filePath(QStringLiteral("Note %1.md").arg(i)));
            file.open(QIODevice::WriteOnly);
            file.write("# Heading\n\nThe first line of note " + QByteArray::number(i) + " with a few more words.\n");
        }
        const QString suite = QStringLiteral("bench.sidebarrows");
        defaults = UserDefaults::suite(suite).defaults;
        prefs = std::make_unique<AppPreferences>(suite + QStringLiteral(".prefs"));
        FileTreeConfig tree;
        tree.id = QUuid::createUuid();
        tree.rootPath = dir.path();
        tree.slug = QStringLiteral("bench");
        prefs->setFileTrees({tree});
        store = std::make_unique<NoteStore>(*defaults, 0, prefs.get());
        store->setShowPreviews(true);
        store->setShowDates(true);
        for (const FileNode& node : store->tree())
            rows.append(SidebarRow::file(TreeItem{node, 1}));
        for (const SidebarRow& row : rows)
            names.append(row.item.node.name);
    }

    QTemporaryDir dir;
    std::shared_ptr<UserDefaults> defaults;
    std::unique_ptr<AppPreferences> prefs;
    std::unique_ptr<NoteStore> store;
    QList<SidebarRow> rows;
    QStringList names;
};

Vault& vault()
{
    static Vault shared;
    return shared;
}

// Scrolls one step (wrapping at the end) and paints the viewport into `target`.
void paintFrame(QAbstractItemView& view, QImage& target)
{
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->value() + frameStep > bar->maximum() ? 0 : bar->value() + frameStep);
    QPainter painter(&target);
    view.viewport()->render(&painter);
}

void runFrames(benchmark::State& state, QAbstractItemView& view)
{
    view.resize(260, 800);
    view.show();
    QCoreApplication::processEvents();
    QImage target(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    paintFrame(view, target); // previews read and cached, as after the first screenful
    for (auto _ : state)
        paintFrame(view, target);
    state.counters["rows"] = double(view.model()->rowCount());
}

void BM_SidebarRowList(benchmark::State& state)
{
    ensureApplication();
    AppState appState;
    SidebarRowList list(*vault().store, appState, *vault().prefs);
    list.setRows(vault().rows);
    for (int y = 0; y < rowCount * 30; y += 800) // read every preview once, off the clock
        list.verticalScrollBar()->setValue(y);
    runFrames(state, list);
}
BENCHMARK(BM_SidebarRowList)->Unit(benchmark::kMicrosecond);

void BM_PlainListViewFloor(benchmark::State& state)
{
    ensureApplication();
    QStringListModel model(vault().names);
    QListView view;
    view.setModel(&model);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    runFrames(state, view);
}
BENCHMARK(BM_PlainListViewFloor)->Unit(benchmark::kMicrosecond);

} // namespace
