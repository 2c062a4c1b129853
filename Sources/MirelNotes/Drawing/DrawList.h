#pragma once

#include "MirelNotesCore/Markdown/MarkdownModel.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QTextLayout;

// The passes of the editor's drawing, in the order they run.
enum class DrawPass {
    calloutBackgrounds,
    codeBlockBackgrounds,
    inlineCode,
    gutterStripes,
    lineNumbers,
    caretBar,
    whitespace,
    rules,
    checkboxes,
    bullets,
    tables,
    images,
    emoji,
    calloutIcons,
    languageLabels,
};

// One shape a pass decided to draw, in document coordinates: what tests read
// and what the painter backend replays. Paths carry every filled or stroked
// outline, so a rectangle is read back with boundingRect().
struct DrawItem {
    enum class Kind {
        fill,           // path filled with color
        stroke,         // path stroked with color, lineWidth, cap and join
        text,           // text in font and color, its baseline starting at origin; rect is its box
        layout,         // the first lineCount lines of layout at origin (clip: the cell's box)
        image,          // image scaled into rect
        systemCheckbox, // the style's check box indicator in rect, showing state
    };

    DrawPass pass = DrawPass::calloutBackgrounds;
    Kind kind = Kind::fill;
    QPainterPath path;
    QColor color;
    double lineWidth = 1;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    QRectF rect;
    QRectF clip;       // when not empty, nothing of the item shows outside it
    QPointF origin;
    QString text;
    QFont font;
    // layout: the cell's lines; text: when set, text already laid out in font
    // on one line, drawn as it is instead of being shaped again.
    std::shared_ptr<const QTextLayout> layout;
    int lineCount = 0;
    QImage image;
    CheckboxState state = CheckboxState::unchecked;

    static DrawItem fill(DrawPass pass, QPainterPath path, QColor color);
    static DrawItem stroke(DrawPass pass, QPainterPath path, QColor color, double lineWidth,
                           Qt::PenCapStyle cap = Qt::FlatCap, Qt::PenJoinStyle join = Qt::MiterJoin);
    static DrawItem label(DrawPass pass, QString text, QFont font, QColor color, QPointF baseline, QRectF box);
    static DrawItem picture(DrawPass pass, QImage image, QRectF rect);
};

// The shapes of one paint, in drawing order.
class DrawList {
public:
    void add(DrawItem item) { m_items.push_back(std::move(item)); }
    const std::vector<DrawItem>& items() const { return m_items; }
    size_t size() const { return m_items.size(); }
    void clear() { m_items.clear(); }
    void append(const DrawList& other);
    // The items one pass made, in order.
    std::vector<const DrawItem*> of(DrawPass pass) const;

private:
    std::vector<DrawItem> m_items;
};
