/*
 * Keeps one pixmap with a magnification and a pan offset, from which the drawing rectangle is
 * computed at each paint. A new image or a zoom of 0 only marks a fit as due; the fit is made in
 * the layout pass, which a posted event, a resize or a show can start. The wheel changes
 * magnification and offset together, while a drag changes the offset alone. Each drag pushes one
 * override cursor, and every way out of it goes through the same method to pop it.
 */
#include "ZoomableImageView.h"

#include "ImageViewMath.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

ZoomableImageView::ZoomableImageView(QWidget* parent)
    : QWidget(parent)
{
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::ClickFocus);
}

// The closed hand pushed by a drag is popped whatever ends the drag.
ZoomableImageView::~ZoomableImageView()
{
    endDrag();
}

void ZoomableImageView::setImage(const QImage& image)
{
    m_pixmap = QPixmap::fromImage(image);
    m_imageSize = image.size();
    m_imageOffset = {};
    m_needsFit = true;
    setNeedsLayout();
}

void ZoomableImageView::setFrame(const QImage& frame)
{
    // The image size is left alone, so a frame with other pixel dimensions is still drawn into the
    // same rectangle and the zoom does not jump.
    m_pixmap = QPixmap::fromImage(frame);
    update();
}

void ZoomableImageView::applyZoom(double zoom)
{
    if (zoom == 0) {
        m_needsFit = true;
        setNeedsLayout();
        return;
    }
    // While a fit is due, the owner's zoom is ignored: the fit would replace it at the next layout
    // anyway.
    if (std::abs(zoom - m_magnification) > ImageViewMath::sameMagnification && !m_needsFit)
        setMagnification(zoom);
}

void ZoomableImageView::fitToView()
{
    if (!hasImage())
        return;
    const std::optional<double> fitted = ImageViewMath::fit(m_imageSize, size());
    if (!fitted)
        return;
    m_imageOffset = {};
    m_magnification = *fitted;
    Q_EMIT magnificationChanged(m_magnification);
}

void ZoomableImageView::setMagnification(double magnification, std::optional<QPointF> point)
{
    const double next = ImageViewMath::clampMagnification(magnification);
    // The offset is worked out from the old magnification and the new one, so this must come
    // before the member is overwritten.
    if (point)
        m_imageOffset = ImageViewMath::offsetMagnifiedAbout(m_imageOffset, m_magnification, next, *point, size());
    m_magnification = next;
    update();
    Q_EMIT magnificationChanged(m_magnification);
}

QRectF ZoomableImageView::imageRect() const
{
    return ImageViewMath::imageRect(m_imageSize, m_magnification, size(), m_imageOffset);
}

void ZoomableImageView::setNeedsLayout()
{
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

bool ZoomableImageView::event(QEvent* event)
{
    if (event->type() != QEvent::LayoutRequest)
        return QWidget::event(event);
    layOut();
    return true;
}

// A fit waits for a layout with the view's real size; one at zero width finds
// nothing to do and is spent all the same.
void ZoomableImageView::layOut()
{
    // A hidden view keeps its fit pending; the show event lays out again and makes it then.
    if (m_needsFit && isVisible()) {
        fitToView();
        m_needsFit = false;
    }
    update();
}

void ZoomableImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void ZoomableImageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    layOut();
}

// The painter scales the one decoded image into its rectangle and clips it to
// the view: zooming and panning never make a scaled copy.
void ZoomableImageView::paintEvent(QPaintEvent*)
{
    if (!hasImage())
        return;
    QPainter painter(this);
    painter.setClipRect(rect());
    // Smoothing is used only when shrinking; at 100 % and above the image's own pixels stay sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_magnification < 1);
    painter.drawPixmap(imageRect(), m_pixmap, QRectF(m_pixmap.rect()));
}

void ZoomableImageView::hideEvent(QHideEvent* event)
{
    endDrag();
    QWidget::hideEvent(event);
}

void ZoomableImageView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // Only the fingers zoom: the scrolling a system adds after they lift would carry the zoom on.
    if (event->phase() == Qt::ScrollMomentum)
        return;
    // Touchpads may report pixels, which are preferred; a plain mouse wheel gives only the angle.
    const double delta = !event->pixelDelta().isNull() ? event->pixelDelta().y() : event->angleDelta().y();
    if (const std::optional<double> target = ImageViewMath::wheelTarget(m_magnification, delta))
        setMagnification(*target, event->position());
}

void ZoomableImageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    endDrag(); // a press without the release of the last one
    m_dragStart = event->position();
    m_dragOffsetAtStart = m_imageOffset;
    QApplication::setOverrideCursor(Qt::ClosedHandCursor);
}

void ZoomableImageView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragStart)
        return QWidget::mouseMoveEvent(event);
    // Measured from the press, not from the last move, so no rounding adds up: a press at x 100
    // with offset 20 and the pointer now at 130 gives 50.
    m_imageOffset = m_dragOffsetAtStart + (event->position() - *m_dragStart);
    update();
}

void ZoomableImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    endDrag();
}

void ZoomableImageView::endDrag()
{
    // Without this check a second call, such as a hide after the release, would pop an override
    // cursor that another part of the program had pushed.
    if (!m_dragStart)
        return;
    m_dragStart.reset();
    QApplication::restoreOverrideCursor();
}
