/*
 * Replays recorded items on a QPainter in list order. Each item is painted between a save and a
 * restore, so its clip, font, pen and hints do not carry over to the next, and its kind selects a
 * painter call or one of the helpers below.
 */
#include "DrawListPainter.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QWidget>

DrawListPainter::DrawListPainter(QPainter& painter, const QWidget* widget)
    : m_painter(painter)
    , m_widget(widget)
{
}

void DrawListPainter::paint(const DrawList& list, size_t from)
{
    for (size_t i = from; i < list.size(); ++i)
        paint(list.items()[i]);
}

void DrawListPainter::paint(const DrawItem& item)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    // Intersecting keeps a clip the painter already has, such as a paint event's region; replacing
    // it would let the item draw outside that.
    if (!item.clip.isEmpty())
        m_painter.setClipRect(item.clip, Qt::IntersectClip);
    switch (item.kind) {
    case DrawItem::Kind::fill:
        m_painter.fillPath(item.path, item.color);
        break;
    case DrawItem::Kind::stroke: {
        QPen pen(item.color, item.lineWidth, Qt::SolidLine, item.cap, item.join);
        m_painter.strokePath(item.path, pen);
        break;
    }
    case DrawItem::Kind::text:
        m_painter.setFont(item.font);
        m_painter.setPen(item.color);
        if (item.layout)
            paintShapedText(item);
        else
            m_painter.drawText(item.origin, item.text);
        break;
    case DrawItem::Kind::layout:
        paintLayout(item);
        break;
    case DrawItem::Kind::image:
        // A picture at its own size on whole pixels needs no smoothing: it is
        // then a plain copy of its pixels, which Qt does on this thread
        // instead of handing a smoothed fill to its painting threads.
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform, !isPixelCopy(item));
        m_painter.drawImage(item.rect, item.image);
        break;
    case DrawItem::Kind::systemCheckbox:
        paintSystemCheckbox(item);
        break;
    }
    m_painter.restore();
}

bool DrawListPainter::isPixelCopy(const DrawItem& item)
{
    const QPointF corner = item.rect.topLeft();
    // Sizes are compared in device-independent pixels: a 40×40 image with a pixel ratio of 2 fits
    // a 20×20 rectangle. A corner at 3.5 is not whole and needs smoothing.
    return item.rect.size() == item.image.deviceIndependentSize() && corner == corner.toPoint();
}

void DrawListPainter::paintLayout(const DrawItem& item)
{
    if (!item.layout)
        return;
    // The item may ask for fewer lines than the layout has, which cuts the text short, and never
    // gets more than exist.
    const int lines = std::min(item.lineCount, item.layout->lineCount());
    for (int i = 0; i < lines; ++i)
        item.layout->lineAt(i).draw(&m_painter, item.origin);
}

// The line's baseline goes where drawText would put the text's.
void DrawListPainter::paintShapedText(const DrawItem& item)
{
    // The layout must hold at least one line. Drawing places the layout's origin, not the
    // baseline, so the line's offset and ascent are taken off: for a baseline at 100 and an ascent
    // of 12 the layout goes to 88.
    const QTextLine line = item.layout->lineAt(0);
    line.draw(&m_painter, item.origin - QPointF(line.x(), line.y() + line.ascent()));
}

void DrawListPainter::paintSystemCheckbox(const DrawItem& item)
{
    QStyleOptionButton option;
    if (m_widget)
        option.initFrom(m_widget);
    // Styles work in whole pixels; this is the smallest whole rectangle that contains the item's.
    option.rect = item.rect.toAlignedRect();
    // Set after initFrom, so the box looks enabled even when the widget is not.
    option.state |= QStyle::State_Enabled;
    // The three check flags exclude one another, so they are cleared before the switch sets one.
    option.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
    switch (item.state) {
    case CheckboxState::checked:
        option.state |= QStyle::State_On;
        break;
    case CheckboxState::indeterminate:
        option.state |= QStyle::State_NoChange;
        break;
    case CheckboxState::unchecked:
        option.state |= QStyle::State_Off;
        break;
    }
    const QStyle* style = m_widget ? m_widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &m_painter, m_widget);
}
