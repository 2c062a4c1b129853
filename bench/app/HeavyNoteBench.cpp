// Opening notes whose shape stalls a text view, in the editor and in a bare
// QTextEdit and QPlainTextEdit given the same text in the same run:
// - one line of 1 MB with no break opportunity;
// - one line of 10 MB of a single character;
// - 100,000 empty lines;
// - a table of 10,000 rows with bold and code cells;
// - one paragraph of 100,000 emphasis marks that never close;
// - a table of 10,000 rows of plain cells, which the editor styles in place
//   (the floor of any 10,000-line note);
// - a table of 2,000 columns and 50 rows: few paragraphs, each thousands of
//   characters long;
// - 5,000 levels of nesting in the note's first paragraph.
//
// A row is the wall time from the text to the first painted frame of a
// 900 x 700 view. The editor's row also reports the longest stall of the
// event loop in the second after that frame (longest_stall_ms), where any
// work left for later would show. A bare widget can take minutes on these
// shapes, so each of its rows runs in a child process that is stopped after
// the cap; such a row reports the cap and says so in its label.
//
// The wide table is also edited in the editor: Return at the end of a row
// in its middle, and the undo of its rows replaced by one character; each
// reports the wall time from the key or the undo to the next painted frame,
// with the longest stall after it. Then Ctrl+End, Ctrl+Home and a digit
// typed in a cell of the wide table, beside a plain QTextEdit. Every editor row also reports the window
// thread's CPU time to the frame (cpu_ms): on a shared machine the wall time
// also counts the time others held the core.
#include "CpuClock.h"
#include "EventLoopStall.h"

#include "MirelNotes/Editor/BackgroundStyler.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "BenchPreferences.h"
#include "../BenchSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int peerCapMs = 20'000;

enum HeavyShape {
    longLine,
    hugeOneCharLine,
    emptyLines,
    bigTable,
    emphasisMarks,
    plainTable,
    wideTable,
    deepNesting,
    shapeCount
};

const char* shapeName(int shape)
{
    static const char* const names[] = {"1 MB line, no break", "10 MB line of one character", "100,000 empty lines",
                                        "table of 10,000 rows", "100,000 emphasis marks",
                                        "table of 10,000 plain rows", "table of 2,000 columns",
                                        "5,000 levels of nesting"};
    return names[shape];
}

QString wideTableText()
{
    constexpr int columns = 2'000;
    QString header = QStringLiteral("|");
    QString separator = QStringLiteral("|");
    for (int column = 0; column < columns; ++column) {
        header += QStringLiteral(" h%1 |").arg(column);
        separator += QStringLiteral("---|");
    }
    QString text = header + u'\n' + separator + u'\n';
    for (int row = 0; row < 50; ++row) {
        text += u'|';
        for (int column = 0; column < columns; ++column)
            text += QStringLiteral(" %1 |").arg(column + row);
        text += u'\n';
    }
    return text;
}

// A list item nested 5,000 deep on the first line: each level indents the
// paragraph further, so it wraps into thousands of lines.
QString deepNestingText()
{
    return QStringLiteral("- ").repeated(5'000) + QStringLiteral("item\n\nBody text.\n");
}

QString heavyText(int shape)
{
    switch (HeavyShape(shape)) {
    case longLine:
        return QString(1 << 20, u'a');
    case hugeOneCharLine:
        return QString(10 << 20, u'x');
    case emptyLines:
        return QString(100'000, u'\n');
    case bigTable: {
        QString text = QStringLiteral("| Name | Value | Note |\n|---|---|---|\n");
        for (int row = 0; row < 10'000; ++row)
            text += QStringLiteral("| row %1 | **%2** | `c%1` |\n").arg(row).arg(row * 7);
        return text;
    }
    case emphasisMarks: {
        QString text;
        for (int line = 0; line < 10'000; ++line)
            text += QStringLiteral("*a _b *c _d *e _f *g _h *i _j\n");
        return text;
    }
    case plainTable: {
        QString text = QStringLiteral("| Name | Value | Note |\n|---|---|---|\n");
        for (int row = 0; row < 10'000; ++row)
            text += QStringLiteral("| row %1 | %2 | c%1 |\n").arg(row).arg(row * 7);
        return text;
    }
    case wideTable:
        return wideTableText();
    case deepNesting:
        return deepNestingText();
    case shapeCount:
        break;
    }
    return {};
}

AppPreferences& pinPreferences()
{
    static BenchPreferences prefs(QStringLiteral("HeavyNoteBench"));
    return prefs;
}

void paintOnce(QWidget& viewport)
{
    QImage image(viewport.size(), QImage::Format_ARGB32_Premultiplied);
    viewport.render(&image);
}

void BM_OpenInEditor(benchmark::State& state)
{
    AppPreferences& prefs = pinPreferences();
    const QString text = heavyText(int(state.range(0)));
    AppState appState;
    ImageLoader imageLoader;
    double stall = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        ThreadClock cpu;
        cpu.start();
        auto view =
            std::make_unique<MarkdownEditorView>(appState, TextViewServices{prefs, imageLoader}, text, EditorOptions{});
        view->resize(900, 700);
        view->show();
        paintOnce(*view->textView()->viewport());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["cpu_ms"] = double(cpu.nsecsElapsed()) / 1e6;
        stall = std::max(stall, EventLoopStall::longestMs(1000));
        state.counters["read_only"] = view->textView()->isReadOnly() ? 1 : 0;
    }
    state.counters["longest_stall_ms"] = stall;
    state.SetLabel(shapeName(int(state.range(0))));
}
BENCHMARK(BM_OpenInEditor)->DenseRange(0, shapeCount - 1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Runs the loop until the view has styled and laid out the whole note.
void settle(EditorTextView& view)
{
    while (view.backgroundStyler().isPending() || view.backgroundStyler().isLayoutPending())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The wide table opened in the editor, styled and laid out whole.
std::unique_ptr<MarkdownEditorView> settledWideTable(AppState& appState, ImageLoader& imageLoader)
{
    auto view = std::make_unique<MarkdownEditorView>(appState, TextViewServices{pinPreferences(), imageLoader},
                                                     heavyText(wideTable), EditorOptions{});
    view->resize(900, 700);
    view->show();
    settle(*view->textView());
    return view;
}

// Times `edit` to the next painted frame, then the stall after it.
template <typename Edit>
void timeEdit(benchmark::State& state, EditorTextView& textView, Edit edit, double& stall)
{
    QElapsedTimer clock;
    clock.start();
    ThreadClock cpu;
    cpu.start();
    edit();
    paintOnce(*textView.viewport());
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    state.counters["cpu_ms"] = double(cpu.nsecsElapsed()) / 1e6;
    stall = std::max(stall, EventLoopStall::longestMs(1000));
}

void sendKey(QWidget& widget, Qt::Key key, const QString& character)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, character);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, character);
    QApplication::sendEvent(&widget, &release);
}

void BM_UndoWideTableInEditor(benchmark::State& state)
{
    AppState appState;
    ImageLoader imageLoader;
    double stall = 0;
    for (auto _ : state) {
        const auto view = settledWideTable(appState, imageLoader);
        EditorTextView& textView = *view->textView();
        const QString text = textView.text();
        textView.setSelection({0, text.size()});
        sendKey(textView, Qt::Key_X, QStringLiteral("x"));
        settle(textView);
        timeEdit(state, textView, [&] { textView.undo(); }, stall);
        state.counters["restored"] = textView.text() == text ? 1 : 0;
    }
    state.counters["longest_stall_ms"] = stall;
    state.SetLabel(shapeName(wideTable));
}
BENCHMARK(BM_UndoWideTableInEditor)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Return in the table's 25th body row, at its end (the rows below then
// leave the table) or in its middle cell (the row splits in two rows);
// then its undo, timed the same way (undo_ms, undo_cpu_ms).
void BM_ReturnInWideTableInEditor(benchmark::State& state)
{
    const bool atRowEnd = state.range(0) == 0;
    AppState appState;
    ImageLoader imageLoader;
    double stall = 0;
    for (auto _ : state) {
        const auto view = settledWideTable(appState, imageLoader);
        EditorTextView& textView = *view->textView();
        const QString text = textView.text();
        qsizetype rowStart = 0;
        for (int line = 0; line < 2 + 24; ++line)
            rowStart = text.indexOf(u'\n', rowStart) + 1;
        const qsizetype rowEnd = text.indexOf(u'\n', rowStart);
        const qsizetype middle = text.indexOf(u'|', (rowStart + rowEnd) / 2) - 1;
        textView.setSelection(TextSelection::caret(atRowEnd ? rowEnd : middle));
        settle(textView);
        timeEdit(state, textView, [&] { sendKey(textView, Qt::Key_Return, QStringLiteral("\r")); }, stall);
        state.counters["lines_added"] = double(textView.text().count(u'\n') - text.count(u'\n'));
        settle(textView);
        QElapsedTimer clock;
        clock.start();
        ThreadClock cpu;
        cpu.start();
        textView.undo();
        paintOnce(*textView.viewport());
        state.counters["undo_ms"] = double(clock.nsecsElapsed()) / 1e6;
        state.counters["undo_cpu_ms"] = double(cpu.nsecsElapsed()) / 1e6;
        stall = std::max(stall, EventLoopStall::longestMs(1000));
        state.counters["restored"] = textView.text() == text ? 1 : 0;
    }
    state.counters["longest_stall_ms"] = stall;
    state.SetLabel(atRowEnd ? "table of 2,000 columns, at a row's end" : "table of 2,000 columns, in a row's middle");
}
BENCHMARK(BM_ReturnInWideTableInEditor)->DenseRange(0, 1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Keys that move the caret into or out of the wide table, or edit a cell,
// in the editor and in a plain QTextEdit given the same text in the same
// run: each row reports the wall time from the key to the next painted
// frame, then the longest stall after it. Ctrl+End from the table's first
// line (the table then takes its grid form), Ctrl+Home back into it from
// the end (its source form), and a digit typed into a cell of the 25th body
// row (the table keeps its source form).
enum WideTableKey { ctrlEnd, ctrlHome, typeInCell, wideTableKeyCount };

const char* wideTableKeyName(int key)
{
    static const char* const names[] = {"Ctrl+End from the table's first line", "Ctrl+Home from the note's end",
                                        "a digit typed into a cell"};
    return names[key];
}

// The caret's place before the key, and the key.
qsizetype caretBefore(int key, const QString& text)
{
    if (key == ctrlEnd)
        return 0;
    if (key == ctrlHome)
        return text.size();
    qsizetype rowStart = 0;
    for (int line = 0; line < 2 + 24; ++line)
        rowStart = text.indexOf(u'\n', rowStart) + 1;
    return text.indexOf(u'|', rowStart + (text.indexOf(u'\n', rowStart) - rowStart) / 2) - 1;
}

void pressWideTableKey(QWidget& widget, int key)
{
    if (key == typeInCell) {
        sendKey(widget, Qt::Key_7, QStringLiteral("7"));
        return;
    }
    const Qt::Key qtKey = key == ctrlEnd ? Qt::Key_End : Qt::Key_Home;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::ControlModifier);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::ControlModifier);
    QApplication::sendEvent(&widget, &release);
}

void BM_KeyInWideTableInEditor(benchmark::State& state)
{
    const int key = int(state.range(0));
    AppState appState;
    ImageLoader imageLoader;
    double stall = 0;
    for (auto _ : state) {
        const auto view = settledWideTable(appState, imageLoader);
        EditorTextView& textView = *view->textView();
        const QString text = textView.text();
        textView.setSelection(TextSelection::caret(caretBefore(key, text)));
        settle(textView);
        EventLoopStall::longestMs(300);
        timeEdit(state, textView, [&] { pressWideTableKey(textView, key); }, stall);
        state.counters["changed"] = textView.text() == text ? 0 : 1;
    }
    state.counters["longest_stall_ms"] = stall;
    state.SetLabel(wideTableKeyName(key));
}
BENCHMARK(BM_KeyInWideTableInEditor)->DenseRange(0, wideTableKeyCount - 1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_KeyInWideTableInBareQTextEdit(benchmark::State& state)
{
    const int key = int(state.range(0));
    const QString text = heavyText(wideTable);
    QTextEdit edit;
    edit.setPlainText(text);
    edit.resize(900, 700);
    edit.show();
    paintOnce(*edit.viewport());
    double stall = 0;
    for (auto _ : state) {
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(int(caretBefore(key, edit.toPlainText())));
        edit.setTextCursor(cursor);
        paintOnce(*edit.viewport());
        EventLoopStall::longestMs(300);
        QElapsedTimer clock;
        clock.start();
        pressWideTableKey(edit, key);
        paintOnce(*edit.viewport());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        stall = std::max(stall, EventLoopStall::longestMs(1000));
    }
    state.counters["longest_stall_ms"] = stall;
    state.SetLabel(wideTableKeyName(key));
}
BENCHMARK(BM_KeyInWideTableInBareQTextEdit)->DenseRange(0, wideTableKeyCount - 1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// In the child: the bare widget given the text, shown and painted once;
// prints the milliseconds it took.
template <typename Widget>
int openBare(const QString& text)
{
    QElapsedTimer clock;
    clock.start();
    Widget widget;
    widget.setPlainText(text);
    widget.resize(900, 700);
    widget.show();
    paintOnce(*widget.viewport());
    std::printf("%lld\n", static_cast<long long>(clock.elapsed()));
    return 0;
}

void openBareInChild(benchmark::State& state, const char* widget)
{
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--bare"), QString::fromLatin1(widget), QString::number(state.range(0))});
        const bool finished = child.waitForFinished(peerCapMs);
        if (!finished) {
            child.kill();
            child.waitForFinished();
        }
        const double ms = finished ? child.readAllStandardOutput().trimmed().toDouble() : double(peerCapMs);
        state.SetIterationTime(ms / 1000);
        state.SetLabel(QStringLiteral("%1%2")
                           .arg(QString::fromLatin1(shapeName(int(state.range(0)))),
                                finished ? QString() : QStringLiteral(", stopped at the cap"))
                           .toStdString());
    }
}

void BM_OpenInBareQTextEdit(benchmark::State& state)
{
    openBareInChild(state, "QTextEdit");
}
BENCHMARK(BM_OpenInBareQTextEdit)->DenseRange(0, shapeCount - 1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenInBareQPlainTextEdit(benchmark::State& state)
{
    openBareInChild(state, "QPlainTextEdit");
}
BENCHMARK(BM_OpenInBareQPlainTextEdit)->DenseRange(0, shapeCount - 1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--bare") == 0) {
        const QString text = heavyText(std::atoi(argv[3]));
        return std::strcmp(argv[2], "QTextEdit") == 0 ? openBare<QTextEdit>(text) : openBare<QPlainTextEdit>(text);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
