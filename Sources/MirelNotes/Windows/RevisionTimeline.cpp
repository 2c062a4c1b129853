/*
 * Draws the track and its dots and turns pointer positions into snapshot indexes. Painting and
 * picking share endInset and trackWidth, so both use the same scale. A pick only emits
 * indexPicked; the highlighted dot moves when setDots is called with the new index.
 */
#include "RevisionTimeline.h"

#include "RevisionHistoryModel.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double timelineTrackHeight = 2;
constexpr double timelineCurrentDot = 10;
constexpr double timelineOtherDot = 6;

} // namespace

RevisionTimeline::RevisionTimeline(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(height);
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RevisionTimeline::setDots(int count, int current)
{
    m_count = count;
    m_current = current;
    update();
}

void RevisionTimeline::setColors(const QColor& accent, const QColor& secondary)
{
    m_accent = accent;
    m_secondary = secondary;
    update();
}

double RevisionTimeline::trackWidth() const
{
    // A widget narrower than both insets gives a track of 0, not a negative width.
    return std::max(0, width() - 2 * endInset);
}

double RevisionTimeline::dotX(int index) const
{
    // Five dots on a widget 110 wide have a track of 100, so index 2 sits at 5 + 100 * 2 / 4 = 55.
    // A lone dot sits at the left end, which also avoids dividing by zero.
    const double fraction = m_count > 1 ? double(index) / (m_count - 1) : 0;
    return endInset + trackWidth() * fraction;
}

void RevisionTimeline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor track = m_secondary;
    track.setAlphaF(track.alphaF() * 0.3f);
    painter.setBrush(track);
    const double middle = height / 2.0;
    painter.drawRoundedRect(QRectF(endInset, middle - timelineTrackHeight / 2, trackWidth(), timelineTrackHeight), 1, 1);
    QColor other = m_secondary;
    other.setAlphaF(other.alphaF() * 0.5f);
    for (int index = 0; index < m_count; ++index) {
        const bool isCurrent = index == m_current;
        const double size = isCurrent ? timelineCurrentDot : timelineOtherDot;
        painter.setBrush(isCurrent ? m_accent : other);
        painter.drawEllipse(QPointF(dotX(index), middle), size / 2, size / 2);
    }
}

void RevisionTimeline::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pick(event->position().x());
}

void RevisionTimeline::mouseMoveEvent(QMouseEvent* event)
{
    // A move event's button() is NoButton, so the held buttons are tested instead.
    if (event->buttons() & Qt::LeftButton)
        pick(event->position().x());
}

void RevisionTimeline::pick(double x)
{
    // During a drag x can lie outside the track, even below 0; without an index nothing is
    // emitted.
    if (const std::optional<int> index = RevisionHistoryModel::sliderIndex(x - endInset, trackWidth(), m_count))
        emit indexPicked(*index);
}
