// The editor's decorations per paint, each beside its floor: QTextEdit's own
// paint of the same view and text, measured in the same run. Paints go into
// an image of the viewport's size, as the window's backing store would take
// them.
// - the last screen of a 20,000-line note holding every decoration, with
//   line numbers and whitespace marks on;
// - a screen in the middle of 2,000 checkboxes;
// - a screen in the middle of a 50-column, 500-row table drawn as a grid.
#include "MirelNotes/Drawing/DrawingSettings.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "BenchPreferences.h"
#include "../BenchSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStandardPaths>

namespace {

AppPreferences& benchPrefs()
{
    static BenchPreferences prefs(QStringLiteral("EditorDrawingBench"));
    static const bool pinned = [] {
        prefs.setTableFontName(QStringLiteral("DejaVu Sans Mono"));
        prefs.setLineNumbersInEdit(true);
        prefs.setShowWhitespaceInEdit(true);
        prefs.setShowTableRowLines(true);
        prefs.setShowTableColumnLines(true);
        prefs.setTableStripedRows(true);
        return true;
    }();
    Q_UNUSED(pinned);
    return prefs;
}

// The editor, or with textOnly its QTextEdit paint alone: the floor.
class BenchView : public EditorTextView {
public:
    using EditorTextView::EditorTextView;
    bool textOnly = false;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (textOnly)
            QTextEdit::paintEvent(event);
        else
            EditorTextView::paintEvent(event);
    }
};

QString everyDecoration(int lines)
{
    static const QString block = QStringLiteral(
        "> [!tip] A tip with `code`\n> and a second line\n\n```python\ndef f():\n    return 1\n```\n\n"
        "Some `inline code` and words\twith a tab.\n\n---\n\n- a bullet\n  - nested bullet\n- [ ] open\n- [x] done\n\n"
        "| A | B | C |\n|---|---|---|\n| 1 | two | 3 |\n| 4 | five | 6 |\n\n");
    const int perBlock = int(block.count(u'\n'));
    QString text;
    for (int n = 0; n < lines / perBlock; ++n)
        text += block;
    return text;
}

QString checkboxes(int count)
{
    QString text;
    for (int n = 0; n < count; ++n)
        text += QStringLiteral("- [%1] task number %2\n").arg(n % 3 == 0 ? u'x' : u' ').arg(n);
    return text;
}

QString bigTable(int columns, int rows)
{
    QString text = QStringLiteral("Intro\n\n");
    const auto row = [&](const QString& cell) {
        for (int c = 0; c < columns; ++c)
            text += u'|' + cell;
        text += QStringLiteral("|\n");
    };
    row(QStringLiteral(" head "));
    row(QStringLiteral("---"));
    for (int r = 0; r < rows; ++r)
        row(QStringLiteral(" v%1 ").arg(r));
    return text + QStringLiteral("\nEnd\n");
}

// The settings, fonts and colours every paint reads first.
void BM_ReadDrawingSettings(benchmark::State& state)
{
    const AppPreferences& prefs = benchPrefs();
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawingSettings::read(prefs, std::nullopt));
}
BENCHMARK(BM_ReadDrawingSettings)->Unit(benchmark::kMicrosecond);

struct Scene {
    std::unique_ptr<AppState> appState = std::make_unique<AppState>();
    std::unique_ptr<ImageLoader> imageLoader = std::make_unique<ImageLoader>();
    std::unique_ptr<BenchView> view;
    QImage image;
};

// The scenes live until main ends them, before the application goes.
std::vector<std::unique_ptr<Scene>>& scenes()
{
    static std::vector<std::unique_ptr<Scene>> all;
    return all;
}

// A shown editor of 900 x 700 with the text styled, scrolled to `fraction`.
Scene& makeScene(const QString& text, double fraction)
{
    auto scene = std::make_unique<Scene>();
    EditorOptions options;
    options.editorMargin = 20;
    scene->view =
        std::make_unique<BenchView>(*scene->appState, TextViewServices{benchPrefs(), *scene->imageLoader}, options);
    scene->view->resize(900, 700);
    scene->view->loadText(text);
    scene->view->show();
    scene->view->setSelection(TextSelection::caret(0));
    scene->view->fullRender();
    QScrollBar* bar = scene->view->verticalScrollBar();
    bar->setValue(int(bar->maximum() * fraction));
    scene->image = QImage(scene->view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    scenes().push_back(std::move(scene));
    return *scenes().back();
}

void paintLoop(benchmark::State& state, Scene& scene)
{
    scene.view->textOnly = state.range(0) == 0;
    for (auto _ : state) {
        scene.view->viewport()->render(&scene.image);
        benchmark::DoNotOptimize(scene.image.constBits());
    }
    state.SetLabel(scene.view->textOnly ? "QTextEdit paint alone" : "with the decorations");
}

void BM_LastScreenOf20000Lines(benchmark::State& state)
{
    static Scene& scene = makeScene(everyDecoration(20000), 1.0);
    paintLoop(state, scene);
}
BENCHMARK(BM_LastScreenOf20000Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ScreenOf2000Checkboxes(benchmark::State& state)
{
    static Scene& scene = makeScene(checkboxes(2000), 0.5);
    paintLoop(state, scene);
}
BENCHMARK(BM_ScreenOf2000Checkboxes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Table50By500(benchmark::State& state)
{
    static Scene& scene = makeScene(bigTable(50, 500), 0.5);
    paintLoop(state, scene);
}
BENCHMARK(BM_Table50By500)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scenes().clear();
    return 0;
}
