/*
 * Drives the image preview window from outside: show opens it on a list of URLs, press sends keys
 * to the focused widget, and the tests then read the title, labels, buttons, zoom and image. Both
 * helpers let pending events run, because the zoom that fits an image is reported back after
 * loading. Each show replaces the view, so a reference from an earlier show must not be used after
 * the next one. Zoom is a factor, with 1.0 for actual size.
 */
#include "ImagePreviewFixture.h"

#include "MirelNotes/Windows/ImageViewMath.h"

#include "MirelNotes/Windows/PreviewToolButton.h"
#include "MirelNotes/Windows/ZoomableImageView.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QClipboard>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <sys/stat.h>

namespace {

using ImagePreviewWindow = ImagePreviewFixture;

// Lists the symbols in tool bar order, so one comparison checks which buttons exist and where they
// stand.
QStringList symbolsOf(const ImagePreviewView& view)
{
    QStringList symbols;
    for (const PreviewToolButton* button : view.toolButtons())
        symbols.append(button->symbol());
    return symbols;
}

TEST_F(ImagePreviewWindow, ThreeImagesShowTheSecondFittedWithItsCounterAndChevrons)
{
    // Indexes count from 0 and the counter from 1, so index 1 reads "2 of 3".
    ImagePreviewView& shown = show(urls({"a.png", "b.png", "c.png"}), 1);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().windowTitle(), QStringLiteral("b.png"));
    EXPECT_EQ(window().size(), QSize(720, 540));
    EXPECT_TRUE(window().windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window().windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(shown.currentIndex(), 1);
    EXPECT_EQ(shown.nameLabel()->text(), QStringLiteral("b.png"));
    ASSERT_NE(shown.counterLabel(), nullptr);
    EXPECT_EQ(shown.counterLabel()->text(), QStringLiteral("2 of 3"));
    EXPECT_EQ(symbolsOf(shown), (QStringList{"minus.magnifyingglass", "plus.magnifyingglass", "1.magnifyingglass",
                                             "arrow.up.left.and.arrow.down.right", "chevron.left", "chevron.right"}));
    // Right and Up go back in the list, Left and Down go forward; the tests below rely on this
    // when they press Left for the next image.
    EXPECT_EQ(shown.previousButton()->toolTip(), QStringLiteral("Previous Image (→ / ↑)"));
    const QStringList help{QStringLiteral("Zoom Out (Ctrl+\u2212)"), QStringLiteral("Zoom In (Ctrl++)"),
                           QStringLiteral("Actual Size (100%)"), QStringLiteral("Fit to Window (Ctrl+0)")};
    for (qsizetype i = 0; i < help.size(); ++i)
        EXPECT_EQ(shown.toolButtons().at(i)->toolTip(), help.at(i)) << "the keys in the desktop's words";
    EXPECT_FALSE(shown.busyIndicator()->isVisible());
    EXPECT_TRUE(shown.copyButton()->isEnabled());
    const QSize area = shown.imageView()->size();
    // The fit leaves 40 pixels free in each direction and takes the smaller ratio. An area of 720
    // x 500, for example, gives min(680 / 1600, 460 / 1200), about 0.383. This image is larger
    // than the area, so the limit of 1.0 plays no part here.
    const double fitted = std::min((area.width() - 40) / 1600.0, (area.height() - 40) / 1200.0);
    EXPECT_DOUBLE_EQ(shown.zoom(), fitted) << "the fit was written back";
    EXPECT_EQ(shown.zoomLabel()->text(), ImageViewMath::zoomLabel(fitted));
}

TEST_F(ImagePreviewWindow, FewerThanTwoImagesShowNoCounterOrChevronsAndArrowsDoNothing)
{
    const struct {
        QList<QUrl> list;
        QString title;
        QString name;
        bool busy;
    } cases[] = {
        {urls({"a.png"}), QStringLiteral("a.png"), QStringLiteral("a.png"), false},
        {{}, QStringLiteral("Image Preview"), QString(), true},
    };
    for (const auto& c : cases) {
        ImagePreviewView& shown = show(c.list, 0);
        EXPECT_EQ(shown.counterLabel(), nullptr);
        EXPECT_EQ(shown.previousButton(), nullptr);
        EXPECT_EQ(shown.nextButton(), nullptr);
        // The four zoom buttons stay; just the two chevrons depend on the number of images.
        EXPECT_EQ(symbolsOf(shown).size(), 4);
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up})
            press(key);
        EXPECT_EQ(shown.currentIndex(), 0);
        EXPECT_EQ(window().windowTitle(), c.title);
        EXPECT_EQ(shown.nameLabel()->text(), c.name);
        EXPECT_EQ(shown.busyIndicator()->isVisible(), c.busy);
        EXPECT_EQ(shown.copyButton()->isEnabled(), !c.busy);
    }
}

TEST_F(ImagePreviewWindow, AnIndexOutsideTheListIsClamped)
{
    // 7 is past the end and becomes the last index, 2; -4 becomes 0; 2 is the last valid index and
    // stays.
    const struct {
        int index;
        int shown;
        const char* title;
    } cases[] = {{7, 2, "c.png"}, {-4, 0, "a.png"}, {2, 2, "c.png"}};
    for (const auto& c : cases) {
        ImagePreviewView& shown = show(urls({"a.png", "b.png", "c.png"}), c.index);
        EXPECT_EQ(shown.currentIndex(), c.shown) << c.index;
        EXPECT_EQ(window().windowTitle(), QString::fromLatin1(c.title)) << c.index;
    }
}

TEST_F(ImagePreviewWindow, ArrowsStepThroughTheListAndWrap)
{
    // Forward is (from + 1) modulo 3, so Left on 2 gives 0; backward from 0 wraps to 2.
    const struct {
        int from;
        Qt::Key key;
        int to;
    } cases[] = {
        {2, Qt::Key_Left, 0}, {0, Qt::Key_Left, 1}, {1, Qt::Key_Down, 2}, {2, Qt::Key_Down, 0},
        {0, Qt::Key_Up, 2},   {2, Qt::Key_Up, 1},   {0, Qt::Key_Right, 2}, {1, Qt::Key_Right, 0},
    };
    const QStringList names{"a.png", "b.png", "c.png"};
    for (const auto& c : cases) {
        ImagePreviewView& shown = show(urls({"a.png", "b.png", "c.png"}), c.from);
        press(c.key);
        // A failed ASSERT inside press returns from press alone, so the test has to stop itself
        // here.
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(shown.currentIndex(), c.to) << c.from << " key " << c.key;
        EXPECT_EQ(window().windowTitle(), names[c.to]);
        EXPECT_EQ(shown.counterLabel()->text(), QStringLiteral("%1 of 3").arg(c.to + 1));
        const QSize area = shown.imageView()->size();
        // The cap of 1.0 keeps small images at their own size: 400 x 300 is shown at 100 % where
        // the area has room for more.
        const double fitted = std::min({1.0, (area.width() - 40.0) / shown.image().width(),
                                        (area.height() - 40.0) / shown.image().height()});
        EXPECT_DOUBLE_EQ(shown.zoom(), fitted) << "each image is fitted as it loads";
    }
}

TEST_F(ImagePreviewWindow, CtrlKeysZoomStepByStepToTheLimitsAndFit)
{
    ImagePreviewView& shown = show(urls({"a.png", "b.png"}), 0);
    press(Qt::Key_1, Qt::NoModifier); // no command: nothing happens
    // Starts the steps from exactly 1.0, so that the labels below do not depend on the size of the
    // window.
    shown.actualSize();
    settle();
    ASSERT_DOUBLE_EQ(shown.zoom(), 1.0);
    // Each step multiplies or divides by 1.5, and the label rounds to whole percent: 1.5, 2.25,
    // 3.375 (338%), 5.0625 (506%), 7.59375 (759%). The next would be about 11.4 and stops at 8.
    // One step down from there is 8 / 1.5, or 533%, so the clamped value is the one that counts.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* label;
    } steps[] = {
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, "150%"}, // "+" typed with Shift
        {Qt::Key_Equal, Qt::ControlModifier, "225%"},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, "338%"},
        {Qt::Key_Plus, Qt::ControlModifier, "506%"},
        {Qt::Key_Plus, Qt::ControlModifier, "759%"},
        {Qt::Key_Plus, Qt::ControlModifier, "800%"},
        {Qt::Key_Plus, Qt::ControlModifier, "800%"},
        {Qt::Key_Plus, Qt::AltModifier, "800%"}, // not a command
        {Qt::Key_Minus, Qt::ControlModifier, "533%"},
    };
    for (const auto& step : steps) {
        press(step.key, step.modifiers);
        EXPECT_EQ(shown.zoomLabel()->text(), QString::fromLatin1(step.label)) << step.label;
    }
    // Twelve steps bring 5.33 down to the lower limit of 0.05; the others must leave it there.
    for (int i = 0; i < 20; ++i)
        press(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(shown.zoom(), 0.05);
    EXPECT_EQ(shown.zoomLabel()->text(), QStringLiteral("5%"));
    press(Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(shown.zoom(), 1.0) << "the 400 x 300 image fits at 100 %, never enlarged";
    // Moves on to the 1600 x 1200 image, where the fit is below 1.0 and has to be computed from
    // the view's size.
    press(Qt::Key_Left);
    press(Qt::Key_Minus, Qt::ControlModifier);
    press(Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(shown.zoom(), std::min((shown.imageView()->width() - 40.0) / 1600,
                                            (shown.imageView()->height() - 40.0) / 1200));
}

TEST_F(ImagePreviewWindow, AFitAfterNavigatingResetsThePanWhileActualSizeKeepsIt)
{
    ImagePreviewView& shown = show(urls({"a.png", "b.png"}), 0);
    ZoomableImageView& image = *shown.imageView();
    QTest::mousePress(&image, Qt::LeftButton, {}, {200, 200});
    // Built by hand to carry the held left button, as in a drag. From (200, 200) to (260, 230) the
    // image moves by (60, 30).
    QMouseEvent move(QEvent::MouseMove, QPointF(260, 230), image.mapToGlobal(QPointF(260, 230)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&image, &move);
    QTest::mouseRelease(&image, Qt::LeftButton, {}, {260, 230});
    ASSERT_EQ(image.imageOffset(), QPointF(60, 30));
    QTest::mouseClick(shown.toolButtons()[2], Qt::LeftButton); // Actual Size
    settle();
    EXPECT_DOUBLE_EQ(shown.zoom(), 1.0);
    EXPECT_EQ(image.imageOffset(), QPointF(60, 30));
    // Navigating loads the larger image, whose fit clears the offset and brings the zoom below
    // 1.0.
    press(Qt::Key_Left);
    EXPECT_EQ(image.imageOffset(), QPointF()) << "the next image is fitted and centred";
    EXPECT_LT(shown.zoom(), 1.0);
}

TEST_F(ImagePreviewWindow, TheMagnificationLoopSettlesAfterOneReport)
{
    ImagePreviewView& shown = show(urls({"b.png"}), 0);
    // The spies start after show, so the signals of the first fit are not counted.
    QSignalSpy writes(&shown, &ImagePreviewView::zoomChanged);
    QSignalSpy applied(shown.imageView(), &ZoomableImageView::magnificationChanged);
    press(Qt::Key_Equal, Qt::ControlModifier);
    // Extra rounds of events would bring further signals to light if the view and the image kept
    // answering each other.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(applied.size(), 1);
    ASSERT_EQ(writes.size(), 2) << "the command, then the report written back";
    // The report carries the same zoom as the command, so writing it back changes nothing and the
    // exchange ends.
    EXPECT_DOUBLE_EQ(writes[1][0].toDouble(), writes[0][0].toDouble());
}

TEST_F(ImagePreviewWindow, AnUnreadableFileKeepsTheIndicatorAndNavigationWorks)
{
    // The first 60 bytes alone: the file starts as a PNG but breaks off before its image is
    // complete.
    write(QStringLiteral("half.png"), TestImages::png({300, 300}, Qt::blue).left(60));
    write(QStringLiteral("empty.png"), {});
    // A bitmap header that claims 30000 x 30000 pixels: 3.4 GB, over the limit.
    QByteArray huge = QByteArray::fromHex("424d" "36000000" "00000000" "36000000" "28000000" "30750000" "30750000"
                                          "0100" "2000" "00000000" "00000000" "130b0000" "130b0000" "00000000"
                                          "00000000");
    write(QStringLiteral("huge.bmp"), huge);
    // Nothing writes to this pipe, so an ordinary blocking open for reading would hang the test.
    // The link to it checks that the kind of file is judged by the target; the link to itself has
    // no target at all.
    ASSERT_EQ(::mkfifo(vault.path(QStringLiteral("pipe.png")).toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(vault.path(QStringLiteral("pipe.png")), vault.path(QStringLiteral("to-pipe.png"))));
    ASSERT_TRUE(QFile::link(vault.path(QStringLiteral("loop.png")), vault.path(QStringLiteral("loop.png"))));
    // gone.png is never written, and the last URL does not name a local file.
    const QList<QUrl> unreadable{vault.url(QStringLiteral("bad.png")), vault.url(QStringLiteral("half.png")),
                                 vault.url(QStringLiteral("empty.png")), vault.url(QStringLiteral("huge.bmp")),
                                 vault.url(QStringLiteral("gone.png")), vault.url(QStringLiteral("pipe.png")),
                                 vault.url(QStringLiteral("to-pipe.png")), vault.url(QStringLiteral("loop.png")),
                                 QUrl(QStringLiteral("https://example.com/a.png"))};
    for (const QUrl& url : unreadable) {
        ImagePreviewView& shown = show({url, vault.url(QStringLiteral("a.png"))}, 0);
        EXPECT_TRUE(shown.image().isNull()) << url.toString().toStdString();
        EXPECT_TRUE(shown.busyIndicator()->isVisible());
        EXPECT_FALSE(shown.copyButton()->isEnabled());
        EXPECT_EQ(window().windowTitle(), url.fileName());
        // The readable a.png comes second in each list, so one step shows that a failed load
        // leaves navigation, the indicator and the copy button working.
        press(Qt::Key_Left);
        EXPECT_EQ(shown.currentIndex(), 1);
        EXPECT_FALSE(shown.image().isNull());
        EXPECT_FALSE(shown.busyIndicator()->isVisible());
        EXPECT_TRUE(shown.copyButton()->isEnabled());
    }
}

TEST_F(ImagePreviewWindow, CopyImagePutsTheShownImageOnTheClipboard)
{
    // Text is put there first, so that its absence afterwards proves the copy replaced the
    // clipboard and did not add to it.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    ImagePreviewView& shown = show(urls({"a.png", "c.png"}), 1);
    QTest::mouseClick(shown.copyButton(), Qt::LeftButton);
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), QSize(200, 800));
    EXPECT_EQ(copied.pixelColor(10, 10), QColor(Qt::darkGreen));
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty()) << "the old contents are gone";
}

TEST_F(ImagePreviewWindow, EscapeGivesTheFocusBackAndTheCloseButtonDoesNot)
{
    int returned = 0;
    show(urls({"a.png"}), 0, false, [&] { ++returned; });
    press(Qt::Key_Escape);
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(returned, 1);
    show(urls({"a.png"}), 0, false, [&] { ++returned; });
    press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window().isVisible()) << "Ctrl+W closes the window that has the keys";
    // Ctrl+W counts as leaving by keyboard: like Escape it calls the function given to show.
    EXPECT_EQ(returned, 2);

    show(urls({"a.png"}), 0, false, [&] { ++returned; });
    ASSERT_TRUE(window().isVisible());
    window().close(); // the title bar's close button
    settle();
    EXPECT_FALSE(window().isVisible());
    // The third function was passed to show but must not run, so the count stays at 2.
    EXPECT_EQ(returned, 2);
    EXPECT_NE(controller().view(), nullptr) << "closing only hides: the content stays until the next preview";
}

TEST_F(ImagePreviewWindow, ASecondShowReplacesTheContentAndKeepsTheFrame)
{
    // A QPointer becomes null when its widget is deleted, which shows that the second show
    // destroyed the first view.
    QPointer<ImagePreviewView> first = &show(urls({"a.png", "b.png"}), 0);
    window().setGeometry(40, 60, 600, 450);
    settle();
    // Read back after the events have run, so the comparison uses the frame the window really got.
    const QRect frame = window().geometry();
    ImagePreviewView& second = show(urls({"c.png"}), 0);
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(&second, first.data());
    EXPECT_EQ(second.imageURLs(), urls({"c.png"}));
    EXPECT_EQ(window().geometry(), frame);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("c.png"));
}

TEST_F(ImagePreviewWindow, TheFrameIsKeptInTheStandardDefaults)
{
    show(urls({"a.png"}), 0);
    window().setGeometry(30, 50, 640, 480);
    window().hide();
    // Hiding the window stores its frame as "x y width height". SetUp removed the key, so the
    // value comes from this test.
    EXPECT_EQ(standardDefaults->object(QStringLiteral("NSWindow Frame ImagePreviewWindow")).toString(),
              QStringLiteral("30 50 640 480"));
}

TEST_F(ImagePreviewWindow, ALinkToAnImageShowsTheImage)
{
    ASSERT_TRUE(QFile::link(vault.path(QStringLiteral("c.png")), vault.path(QStringLiteral("link.png"))));
    ImagePreviewView& shown = show(urls({"link.png"}), 0);
    EXPECT_EQ(shown.image().size(), QSize(200, 800));
    // The picture comes from the link's target, but the title keeps the name of the link.
    EXPECT_EQ(window().windowTitle(), QStringLiteral("link.png"));
}

TEST_F(ImagePreviewWindow, AGifOfThousandsOfFramesPlaysOneFrameAtATime)
{
    QByteArray gif = TestImages::animatedGif({64, 48});
    gif.chop(1); // the trailer
    for (int i = 0; i < 3000; ++i)
        gif += TestImages::gifFrame({64, 48}, i % 4);
    // The trailer goes back on after the 3000 added frames, so the file is again a complete GIF.
    gif += '\x3b';
    write(QStringLiteral("many.gif"), gif);
    ImagePreviewView& shown = show(urls({"many.gif"}), 0, true);
    EXPECT_EQ(shown.image().size(), QSize(64, 48));
    EXPECT_TRUE(shown.isPlaying());
    EXPECT_TRUE(shown.copyButton()->isEnabled());
    // Leaves time for playback to go on, to show that it does not stop shortly after the first
    // frame.
    QTest::qWait(250);
    EXPECT_TRUE(shown.isPlaying());
}

TEST_F(ImagePreviewWindow, AnimatedImagesPlayOnlyWhenAsked)
{
    ImagePreviewView& still = show(urls({"anim.gif"}), 0, false);
    EXPECT_FALSE(still.image().isNull());
    EXPECT_FALSE(still.isPlaying());
    ImagePreviewView& playing = show(urls({"anim.gif", "a.png"}), 0, true);
    EXPECT_TRUE(playing.isPlaying());
    // Stepping changes the image inside the same view, so the reference is still valid here.
    press(Qt::Key_Left);
    EXPECT_FALSE(playing.isPlaying()) << "a still image stops the movie";
}

} // namespace
