// The editor's pointer and image drawing on a real, offscreen EditorTextView:
// - a pointer move over a note of 2,000 checkboxes, the hit test searching the
//   visible runs only, beside the walk over every checkbox run of the text
//   that the move would otherwise make (the peer, in the same run);
// - the image pass over 50 visible embeds with the decoded images cached
//   (warm) and with every file newer than its cached decode, so all 50 decode
//   again (cold).
#include "MirelNotes/Editor/EditorHoverTracker.h"
#include "MirelNotes/Editor/Images/EditorImagePass.h"
#include "MirelNotes/Editor/EditorMouseHandler.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "../BenchSettings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

AppPreferences& benchPrefs()
{
    static AppPreferences prefs(benchSettings(), QStringLiteral("EditorImagesBench"));
    static const bool pinned = [] {
        prefs.setBodyFontName(QStringLiteral("DejaVu Sans"));
        return true;
    }();
    Q_UNUSED(pinned);
    return prefs;
}

AppState& appState()
{
    static AppState state;
    return state;
}

// Pictures load at once, so a paint decodes what it draws.
ImageLoader& imageLoader()
{
    static ImageLoader loader(ImageLoader::Mode::synchronous);
    return loader;
}

std::unique_ptr<MarkdownEditorView> shownEditor(const QString& text, QSize size)
{
    auto editor =
        std::make_unique<MarkdownEditorView>(appState(), TextViewServices{benchPrefs(), imageLoader()}, text, EditorOptions{});
    editor->resize(size);
    editor->show();
    QApplication::processEvents();
    editor->textView()->fullRender();
    return editor;
}

QString checkboxNote(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("- [ ] task number %1\n").arg(i);
    return text;
}

// What a move costs when every checkbox run of the text is measured.
bool overAnyCheckbox(EditorTextView& view, QPointF point)
{
    for (const StyleStore::Run& run : view.styles().enumerate(AttributeKey::checkbox, {0, view.text().size()})) {
        if (run.value && EditorMouseHandler::checkboxHitBox(view.imagePass().glyphRect(run.range)).contains(point))
            return true;
    }
    return false;
}

void BM_PointerMoveVisibleRuns(benchmark::State& state)
{
    const std::unique_ptr<MarkdownEditorView> editor = shownEditor(checkboxNote(2000), {800, 600});
    EditorTextView& view = *editor->textView();
    int step = 0;
    for (auto _ : state) {
        const QPointF point(10 + step % 300, 5 + (step * 7) % 580);
        benchmark::DoNotOptimize(view.hoverTracker().move(point));
        ++step;
    }
}
BENCHMARK(BM_PointerMoveVisibleRuns);

void BM_PointerMoveWholeTextWalk(benchmark::State& state)
{
    const std::unique_ptr<MarkdownEditorView> editor = shownEditor(checkboxNote(2000), {800, 600});
    EditorTextView& view = *editor->textView();
    int step = 0;
    for (auto _ : state) {
        const QPointF point(10 + step % 300, 5 + (step * 7) % 580);
        benchmark::DoNotOptimize(overAnyCheckbox(view, point));
        ++step;
    }
}
BENCHMARK(BM_PointerMoveWholeTextWalk);

// Fifty embeds of five different pictures, every one in the viewport.
struct ImageNote {
    QTemporaryDir folder;
    QString text;

    ImageNote()
    {
        QDir().mkpath(folder.filePath(QStringLiteral("_img")));
        for (int i = 0; i < 50; ++i) {
            QImage image(800, 400, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 7 % 360, 160, 200));
            image.save(folder.filePath(QStringLiteral("_img/p%1.png").arg(i)));
            text += QStringLiteral("![[_img/p%1.png|60]] ").arg(i);
            if (i % 10 == 9)
                text += QStringLiteral("\n\n");
        }
    }

    // New modification times: the loader has decoded none of the files as they are now.
    void touch(const QDateTime& modified) const
    {
        for (int i = 0; i < 50; ++i) {
            QFile file(folder.filePath(QStringLiteral("_img/p%1.png").arg(i)));
            if (file.open(QIODevice::ReadWrite))
                file.setFileTime(modified, QFileDevice::FileModificationTime);
        }
    }
};

void paintImages(EditorTextView& view, QImage& canvas)
{
    QPainter painter(&canvas);
    view.imagePass().paint(painter);
}

std::unique_ptr<MarkdownEditorView> imageEditor(const ImageNote& note)
{
    std::unique_ptr<MarkdownEditorView> editor = shownEditor(note.text, {900, 700});
    editor->setDocumentURL(QUrl::fromLocalFile(note.folder.filePath(QStringLiteral("Note.md"))));
    editor->textView()->renderer().setImageRoots({note.folder.path()});
    editor->textView()->fullRender();
    return editor;
}

void BM_ImagePassWarm(benchmark::State& state)
{
    const ImageNote note;
    const std::unique_ptr<MarkdownEditorView> editor = imageEditor(note);
    EditorTextView& view = *editor->textView();
    QImage canvas(900, 700, QImage::Format_ARGB32_Premultiplied);
    paintImages(view, canvas);
    QApplication::processEvents(); // the render that the learned sizes ask for
    paintImages(view, canvas);
    for (auto _ : state)
        paintImages(view, canvas);
    state.counters["images"] = double(view.imagePass().imageRects().size());
}
BENCHMARK(BM_ImagePassWarm)->Unit(benchmark::kMicrosecond);

void BM_ImagePassCold(benchmark::State& state)
{
    const ImageNote note;
    const std::unique_ptr<MarkdownEditorView> editor = imageEditor(note);
    EditorTextView& view = *editor->textView();
    QImage canvas(900, 700, QImage::Format_ARGB32_Premultiplied);
    paintImages(view, canvas);
    QApplication::processEvents();
    QDateTime modified = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        state.PauseTiming();
        modified = modified.addSecs(1);
        note.touch(modified);
        state.ResumeTiming();
        paintImages(view, canvas);
    }
    state.counters["images"] = double(view.imagePass().imageRects().size());
}
BENCHMARK(BM_ImagePassCold)->Unit(benchmark::kMillisecond);

} // namespace
