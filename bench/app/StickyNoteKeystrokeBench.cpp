// Keystroke to painted frame in a sticky note's editor while the same 1 MB
// note is open in a second editor, as the shade holds it, beside the same
// keystroke typed into that second editor. Both editors share the file's
// document, so every keystroke restyles both views either way; the sticky
// note adds its binding's save debounce (the save itself runs after the
// iterations, on its delay). No peer: nothing else edits one text in two
// styled views.
#include "MirelNotes/Editor/EditorBinding.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Editor/TextUndoHandle.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Windows/StickyNoteContentView.h"
#include "MirelNotes/Windows/StickyNoteWindowController.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "BenchPreferences.h"
#include "../BenchSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr qsizetype stickyBenchSize = 1024 * 1024;

QString stickyBenchNote()
{
    QString text;
    for (int n = 0; text.size() < stickyBenchSize; ++n)
        text += QStringLiteral("## Section %1\n\nSome **bold** text with *emphasis* and `code %1`.\n\n"
                               "- [ ] Open task %1\n- [x] Done\n\n> A quote.\n\n")
                    .arg(n);
    return text;
}

// A sticky note and a second editor on one 1 MB file.
struct StickyBenchSetup {
    QTemporaryDir folder;
    BenchPreferences prefs{QStringLiteral("StickyNoteKeystrokeBench")};
    AppState appState;
    ImageLoader imageLoader;
    DocumentRegistry documents{TextUndoHandle::factory()};
    std::unique_ptr<StickyNoteWindowController> sticky;
    std::unique_ptr<MarkdownEditorView> shade;

    StickyBenchSetup()
    {
        const QString path = folder.filePath(QStringLiteral("Large.md"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(stickyBenchNote().toUtf8());
        file.close();
        StickyWindowHelper helper;
        helper.screens = [] { return StickyScreens{{{QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}}, 0}; };
        sticky = std::make_unique<StickyNoteWindowController>(QUrl::fromLocalFile(path), 0, prefs, appState, imageLoader,
                                                              documents, std::nullopt, false, std::move(helper));
        sticky->show();
        const std::shared_ptr<SharedDocument> document = sticky->fileContent().sharedDocument();
        shade = std::make_unique<MarkdownEditorView>(appState, TextViewServices{prefs, imageLoader},
                                                     sticky->fileContent().text(), EditorOptions{},
                                                     EditorCreation{false, {}, document->undoHandle(), {}});
        EditorBinding::bindToDocument(*shade, document);
        shade->resize(900, 700);
        shade->show();
        const qsizetype middle = sticky->fileContent().text().size() / 2;
        stickyView().setSelection(TextSelection::caret(middle));
        shadeView().setSelection(TextSelection::caret(middle));
        QCoreApplication::processEvents();
    }

    ~StickyBenchSetup()
    {
        shade.reset();
        sticky.reset();
    }

    EditorTextView& stickyView() const { return *sticky->contentView().editor()->textView(); }
    EditorTextView& shadeView() const { return *shade->textView(); }
};

void typeStickyKey(QWidget& widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&widget, &release);
}

void keystrokeInto(benchmark::State& state, bool intoSticky)
{
    StickyBenchSetup setup;
    EditorTextView& target = intoSticky ? setup.stickyView() : setup.shadeView();
    for (auto _ : state) {
        typeStickyKey(target);
        target.viewport()->repaint();
    }
}

void stickyNoteKeystroke(benchmark::State& state)
{
    keystrokeInto(state, true);
}

void shadeEditorKeystroke(benchmark::State& state)
{
    keystrokeInto(state, false);
}

} // namespace

BENCHMARK(stickyNoteKeystroke)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(shadeEditorKeystroke)->Unit(benchmark::kMillisecond)->Iterations(100);
