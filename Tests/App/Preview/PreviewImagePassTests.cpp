/*
 * Drives a shown preview text view over a temporary vault and checks its images: the recorded
 * rectangles, the pixels, hover, clicks and cache size. The fixture writes two pictures, builds
 * the view over a loader and answers the view's re-render request. open() paints twice and runs
 * the event loop in between, because the first paint learns the image sizes and queues the request
 * to restyle with them. Recorded rectangles are in document coordinates and pass through
 * viewportPoint() before they serve a mouse event or a pixel lookup.
 */
#include "../Renderer/RendererFixture.h"

#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Preview/PreviewDecorationStyle.h"
#include "MirelNotes/Preview/VisiblePartTextView.h"
#include "MirelNotes/Ui/ImagePreviewPresenter.h"
#include "MirelNotes/Windows/ImagePreviewView.h"
#include "MirelNotes/Windows/ImagePreviewWindowController.h"
#include "MirelNotesCore/Notes/ImageSizeCache.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

namespace {

// Keeps the arguments of each show() call and opens no window. The completion function is dropped
// without being called.
class RecordingPresenter : public ImagePreviewPresenter {
public:
    struct Call {
        QList<QUrl> urls;
        int index;
        bool animated;
    };
    std::vector<Call> calls;
    void show(const QList<QUrl>& imageURLs, int currentIndex, bool animated, std::function<void()>) override
    {
        calls.push_back({imageURLs, currentIndex, animated});
    }
};

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on, so the watched widget still paints.
        return false;
    }
};

class PreviewImagePassTest : public RendererFixture {
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        writeImage(QStringLiteral("red.png"), {300, 200}, Qt::red);
        writeImage(QStringLiteral("blue.png"), {200, 150}, Qt::blue);
        makeView(loader);
    }

    void makeView(ImageLoader& images)
    {
        view = std::make_unique<VisiblePartTextView>(TextViewServices{*prefs, images});
        view->resize(700, 600);
        view->setInset(40, 24);
        view->renderer().setImageRoots({vault.root()});
        view->renderer().setDocumentURL(vault.url(QStringLiteral("note.md")));
        // Plays the host's part: it counts the request, then restyles the visible text so that
        // newly learnt image sizes take effect.
        view->onNeedsRerender = [this] {
            ++rerenders;
            view->reapplyVisible();
        };
    }

    // The view made again over a loader of its own, kept while the view lives.
    ImageLoader& remakeWith(std::unique_ptr<ImageLoader> images)
    {
        // The old view goes before its loader is replaced, so at no moment does a view exist whose
        // loader has been destroyed.
        view.reset();
        ownLoader = std::move(images);
        makeView(*ownLoader);
        return *ownLoader;
    }

    void writeImage(const QString& name, QSize size, QColor color)
    {
        // A format without alpha, so a pixel read back from the drawn image can be compared
        // directly with the fill colour. A failed save ends this helper but not the test that
        // called it.
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(vault.path(name), "PNG"));
    }

    void open(const QString& text)
    {
        // The order matters: the text is styled before the window shows, the first repaint meets
        // the images, the event loop delivers the queued request, and the second repaint records
        // the rectangles of the restyled layout.
        view->setText(text);
        view->renderer().render(*view);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->viewport()->repaint();
        QCoreApplication::processEvents(); // the re-render request
        view->viewport()->repaint();
    }

    QPoint viewportPoint(const QPointF& document) const
    {
        // Takes the scroll offset off the height: at an offset of 100, the document point (50,
        // 250) is the viewport point (50, 150).
        return (document - QPointF(0, view->scrollOffset())).toPoint();
    }

    QUrl url(const QString& name) const { return vault.url(name); }

    TempVault vault;
    // Both loaders are declared before the view. Members are destroyed in reverse order, so the
    // view goes first.
    ImageLoader loader{ImageLoader::Mode::synchronous};
    std::unique_ptr<ImageLoader> ownLoader;
    std::unique_ptr<VisiblePartTextView> view;
    int rerenders = 0;
};

// Four embeds over two real files: red at its own size, blue, red again at a width of 100, and a
// name with no file behind it.
const QString threeImages = QStringLiteral("Intro\n\n![[red.png]]\n\n![[blue.png]]\n\n![[red.png|100]]\n\n![[gone.png]]\n");

TEST_F(PreviewImagePassTest, DrawsImagesAtTheirSizeAndRecordsWhere)
{
    open(threeImages);
    const auto& rects = view->imageRects();
    // Three rectangles for four embeds, as the missing file records none.
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0].rect.size(), QSizeF(300, 200));
    EXPECT_EQ(rects[1].rect.size(), QSizeF(200, 150));
    // The height follows the width: 300 by 200 drawn 100 wide is 200 × 100 / 300, about 66.7 high.
    EXPECT_EQ(rects[2].rect.size(), QSizeF(100, 200.0 / 3)); // asked for 100 wide
    EXPECT_LT(rects[0].rect.bottom(), rects[1].rect.top());   // each on its own reserved line
    // The recorded range covers the whole embed, brackets included, which is what lets a rectangle
    // be traced back to its text.
    EXPECT_EQ(threeImages.mid(rects[1].charRange.start, rects[1].charRange.length()), QStringLiteral("![[blue.png]]"));

    const QImage frame = view->viewport()->grab().toImage();
    const auto pixel = [&](const QPointF& document) { return frame.pixelColor(viewportPoint(document)); };
    EXPECT_EQ(pixel(rects[0].rect.center()), QColor(Qt::red));
    EXPECT_EQ(pixel(rects[1].rect.center()), QColor(Qt::blue));
    // The broken embed's warning mark is drawn over the background.
    const qsizetype gone = threeImages.indexOf(QStringLiteral("![[gone"));
    const QRectF mark = PreviewDecorationStyle::brokenMarkRect(*view->boundingRect({gone, gone + 1}));
    const QColor background = pixel(QPointF(view->width() - 5, mark.center().y()));
    int marked = 0;
    for (int x = int(mark.left()); x < int(mark.right()); ++x)
        marked += pixel(QPointF(x, mark.center().y() + 2)) != background;
    EXPECT_GT(marked, 2);
}

TEST_F(PreviewImagePassTest, AFirstDrawRecordsTheSizeAndAsksForOneRerender)
{
    view->setText(threeImages);
    view->renderer().render(*view);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // Counting starts here, so the expectations below concern the explicit repaint and what it
    // queues.
    rerenders = 0;
    view->viewport()->repaint();
    EXPECT_EQ(rerenders, 0); // queued, not called while painting
    QCoreApplication::processEvents();
    EXPECT_EQ(rerenders, 1); // two new files, one request
    // The recorded size is looked up by the file's stat, not by its name or URL.
    const std::optional<QSizeF> recorded =
        loader.sizes().size(*ImageFile::stat(vault.path(QStringLiteral("blue.png"))));
    EXPECT_EQ(recorded, QSizeF(200, 150));
    // Both sizes are known by now, so further paints have nothing new to report and the count
    // stays at 1.
    view->viewport()->repaint();
    view->viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(rerenders, 1);
}

TEST_F(PreviewImagePassTest, HoverRepaintsOnlyWhenTheImageChangesAndShowsTheEye)
{
    // The scroll bar the tall text brings narrows the column once shown, and
    // the view restyles a moment later: a repaint of its own, which would be
    // counted as the hover's on a slow machine. Let it happen first.
    QSignalSpy restyled(view.get(), &VisiblePartTextView::visibleRestyled);
    open(threeImages);
    // The spy was connected before open(), so a restyle that happened during the opening is
    // already in it. Waiting in that case would look for a second signal that might not come.
    if (restyled.isEmpty()) {
        ASSERT_TRUE(restyled.wait(5000));
    }
    // A copy, so the points used below stay the same whatever later paints record.
    const auto rects = view->imageRects();
    PaintCounter counter;
    view->viewport()->installEventFilter(&counter);
    QCoreApplication::processEvents(); // paints still pending from the opening
    counter.paints = 0;
    // Runs the event loop after the move, so that a repaint the hover scheduled has been counted
    // when this returns.
    const auto moveTo = [&](const QPointF& document) {
        QTest::mouseMove(view->viewport(), viewportPoint(document));
        QCoreApplication::processEvents();
    };
    moveTo(rects[0].rect.center());
    EXPECT_EQ(view->hoveredImageURL(), url(QStringLiteral("red.png")));
    EXPECT_EQ(counter.paints, 1);
    moveTo(rects[0].rect.center() + QPointF(20, 10)); // the same image
    EXPECT_EQ(counter.paints, 1);
    // The eye: a dark disc round the centre, the red showing through it.
    const QImage hovered = view->viewport()->grab().toImage();
    const double disc = *PreviewDecorationStyle::eyeDiameter(rects[0].rect);
    // A point 0.45 of the diameter from the centre is still inside the disc, whose radius is 0.5
    // of it, and close to its rim. The red channel drops there from 1 to about 0.52, while the
    // image's corner stays pure red.
    const QColor shaded = hovered.pixelColor(viewportPoint(rects[0].rect.center() + QPointF(0.45 * disc, 0)));
    EXPECT_NEAR(shaded.redF(), 0.52, 0.05);
    EXPECT_EQ(hovered.pixelColor(viewportPoint(rects[0].rect.topLeft() + QPointF(3, 3))), QColor(Qt::red));
    EXPECT_TRUE(hovered.save(MirelTest::screenshotPath(QStringLiteral("newer-preview-hovered-image"))));

    counter.paints = 0;
    moveTo(rects[1].rect.center());
    EXPECT_EQ(view->hoveredImageURL(), url(QStringLiteral("blue.png")));
    // One image loses its eye and another gains it. The test asks for at least one paint and
    // leaves open how many the change takes.
    EXPECT_GE(counter.paints, 1);
    counter.paints = 0;
    // sendEvent() delivers at once and does not take ownership, so the same event on the stack can
    // be sent twice.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view.get(), &leave);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->hoveredImageURL(), std::nullopt);
    EXPECT_GE(counter.paints, 1);
    counter.paints = 0;
    QCoreApplication::sendEvent(view.get(), &leave);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0); // nothing hovered: no repaint
}

TEST_F(PreviewImagePassTest, AClickOpensTheImagesOfThePassEachOnce)
{
    RecordingPresenter presenter;
    ImagePreviewPresenter::install(&presenter);
    open(threeImages);
    const auto rects = view->imageRects();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, viewportPoint(rects[1].rect.center()));
    ASSERT_EQ(presenter.calls.size(), 1u);
    // The three rectangles name red, blue and red, which makes a list of two. The second rectangle
    // opens at index 1, and the third is red again and opens at index 0.
    EXPECT_EQ(presenter.calls[0].urls, (QList<QUrl>{url(QStringLiteral("red.png")), url(QStringLiteral("blue.png"))}));
    EXPECT_EQ(presenter.calls[0].index, 1);
    EXPECT_TRUE(presenter.calls[0].animated);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, viewportPoint(rects[2].rect.center()));
    ASSERT_EQ(presenter.calls.size(), 2u);
    EXPECT_EQ(presenter.calls[1].index, 0);
    EXPECT_TRUE(view->selection().isEmpty()); // the click was the image's, not the text's
    // The installed pointer refers to a local object, so it is cleared before that object goes out
    // of scope.
    ImagePreviewPresenter::install(nullptr);
}

TEST_F(PreviewImagePassTest, AClickOpensTheImagePreviewWindowPlaying)
{
    // The controller is given a reference to the defaults, so the shared pointer is held for the
    // whole test.
    const std::shared_ptr<UserDefaults> standardDefaults = UserDefaults::standard(MirelTest::settings());
    ImagePreviewWindowController preview(*standardDefaults);
    ImagePreviewPresenter::install(&preview);
    open(threeImages);
    const auto rects = view->imageRects();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, viewportPoint(rects[1].rect.center()));
    QCoreApplication::processEvents();
    ASSERT_NE(preview.window(), nullptr);
    EXPECT_TRUE(preview.window()->isVisible());
    EXPECT_EQ(preview.window()->windowTitle(), QStringLiteral("blue.png"));
    ASSERT_NE(preview.view(), nullptr);
    // The window receives both images of the note, although the title and the picture shown are
    // those of the clicked one.
    EXPECT_EQ(preview.view()->imageURLs(), (QList<QUrl>{url(QStringLiteral("red.png")), url(QStringLiteral("blue.png"))}));
    EXPECT_EQ(preview.view()->image().size(), QSize(200, 150));
    preview.window()->hide();
    ImagePreviewPresenter::install(nullptr);
}

TEST_F(PreviewImagePassTest, RawModeDrawsNoImagesAndKeepsTheirRectangles)
{
    open(threeImages);
    // Copied before the switch, as the place where red was drawn is sampled again afterwards.
    const auto rects = view->imageRects();
    // The view and its renderer each have their own raw mode setting. Both are set before the
    // re-render.
    view->previewRawMode = true;
    view->renderer().setRawMode(true);
    view->rerender();
    view->viewport()->repaint();
    EXPECT_EQ(view->imageRects().size(), rects.size());
    const QImage frame = view->viewport()->grab().toImage();
    EXPECT_NE(frame.pixelColor(viewportPoint(rects[0].rect.center())), QColor(Qt::red));
}

// A file swapped for a FIFO or grown past the cap after styling never
// blocks a paint and draws nothing.
TEST_F(PreviewImagePassTest, AFifoOrAnOversizedFileNeverBlocksPainting)
{
    ImageLoader& background = remakeWith(std::make_unique<ImageLoader>());
    // Both files start as real images so that styling accepts them. They are swapped after the
    // render and before the window is shown.
    writeImage(QStringLiteral("pipe.png"), {50, 50}, Qt::green);
    writeImage(QStringLiteral("huge.png"), {50, 50}, Qt::green);
    view->setText(QStringLiteral("![[pipe.png]]\n\n![[huge.png]]\n"));
    view->renderer().render(*view);
    // Proves that the first embed was resolved. Without this the test could pass simply because
    // there was nothing to draw.
    ASSERT_NE(view->styles().value<QUrl>(0, AttributeKey::wikiImage), nullptr);
    ASSERT_TRUE(QFile::remove(vault.path(QStringLiteral("pipe.png"))));
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // here does, so a plain open during a paint would hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(vault.path(QStringLiteral("pipe.png"))).constData(), 0600), 0);
    QFile huge(vault.path(QStringLiteral("huge.png")));
    ASSERT_TRUE(huge.resize(ImageFileResolver::maxFileSize + 1));
    view->show();
    // Each round paints, lets the background loads finish and delivers their results, so a late
    // result would still get a paint to show itself in.
    for (int i = 0; i < 3; ++i) {
        view->viewport()->repaint();
        background.waitForPending();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(view->imageRects().empty());
}

TEST_F(PreviewImagePassTest, MemoryStaysUnderTheBoundWith200LargeImages)
{
    // One decoded picture takes 1600 × 1200 × 4 = 7,680,000 bytes. Two fit in the 16,777,216 bytes
    // allowed and a third does not, so scrolling through 200 has to evict.
    const qint64 bound = 16LL * 1024 * 1024;
    ImageLoader& bounded = remakeWith(std::make_unique<ImageLoader>(ImageLoader::Mode::synchronous, bound));
    QImage image(1600, 1200, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // The picture is encoded once and the same bytes are written under 200 names, so each embed
    // has a file of its own.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QString text;
    for (int i = 0; i < 200; ++i) {
        QFile file(vault.path(QStringLiteral("large%1.png").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png);
        text += QStringLiteral("![[large%1.png]]\n\n").arg(i);
    }
    open(text);
    QScrollBar* bar = view->verticalScrollBar();
    qint64 most = 0;
    int drawn = 0;
    // Moves down one viewport height at a time and stops at the end of the note, or after 101
    // steps if the end keeps moving away.
    for (int step = 0; step <= 100 && bar->value() < bar->maximum(); ++step) {
        bar->setValue(bar->value() + view->viewport()->height());
        view->viewport()->repaint();
        QCoreApplication::processEvents();
        // Adds up the rectangles found at each stop, so an image recorded at two stops counts
        // twice. The total shows that the scroll really passed images, without which the memory
        // bound would prove nothing.
        drawn += int(view->imageRects().size());
        most = std::max(most, bounded.cachedBytes());
    }
    EXPECT_GT(drawn, 150);
    EXPECT_LE(most, bound);
}

} // namespace
