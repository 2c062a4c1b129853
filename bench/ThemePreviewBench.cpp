// One step of the theme picker's live preview, as an arrow key makes it: the
// selection moves, the theme is written, the shade controller re-renders the
// open note and the shade repaints. The note in the editor pane is 100 KB or
// 1 MB of Markdown. The pane is a QTextEdit with the WYSIWYG renderer attached
// before loading, re-rendered on every settings change as the controller does
// for the shade's editor: the application's own editor pane is not wired into
// the shade yet. Compare a step with the key-repeat interval (25-40 ms on
// most desktops): keys that arrive faster than steps queue behind them, and
// the picker then writes the theme once, for the row they stop on (the burst
// rows: five keys queued at once).
#include "BenchMixedNote.h"

#include "MirelNotes/Renderer/QTextEditRenderTarget.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Shade/ContentView.h"
#include "MirelNotes/Shade/ShadeOverlays.h"
#include "MirelNotes/Shade/ShadePanes.h"
#include "MirelNotes/Ui/ThemePickerContainerView.h"
#include "MirelNotes/Ui/ThemePickerPanel.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/RerenderableTextView.h"
#include "MirelNotes/Platform/DesktopServices.h"
#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "MirelNotes/PluginHost/LazyPluginWebProfile.h"
#include "MirelNotes/Shell/AppPageContext.h"
#include "MirelNotes/Renderer/ImageLoader.h"

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"
#include "BenchSettings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr qsizetype kilobyte = 1024;

using BenchMixedNote::note;

// The editor pane: a rendered note that restyles itself when asked.
class RenderedNote : public QTextEdit, public RerenderableTextView {
public:
    RenderedNote(const QString& text, const AppPreferences& prefs)
        : m_target(new QTextEditRenderTarget(this))
        , m_renderer(&prefs)
    {
        m_target->setText(text);
        m_renderer.render(*m_target);
    }
    void rerender() override { m_renderer.render(*m_target); }

private:
    QTextEditRenderTarget* m_target;
    WYSIWYGRenderer m_renderer;
};

class NotePanes : public ShadePanes {
public:
    NotePanes(qsizetype size, const AppPreferences& prefs)
        : m_size(size)
        , m_prefs(prefs)
    {
    }
    std::unique_ptr<QWidget> makeSidebar() override
    {
        auto sidebar = std::make_unique<QWidget>();
        sidebar->setFixedWidth(200);
        return sidebar;
    }
    std::unique_ptr<QWidget> makeEditorPane() override { return std::make_unique<RenderedNote>(note(m_size), m_prefs); }

private:
    qsizetype m_size;
    const AppPreferences& m_prefs;
};

struct OpenShade {
    QTemporaryDir vault;
    AppPreferences prefs{benchSettings(),
                         QStringLiteral("bench.themepreview.") + QUuid::createUuid().toString(QUuid::Id128)};
    AppState appState;
    ImageLoader imageLoader;
    DesktopServices desktop;
    LazyPluginWebProfile webProfile;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<ShadeWindowController> controller;
    ThemePickerPanel* panel = nullptr;

    explicit OpenShade(qsizetype noteSize)
    {
        prefs.setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
        prefs.setTheme(Theme::nord);
        ShadeViewFactories factories;
        factories.content = [noteSize, this](const ShadeContentArguments& arguments) -> std::unique_ptr<QWidget> {
            return std::make_unique<ContentView>(arguments, std::make_unique<NotePanes>(noteSize, prefs), nullptr);
        };
        ShadeOptions options;
        options.slideDuration = std::chrono::milliseconds(0);
        services = std::make_unique<AppServices>(benchSettings(), appState, prefs);
        controller = std::make_unique<ShadeWindowController>(*services, AppPageContext::make(*services, appState, imageLoader, prefs, webProfile),
                                                             appState, imageLoader, prefs, desktop, ShadeHooks(), factories, options);
        controller->expandShade(true);
        settle();
        appState.setShowThemePicker(true);
        auto* content = qobject_cast<ContentView*>(controller->window().content());
        panel = &content->overlays().themePicker()->panel();
        settle();
    }
    static void settle()
    {
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }

    // Arrow keys queued on the field, then the picker's write, the
    // controller's folded re-render and the window's paint.
    void step(int key, int keys)
    {
        for (int press = 0; press < keys; ++press)
            QCoreApplication::postEvent(&panel->searchField(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        settle();
        controller->window().repaint();
    }
};

void ThemePreviewStep(benchmark::State& state)
{
    OpenShade shade(state.range(0) * kilobyte);
    const int keys = int(state.range(1));
    int key = Qt::Key_Down;
    for (auto _ : state) {
        shade.step(key, keys);
        key = key == Qt::Key_Down ? Qt::Key_Up : Qt::Key_Down; // back and forth from nord
    }
    state.SetLabel(QStringLiteral("%1 KB note, %2 key(s); rendered QTextEdit pane")
                       .arg(state.range(0))
                       .arg(keys)
                       .toStdString());
}
BENCHMARK(ThemePreviewStep)
    ->ArgsProduct({{100, 1024}, {1, 5}})
    ->ArgNames({"KB", "keys"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true); // never the real home's settings
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
