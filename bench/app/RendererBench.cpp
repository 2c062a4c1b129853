// The renderer over generated notes of 10 KB, 100 KB and 1 MB, split into its
// stages (tokenize, the store pass, the push to the QTextEdit's layouts, the
// relayout), plus the keystroke path: one character typed mid-note, restyled
// and repainted, beside a plain QTextEdit given the same keystroke on the same
// text in the same run. Aim: keystroke to repaint within 2 ms at 100 KB.
#include "BenchPreferences.h"
#include "../BenchMixedNote.h"
#include "HeadlessTarget.h"

#include "MirelNotes/Renderer/QTextEditRenderTarget.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotesCore/Markdown/BlockTokenizer.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "../BenchSettings.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextEdit>

namespace {

constexpr qsizetype kilobyte = 1024;

using BenchMixedNote::note;
using BenchMixedNote::section;

AppPreferences& benchPrefs()
{
    static BenchPreferences prefs(QStringLiteral("RendererBench"));
    return prefs;
}

// A shown editor of the note's size with the renderer attached before loading.
struct Editor {
    QTextEdit edit;
    QTextEditRenderTarget* target;
    WYSIWYGRenderer renderer{benchPrefs()};

    explicit Editor(const QString& text)
        : target(new QTextEditRenderTarget(&edit))
    {
        edit.resize(900, 700);
        edit.show();
        target->setText(text);
        renderer.render(*target);
        layOutAll();
    }
    void layOutAll() { edit.document()->documentLayout()->blockBoundingRect(edit.document()->lastBlock()); }
    void typeMid()
    {
        QTextCursor cursor(edit.document());
        cursor.setPosition(edit.document()->characterCount() / 2);
        cursor.insertText(QStringLiteral("x"));
        edit.setTextCursor(cursor);
    }
};

void BM_Tokenize(benchmark::State& state)
{
    const QString text = note(state.range(0) * kilobyte);
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownTokenizer::tokenize(text));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_Tokenize)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond);

// Tokenize and store: a whole pass of a renderer that has not seen the text.
void BM_WholePassStore(benchmark::State& state)
{
    HeadlessTarget target(note(state.range(0) * kilobyte));
    for (auto _ : state) {
        state.PauseTiming();
        WYSIWYGRenderer renderer(benchPrefs());
        state.ResumeTiming();
        renderer.render(target);
    }
}
BENCHMARK(BM_WholePassStore)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond);

// Push: every block's formats handed to the document again.
void BM_PushAll(benchmark::State& state)
{
    Editor editor(note(state.range(0) * kilobyte));
    StyleStore& store = editor.target->store();
    for (auto _ : state) {
        store.addAttributes({0, store.length()}, {});
        editor.target->pushStyles();
    }
}
BENCHMARK(BM_PushAll)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_RelayoutAll(benchmark::State& state)
{
    Editor editor(note(state.range(0) * kilobyte));
    QTextDocument* document = editor.edit.document();
    for (auto _ : state) {
        document->markContentsDirty(0, document->characterCount());
        editor.layOutAll();
    }
}
BENCHMARK(BM_RelayoutAll)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond);

// Keystroke to repaint: type, restyle incrementally, repaint the viewport.
void BM_KeystrokeRendered(benchmark::State& state)
{
    Editor editor(note(state.range(0) * kilobyte));
    for (auto _ : state) {
        editor.typeMid();
        editor.renderer.render(*editor.target);
        editor.edit.viewport()->repaint();
    }
    state.counters["pushedBlocks"] = editor.target->adapter().lastPushedBlocks();
}
BENCHMARK(BM_KeystrokeRendered)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond);

// The same keystroke restyled from inside the document's contentsChange, so
// the restyled blocks join the layout Qt makes for the edit itself.
void BM_KeystrokeRenderedInsideChange(benchmark::State& state)
{
    Editor editor(note(state.range(0) * kilobyte));
    QObject::connect(editor.edit.document(), &QTextDocument::contentsChange, &editor.edit,
                     [&editor] { editor.renderer.render(*editor.target); });
    for (auto _ : state) {
        editor.typeMid();
        editor.edit.viewport()->repaint();
    }
    state.counters["pushedBlocks"] = editor.target->adapter().lastPushedBlocks();
}
BENCHMARK(BM_KeystrokeRenderedInsideChange)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond);

// The peer: a plain QTextEdit with the same text and the same keystroke.
void BM_KeystrokePlainQTextEdit(benchmark::State& state)
{
    QTextEdit edit;
    edit.resize(900, 700);
    edit.show();
    edit.setPlainText(note(state.range(0) * kilobyte));
    for (auto _ : state) {
        QTextCursor cursor(edit.document());
        cursor.setPosition(edit.document()->characterCount() / 2);
        cursor.insertText(QStringLiteral("x"));
        edit.setTextCursor(cursor);
        edit.viewport()->repaint();
    }
}
BENCHMARK(BM_KeystrokePlainQTextEdit)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond);

// The keystroke's restyle alone, without the repaint.
void BM_KeystrokeRestyleOnly(benchmark::State& state)
{
    Editor editor(note(state.range(0) * kilobyte));
    for (auto _ : state) {
        state.PauseTiming();
        editor.typeMid();
        state.ResumeTiming();
        editor.renderer.render(*editor.target);
    }
}
BENCHMARK(BM_KeystrokeRestyleOnly)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_ReapplyVisible(benchmark::State& state)
{
    Editor editor(note(state.range(0) * kilobyte));
    QTextCursor cursor(editor.edit.document());
    cursor.setPosition(editor.edit.document()->characterCount() / 2);
    editor.edit.setTextCursor(cursor);
    editor.edit.ensureCursorVisible();
    for (auto _ : state)
        editor.renderer.reapplyVisible(*editor.target);
}
BENCHMARK(BM_ReapplyVisible)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond);

// A settings change restyles a 6,000-line note whole.
void BM_SettingsChange6000Lines(benchmark::State& state)
{
    QString text;
    for (int n = 0; renderLineCount(text) < 6000; ++n)
        text += section(n);
    Editor editor(text);
    bool dark = false;
    for (auto _ : state) {
        benchPrefs().setTheme(dark ? Theme::dark : Theme::nord);
        dark = !dark;
        editor.renderer.render(*editor.target);
        editor.layOutAll();
    }
}
BENCHMARK(BM_SettingsChange6000Lines)->Unit(benchmark::kMillisecond);

} // namespace
