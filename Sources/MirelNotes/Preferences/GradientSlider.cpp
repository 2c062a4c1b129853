#include "GradientSlider.h"

#include "GradientSliderGeometry.h"
#include "PreferencesStyle.h"


#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

void paintThumb(QPainter& painter, const QRectF& thumb)
{
    // A soft shadow half a pixel below: black at 0.35, blurred by about a pixel.
    painter.setPen(Qt::NoPen);
    const QPointF shadowCentre = thumb.center() + QPointF(0, 0.5);
    const double radius = thumb.width() / 2;
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.12f));
    painter.drawEllipse(shadowCentre, radius + 1, radius + 1);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.35f));
    painter.drawEllipse(shadowCentre, radius, radius);
    painter.setBrush(Qt::white);
    painter.drawEllipse(thumb);
}

} // namespace

GradientSlider::GradientSlider(ValueBinding<double> value, QWidget* parent)
    : QWidget(parent)
    , m_value(std::move(value))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(GradientSliderGeometry::height));
    m_value.onChange(this, [this] { update(); });
}

void GradientSlider::setGradient(QList<PaletteColor> stops)
{
    if (stops == m_gradient)
        return;
    m_gradient = std::move(stops);
    update();
}

QSize GradientSlider::sizeHint() const
{
    return QSize(120, int(GradientSliderGeometry::height));
}

QSize GradientSlider::minimumSizeHint() const
{
    return QSize(int(GradientSliderGeometry::thumbDiameter) * 2, int(GradientSliderGeometry::height));
}

void GradientSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = GradientSliderGeometry::trackRect(width());
    QLinearGradient fill(track.topLeft(), track.topRight());
    const auto count = m_gradient.size();
    for (qsizetype i = 0; i < count; ++i)
        fill.setColorAt(count == 1 ? 0 : double(i) / double(count - 1), PreferencesStyle::drawn(m_gradient.at(i)));
    QPainterPath path;
    path.addRoundedRect(track, GradientSliderGeometry::trackRadius, GradientSliderGeometry::trackRadius);
    painter.fillPath(path, fill);
    paintThumb(painter, GradientSliderGeometry::thumbRect(m_value.get(), width()));
}

void GradientSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFrom(event->position().x());
}

void GradientSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    setFrom(event->position().x());
}

void GradientSlider::setFrom(double x)
{
    m_value.set(GradientSliderGeometry::valueAt(x, width()));
    update();
}
