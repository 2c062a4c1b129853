// Find with the bar open on a 1 MB note with 10,000 matches, per keystroke:
// - the pure search over the text (the floor every row below pays once);
// - a keystroke in the find field (the query changed: search, count, tint
//   what is on screen, select the current match and scroll to it);
// - a keystroke in the editor with the bar open (the edit, its restyle, then
//   the recount and the tints), beside the same keystroke with the bar closed.
#include "MirelNotes/Editor/Find/EditorFindController.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/Editing/FindReplace.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "BenchPreferences.h"
#include "../BenchSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QStandardPaths>

#include <memory>

namespace {

const QString query = QStringLiteral("needle");

// 10,000 lines of about 100 characters, each holding the query once.
const QString& megabyteNote()
{
    static const QString text = [] {
        QString result;
        for (int line = 0; line < 10'000; ++line)
            result += QStringLiteral("Line %1 of a long note with a Needle in it and enough words to fill the row out.\n")
                          .arg(line, 5, 10, QLatin1Char('0'));
        return result;
    }();
    return text;
}

AppPreferences& pinPreferences()
{
    static BenchPreferences prefs(QStringLiteral("EditorFindBench"));
    return prefs;
}

struct FindSetUp {
    AppState state;
    ImageLoader imageLoader;
    std::unique_ptr<MarkdownEditorView> editor;
    EditorFindController* find = nullptr;

    explicit FindSetUp(bool barShown)
    {
        editor = std::make_unique<MarkdownEditorView>(state, TextViewServices{pinPreferences(), imageLoader}, megabyteNote(),
                                                      EditorOptions{});
        editor->resize(900, 700);
        editor->show();
        QCoreApplication::processEvents();
        find = new EditorFindController(*editor->textView(), state);
        state.setShowFindBar(barShown);
        state.setFindQuery(query);
        find->performFind();
        editor->textView()->setSelection(TextSelection::caret(megabyteNote().size() / 2));
    }

    void press(int key, const QString& text)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(editor->textView(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(editor->textView(), &up);
    }
};

void BM_PureFindMatches(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FindReplace::findMatches(megabyteNote(), query));
    state.counters["matches"] = double(FindReplace::findMatches(megabyteNote(), query).size());
}
BENCHMARK(BM_PureFindMatches)->Unit(benchmark::kMillisecond);

void BM_QueryKeystrokeWithBarOpen(benchmark::State& state)
{
    FindSetUp setUp(true);
    for (auto _ : state) {
        setUp.find->performFind();
        QCoreApplication::processEvents();
    }
    state.counters["matches"] = setUp.state.findMatchCount();
}
BENCHMARK(BM_QueryKeystrokeWithBarOpen)->Unit(benchmark::kMillisecond);

// A character typed and taken back: two keystrokes per iteration.
void editorKeystrokes(benchmark::State& state, bool barShown)
{
    FindSetUp setUp(barShown);
    for (auto _ : state) {
        setUp.press(Qt::Key_X, QStringLiteral("x"));
        setUp.press(Qt::Key_Backspace, QString());
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_EditorKeystrokesWithBarOpen(benchmark::State& state)
{
    editorKeystrokes(state, true);
}
BENCHMARK(BM_EditorKeystrokesWithBarOpen)->Unit(benchmark::kMillisecond);

void BM_EditorKeystrokesWithBarClosed(benchmark::State& state)
{
    editorKeystrokes(state, false);
}
BENCHMARK(BM_EditorKeystrokesWithBarClosed)->Unit(benchmark::kMillisecond);

} // namespace
