/*
 * Builds the shapes the passes record and keeps them in the order they were added. Each factory
 * fills in the fields its kind needs and leaves the rest at their defaults, so a clip or a shaped
 * layout is set on the item afterwards.
 */
#include "DrawList.h"

DrawItem DrawItem::fill(DrawPass pass, QPainterPath path, QColor color)
{
    DrawItem item;
    item.pass = pass;
    item.kind = Kind::fill;
    item.path = std::move(path);
    item.color = color;
    return item;
}

DrawItem DrawItem::stroke(DrawPass pass, QPainterPath path, QColor color, double lineWidth, Qt::PenCapStyle cap,
                          Qt::PenJoinStyle join)
{
    DrawItem item = fill(pass, std::move(path), color);
    // fill() has marked the item as a fill, so the kind must be replaced.
    item.kind = Kind::stroke;
    item.lineWidth = lineWidth;
    item.cap = cap;
    item.join = join;
    return item;
}

DrawItem DrawItem::label(DrawPass pass, QString text, QFont font, QColor color, QPointF baseline, QRectF box)
{
    DrawItem item;
    item.pass = pass;
    item.kind = Kind::text;
    item.text = std::move(text);
    item.font = std::move(font);
    item.color = color;
    item.origin = baseline;
    item.rect = box;
    return item;
}

DrawItem DrawItem::picture(DrawPass pass, QImage image, QRectF rect)
{
    DrawItem item;
    item.pass = pass;
    item.kind = Kind::image;
    item.image = std::move(image);
    item.rect = rect;
    return item;
}

void DrawList::append(const DrawList& other)
{
    // The other list must not be this one, as a vector cannot insert its own range.
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
}

std::vector<const DrawItem*> DrawList::of(DrawPass pass) const
{
    // The pointers lead into m_items and last only until the list is changed.
    std::vector<const DrawItem*> found;
    for (const DrawItem& item : m_items) {
        if (item.pass == pass)
            found.push_back(&item);
    }
    return found;
}
