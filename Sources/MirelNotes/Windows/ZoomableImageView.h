#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <optional>

// The image area of the image preview: one decoded image drawn at a
// magnification between 5 % and 800 %, fitted to the view on request, zoomed
// with the wheel about the pointer and panned by dragging. It reports every
// magnification it applies; the owner writes it back into its zoom, and a zoom
// that comes back within half a percent changes nothing, so the loop settles.
class ZoomableImageView : public QWidget {
    Q_OBJECT

public:
    explicit ZoomableImageView(QWidget* parent = nullptr);
    ~ZoomableImageView() override;

    // A new image: the pan is reset and a fit is due at the next layout.
    void setImage(const QImage& image);
    // The next frame of the same (animated) image: nothing else changes.
    void setFrame(const QImage& frame);
    bool hasImage() const { return !m_pixmap.isNull(); }
    QSize imageSize() const { return m_imageSize; }

    // The owner's zoom: 0 asks for a fit at the next layout; any other value is
    // applied about the image's centre, unless it is within half a percent of the
    // current magnification or a fit is pending.
    void applyZoom(double zoom);

    // Fits the image into the bounds now; does nothing without an image or width.
    void fitToView();
    // Applies a magnification (clamped), about `point` when given.
    void setMagnification(double magnification, std::optional<QPointF> point = std::nullopt);

    double magnification() const { return m_magnification; }
    QPointF imageOffset() const { return m_imageOffset; }
    bool needsFit() const { return m_needsFit; }
    bool isDragging() const { return m_dragStart.has_value(); }
    // Where the image is drawn, in the view's coordinates.
    QRectF imageRect() const;

Q_SIGNALS:
    void magnificationChanged(double magnification);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Asks for one layout pass on the next turn of the event loop; requests
    // made before it merge into it.
    void setNeedsLayout();
    void layOut();
    void endDrag();

    // Converted once, so that painting only scales what is visible.
    QPixmap m_pixmap;
    QSize m_imageSize;
    double m_magnification = 1.0;
    QPointF m_imageOffset;
    bool m_needsFit = true;
    std::optional<QPointF> m_dragStart;
    QPointF m_dragOffsetAtStart;
};
