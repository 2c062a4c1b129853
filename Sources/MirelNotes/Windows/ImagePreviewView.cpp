/*
 * Shows one image of a list at a time and turns clicks and keys into steps through the list or
 * changes of zoom. A step sets the index and runs load, which drops the old picture, reads the new
 * file and asks for a fit. Zoom changes go through setZoom, which updates the field, the label and
 * the image view together; the image view's own reports come back to it through a queued
 * connection. The shared state is m_image: while it is null, the busy indicator shows and copying
 * is disabled.
 */
#include "ImagePreviewView.h"

#include "ImageViewMath.h"
#include "PreviewImageReader.h"
#include "PreviewToolButton.h"
#include "ZoomableImageView.h"

#include "MirelNotes/Platform/KeyNames.h"
#include "MirelNotes/Ui/Divider.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The area under the image, dark whatever the desktop's theme.
const QColor imageAreaBackground = QColor::fromRgbF(0.12f, 0.12f, 0.13f);
// Opacities of the palette's text colour: the zoom figure and the file name use the first, the
// fainter position counter the second.
constexpr double previewSecondaryText = 0.55;
constexpr double previewTertiaryText = 0.3;
// In logical pixels. It limits the name label and is also the width the name is shortened to in
// showImageState, so the two agree.
constexpr int nameBlockMaxWidth = 200;

enum class PreviewCommand { close, next, previous, zoomIn, zoomOut, fit };

// The commands bind characters, not keys: "+" is Ctrl+"+" whether the layout
// needs Shift for it or not, so Shift is ignored with Ctrl. The keypad's keys
// count as the main ones.
std::optional<PreviewCommand> previewCommandFor(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        switch (event.key()) {
        case Qt::Key_Escape: return PreviewCommand::close;
        // Left and Down go forward, Right and Up go back. The help texts of the toolbar's previous
        // and next buttons name the same arrows, so change them together.
        case Qt::Key_Left:
        case Qt::Key_Down: return PreviewCommand::next;
        case Qt::Key_Right:
        case Qt::Key_Up: return PreviewCommand::previous;
        default: return std::nullopt;
        }
    }
    // Ctrl must be held and Shift may be. Ctrl+Alt+0 fails because Alt remains, and Shift+Left
    // fails because nothing remains once Shift is removed.
    if ((modifiers & ~Qt::ShiftModifier) != Qt::ControlModifier)
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: return PreviewCommand::zoomIn;
    case Qt::Key_Minus: return PreviewCommand::zoomOut;
    case Qt::Key_0: return PreviewCommand::fit;
    case Qt::Key_W: return PreviewCommand::close;
    default: return std::nullopt;
    }
}

// "Zoom In (Ctrl++)": the button's help with its key in the desktop's words.
QString shortcutHelp(QStringView action, QStringView glyphKeys)
{
    return action.toString() + QStringLiteral(" (") + shortcutDisplayText(glyphKeys) + u')';
}

QColor previewTextColor(const QWidget& widget, double opacity)
{
    // The colour is taken from the palette at the moment of the call; only its alpha is changed.
    QColor color = widget.palette().color(QPalette::WindowText);
    color.setAlphaF(float(opacity));
    return color;
}

void setTextColor(QLabel& label, const QColor& color)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

// Sizes are logical pixels, as everywhere in the application.
QLabel* makeLabel(int pixelSize, double opacity, QWidget& owner)
{
    auto* label = new QLabel(&owner);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    setTextColor(*label, previewTextColor(owner, opacity));
    return label;
}

QFrame* previewDivider(Qt::Orientation orientation, QWidget* parent)
{
    return makeDivider(orientation, previewTextColor(*parent, 0.2), parent);
}

} // namespace

// The index is clamped against m_imageURLs, which is declared earlier and so already filled, while
// the parameter has been moved from. With 3 images an index of 7 becomes 2; with none it becomes 0
// and currentURL returns nothing. No file is read here, as load waits for the first show.
ImagePreviewView::ImagePreviewView(QList<QUrl> imageURLs, int currentIndex, bool animated, Actions actions,
                                   QWidget* parent)
    : QWidget(parent)
    , m_imageURLs(std::move(imageURLs))
    , m_animated(animated)
    , m_actions(std::move(actions))
    , m_currentIndex(ImageViewMath::clampIndex(currentIndex, int(m_imageURLs.size())))
{
    // The key commands are handled by this widget, so it accepts focus by Tab and by click,
    // besides the setFocus call in showEvent.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The toolbar and the image area must be built before the calls at the end of the constructor:
    // setZoom and showImageState use the labels, the copy button and the image view without null
    // checks.
    layout->addWidget(makeToolbar());
    layout->addWidget(previewDivider(Qt::Horizontal, this));
    layout->addWidget(makeImageArea(), 1);
    connect(m_imageView, &ZoomableImageView::magnificationChanged, this, &ImagePreviewView::setZoom,
            Qt::QueuedConnection); // written back on the next turn, never inside the current change
    setZoom(1.0);
    showImageState();
}

ImagePreviewView::~ImagePreviewView() = default;

QWidget* ImagePreviewView::makeToolbar()
{
    auto* toolbar = new QWidget(this);
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(4);
    const auto button = [&](const char* icon, const QString& help, void (ImagePreviewView::*action)()) {
        auto* tool = new PreviewToolButton(QString::fromLatin1(icon), help, toolbar);
        connect(tool, &QAbstractButton::clicked, this, action);
        return tool;
    };
    row->addWidget(button("minus.magnifyingglass", shortcutHelp(u"Zoom Out", u"⌘−"), &ImagePreviewView::zoomOut));
    // The label starts as a child of this view, whose palette gives its colour; adding it to the
    // row moves it under the toolbar.
    m_zoomLabel = makeLabel(11, previewSecondaryText, *this);
    // Fixed-width digits and the minimum width hold the neighbouring buttons in place when the
    // text grows, say from 50% to 100%.
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(11);
    m_zoomLabel->setFont(digits);
    m_zoomLabel->setMinimumWidth(44);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    row->addWidget(m_zoomLabel);
    row->addWidget(button("plus.magnifyingglass", shortcutHelp(u"Zoom In", u"⌘+"), &ImagePreviewView::zoomIn));
    row->addWidget(button("1.magnifyingglass", QStringLiteral("Actual Size (100%)"), &ImagePreviewView::actualSize));
    row->addSpacing(4);
    QFrame* divider = previewDivider(Qt::Vertical, toolbar);
    divider->setFixedHeight(16);
    row->addWidget(divider);
    row->addSpacing(4);
    row->addWidget(button("arrow.up.left.and.arrow.down.right", shortcutHelp(u"Fit to Window", u"⌘0"),
                          &ImagePreviewView::fitToWindow));
    row->addStretch(1);
    // With fewer than two images there is nowhere to step, so both buttons are left out and their
    // pointers stay null for callers of previousButton and nextButton.
    if (m_imageURLs.size() >= 2) {
        m_previousButton = button("chevron.left", QStringLiteral("Previous Image (→ / ↑)"), &ImagePreviewView::previousImage);
        row->addWidget(m_previousButton);
    }
    row->addWidget(makeNameBlock());
    if (m_imageURLs.size() >= 2) {
        m_nextButton = button("chevron.right", QStringLiteral("Next Image (← / ↓)"), &ImagePreviewView::nextImage);
        row->addWidget(m_nextButton);
    }
    row->addStretch(1);
    m_copyButton = new QPushButton(QStringLiteral("Copy Image"), toolbar);
    // A click on this button must not take the focus from the view, or the arrow keys would stop
    // going straight to it.
    m_copyButton->setFocusPolicy(Qt::NoFocus);
    QFont small = m_copyButton->font(); // the small control size
    small.setPixelSize(11);
    m_copyButton->setFont(small);
    connect(m_copyButton, &QPushButton::clicked, this, &ImagePreviewView::copyImage);
    row->addWidget(m_copyButton);
    return toolbar;
}

QWidget* ImagePreviewView::makeNameBlock()
{
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    m_nameLabel = makeLabel(11, previewSecondaryText, *this);
    m_nameLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel->setMaximumWidth(nameBlockMaxWidth);
    column->addWidget(m_nameLabel);
    // The counter exists only for two or more images, which is why showImageState tests the
    // pointer before writing to it.
    if (m_imageURLs.size() >= 2) {
        m_counterLabel = makeLabel(9, previewTertiaryText, *this);
        m_counterLabel->setAlignment(Qt::AlignCenter);
        column->addWidget(m_counterLabel);
    }
    return block;
}

// The busy indicator lies over the image view, which always keeps its place and
// size, so a fit never meets a view that has not been laid out.
QWidget* ImagePreviewView::makeImageArea()
{
    auto* area = new QWidget(this);
    // Without this a plain child widget does not paint its own Window colour, and the parent's
    // background would show instead of the dark one.
    area->setAutoFillBackground(true);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, imageAreaBackground);
    area->setPalette(palette);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    m_imageView = new ZoomableImageView(area);
    grid->addWidget(m_imageView, 0, 0);
    // Created after the image view, so it is stacked above it in the grid cell they share. The
    // range of 0 to 0 makes the bar run without showing any progress value.
    m_busy = new QProgressBar(area);
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedWidth(120);
    grid->addWidget(m_busy, 0, 0, Qt::AlignCenter);
    return area;
}

QList<PreviewToolButton*> ImagePreviewView::toolButtons() const
{
    // The buttons come back in the order they were added to the toolbar, so makeToolbar has to
    // create them from left to right.
    return findChildren<PreviewToolButton*>();
}

std::optional<QUrl> ImagePreviewView::currentURL() const
{
    // This fails only for an empty list, since the index is otherwise clamped at construction and
    // wrapped by each step.
    if (m_currentIndex < 0 || m_currentIndex >= m_imageURLs.size())
        return std::nullopt;
    return m_imageURLs[m_currentIndex];
}

void ImagePreviewView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again when a hidden or minimised window returns; the flag keeps the picture
    // and its zoom from being reset then.
    if (m_appeared)
        return;
    m_appeared = true;
    setFocus();
    load();
}

void ImagePreviewView::keyPressEvent(QKeyEvent* event)
{
    const std::optional<PreviewCommand> command = previewCommandFor(*event);
    // The base class ignores a key it does not use, which lets the event travel on to the parent
    // widget.
    if (!command)
        return QWidget::keyPressEvent(event);
    event->accept();
    switch (*command) {
    case PreviewCommand::close:
        // Both actions are optional, and calling an empty std::function would throw.
        if (m_actions.onClose)
            m_actions.onClose();
        break;
    case PreviewCommand::next: nextImage(); break;
    case PreviewCommand::previous: previousImage(); break;
    case PreviewCommand::zoomIn: zoomIn(); break;
    case PreviewCommand::zoomOut: zoomOut(); break;
    case PreviewCommand::fit: fitToWindow(); break;
    }
}

void ImagePreviewView::nextImage()
{
    // Steps wrap around: from index 4 of 5 images the next one is 0. A single image gives no index
    // and is not read again.
    if (const std::optional<int> next = ImageViewMath::nextIndex(m_currentIndex, int(m_imageURLs.size())))
        setCurrentIndex(*next);
}

void ImagePreviewView::previousImage()
{
    if (const std::optional<int> previous = ImageViewMath::previousIndex(m_currentIndex, int(m_imageURLs.size())))
        setCurrentIndex(*previous);
}

void ImagePreviewView::setCurrentIndex(int index)
{
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    load();
}

void ImagePreviewView::zoomIn()
{
    setZoom(ImageViewMath::zoomIn(m_zoom));
}

void ImagePreviewView::zoomOut()
{
    setZoom(ImageViewMath::zoomOut(m_zoom));
}

void ImagePreviewView::actualSize()
{
    setZoom(1.0);
}

void ImagePreviewView::fitToWindow()
{
    // Zero is a request, not a magnification. The value the image view settles on replaces it
    // through magnificationChanged.
    setZoom(0);
}

void ImagePreviewView::copyImage()
{
    // The copy is the picture as it was read, whatever the zoom, and not the current frame of an
    // animation.
    if (m_image.isNull())
        return;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(m_image);
}

// The file is read here, on the GUI thread: a preview shows one picture at a
// time, and a failed read only leaves the busy indicator up.
void ImagePreviewView::load()
{
    const std::optional<QUrl> url = currentURL();
    if (!url)
        return;
    // The old movie has to go first, or its next frame would be drawn over the new picture.
    stopPlaying();
    m_image = QImage();
    showImageState();
    // Called before the read, so the listener learns of the new address even when the file cannot
    // be read.
    if (m_actions.onNavigate)
        m_actions.onNavigate(*url);
    std::optional<PreviewImageReader::PreviewImage> read = PreviewImageReader::read(*url);
    if (read) {
        m_image = read->image;
        m_imageView->setImage(m_image);
        if (m_animated && read->animated)
            play(read->bytes);
    } else {
        m_imageView->setImage(QImage());
    }
    showImageState();
    // Each load ends in a fit, so a zoom chosen for one picture is not carried to the next. It
    // follows setImage so that the fit is asked for with the new picture in place.
    setZoom(0);
}

void ImagePreviewView::play(const QByteArray& bytes)
{
    // The view owns the movie and the movie owns the buffer, so deleting the movie frees both.
    // QMovie does not take over its device and reads frames from it while playing, so the buffer
    // must live as long as the movie.
    m_movie = new QMovie(this);
    auto* buffer = new QBuffer(m_movie);
    buffer->setData(bytes);
    m_movie->setDevice(buffer);
    // Frames go straight to the image view; m_image keeps the still picture.
    connect(m_movie, &QMovie::frameChanged, this, [this] { m_imageView->setFrame(m_movie->currentImage()); });
    m_movie->start();
}

bool ImagePreviewView::isPlaying() const
{
    return !m_movie.isNull();
}

void ImagePreviewView::stopPlaying()
{
    // The QPointer becomes null with the deletion, so isPlaying is false at once. Deleting null
    // does nothing, so this may be called when no movie exists.
    delete m_movie;
}

// Takes requests from the commands and reports from the image view alike. The value is not clamped
// here, because 0 has to pass through as the request for a fit.
void ImagePreviewView::setZoom(double zoom)
{
    m_zoom = zoom;
    m_zoomLabel->setText(ImageViewMath::zoomLabel(zoom));
    m_imageView->applyZoom(zoom);
    Q_EMIT zoomChanged(zoom);
}

// Derives the widgets' state from m_image and m_currentIndex, so it has to run again after either
// changes. That is why load calls it twice: once with the picture dropped and once after the read.
void ImagePreviewView::showImageState()
{
    const bool hasImage = !m_image.isNull();
    m_busy->setVisible(!hasImage);
    m_copyButton->setEnabled(hasImage);
    const std::optional<QUrl> url = currentURL();
    const QString name = url ? url->fileName() : QString();
    // Shortened in the middle, so the start of the name and its extension stay readable; the
    // tooltip keeps the full name.
    m_nameLabel->setText(m_nameLabel->fontMetrics().elidedText(name, Qt::ElideMiddle, nameBlockMaxWidth));
    m_nameLabel->setToolTip(name);
    if (m_counterLabel)
        m_counterLabel->setText(ImageViewMath::counterText(m_currentIndex, int(m_imageURLs.size())));
}
