// The Editor tab of the preferences: a change of a setting outside the
// sample's render key (the tab's controls follow it and the tab repaints,
// the sample is not rendered again), and one render of the sample note per
// preview back end, as a change of a setting inside the key makes it. The
// renderer's preferences are those of the tab; nothing is written to disk.
#include "MirelNotes/Preferences/EditorSampleNote.h"
#include "MirelNotes/Preferences/EditorTab.h"
#include "MirelNotes/Preview/MarkdownPreviewRouter.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/TextViewServices.h"

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "BenchPreferences.h"
#include "../BenchSettings.h"

#include <QApplication>
#include <QThreadPool>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<AppPreferences> editorBenchPreferences()
{
    auto prefs = std::make_unique<BenchPreferences>(QStringLiteral("bench.editor.") +
                                                  QUuid::createUuid().toString(QUuid::Id128));
    return prefs;
}

void drainEditorBench()
{
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
}

void settingOutsideTheKey(benchmark::State& state)
{
    const std::unique_ptr<AppPreferences> prefs = editorBenchPreferences();
    AppState appState;
    ImageLoader imageLoader;
    {
        EditorTab tab(*prefs, appState, imageLoader);
        tab.resize(1160, 600);
        tab.show();
        drainEditorBench();
        bool on = false;
        for (auto _ : state) {
            on = !on;
            prefs->setLineNumbersInEdit(on);
            tab.repaint();
        }
    }
}
BENCHMARK(settingOutsideTheKey)->Unit(benchmark::kMillisecond);

// Arg: the back end, in declaration order.
void sampleRender(benchmark::State& state)
{
    const std::unique_ptr<AppPreferences> prefs = editorBenchPreferences();
    AppState appState;
    ImageLoader imageLoader;
    {
        MarkdownPreviewRouter router(appState, TextViewServices{*prefs, imageLoader});
        router.resize(760, 600);
        router.show();
        PreviewProps props;
        props.backend = previewBackendCases()[size_t(state.range(0))];
        props.text = EditorSampleNote::text();
        props.editorMargin = 20;
        props.editorVerticalInset = 24;
        router.setProps(props);
        drainEditorBench();
        qint64 pass = 0;
        for (auto _ : state) {
            // A new key restyles the whole sample, as any setting of the key does.
            props.themeID = QString::number(++pass);
            router.setProps(props);
            drainEditorBench();
        }
        state.SetLabel(rawValue(props.backend).toStdString());
    }
}
BENCHMARK(sampleRender)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
