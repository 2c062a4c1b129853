// The image preview's wheel zoom, from the wheel event to the painted frame,
// on a 4000 x 3000 and a 12000 x 9000 picture (the larger one read from a PNG
// file through the preview's own reader, so it also shows that the reader's
// memory limit admits it); and the log window taking appends while its store
// is full, each append painted. No peer: nothing else on Debian draws these.
#include "MirelNotes/Windows/LogView.h"
#include "MirelNotes/Windows/LogWindowController.h"
#include "MirelNotes/Windows/PreviewImageReader.h"
#include "MirelNotes/Windows/ZoomableImageView.h"
#include "MirelNotesCore/Platform/LogStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QTemporaryDir>
#include <QWheelEvent>

namespace {

QImage imagePreviewBenchPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb((x / 64) % 256, (y / 64) % 256, ((x + y) / 128) % 256);
    }
    return image;
}

// The large picture goes through a file and the preview's reader.
QImage imagePreviewBenchLoad(QSize size)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("large.png"));
    imagePreviewBenchPicture(size).save(path, "PNG");
    const auto read = PreviewImageReader::read(QUrl::fromLocalFile(path));
    return read ? read->image : QImage();
}

void BM_WheelZoomToPaintedFrame(benchmark::State& state)
{
    const QSize size(int(state.range(0)), int(state.range(1)));
    const QImage picture = imagePreviewBenchLoad(size);
    if (picture.isNull()) {
        state.SkipWithError("the preview's reader refused the picture");
        return;
    }
    ZoomableImageView view;
    view.resize(720, 500);
    view.show();
    view.setImage(picture);
    QCoreApplication::processEvents();
    const QPointF at(300, 200);
    int step = 0;
    for (auto _ : state) {
        // Four steps in, four out: the magnification stays around the fit.
        const int delta = (step++ / 4) % 2 == 0 ? 120 : -120;
        QWheelEvent event(at, view.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
        view.repaint();
    }
    state.counters["magnification"] = view.magnification();
}
BENCHMARK(BM_WheelZoomToPaintedFrame)->Args({4000, 3000})->Args({12000, 9000})->Unit(benchmark::kMillisecond);

void BM_LogAppendWhileFull(benchmark::State& state)
{
    LogStore& store = LogStore::shared();
    store.clear();
    for (qsizetype i = 0; i < LogStore::maxEntries; ++i)
        store.append(LogEntry::make(QStringLiteral("Saved note %1").arg(i), QStringLiteral("saves"),
                                    LogEntry::Level::success));
    LogWindowController window;
    window.showWindow();
    QListView& list = *window.view().list();
    QCoreApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        store.append(LogEntry::make(QStringLiteral("Wrote Journal/entry-%1.md").arg(n++), QStringLiteral("fileIO"),
                                    LogEntry::Level::info));
        list.viewport()->repaint();
    }
    state.counters["rows"] = double(list.model()->rowCount());
}
BENCHMARK(BM_LogAppendWhileFull)->Unit(benchmark::kMicrosecond);

} // namespace
