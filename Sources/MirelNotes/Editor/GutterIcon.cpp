/*
 * Places a pencil label in the editor's left margin, level with the middle of the first paragraph.
 * Each call of update checks whether it should show, makes the label if needed, refreshes its
 * picture and converts the document position to viewport coordinates. The position is worked out
 * only there, so update has to run again after a scroll or a change of layout.
 */
#include "GutterIcon.h"

#include "MirelNotes/Drawing/DocumentGeometry.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Renderer/RenderPalette.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QLabel>
#include <QPainter>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

namespace {

const QString pencilSymbol = QStringLiteral("square.and.pencil");

QPixmap pencilPixmap(const QColor& color, qreal ratio)
{
    // Sized in device pixels but painted in logical ones: a ratio of 2 gives a 32 × 32 pixmap that
    // still measures 16 × 16.
    QPixmap pixmap(QSize(GutterIcon::side, GutterIcon::side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    SymbolIcons::paint(painter, pencilSymbol, QRectF(0, 0, GutterIcon::side, GutterIcon::side), color);
    return pixmap;
}

// The middle between the top of the first paragraph's first line and the
// bottom of its last: two line look-ups however many lines it wraps into (a
// deeply indented paragraph wraps into thousands). An empty paragraph has
// the caret's line.
double firstParagraphMiddle(const QTextDocument& document)
{
    const DocumentGeometry geometry(document);
    // A block's length counts its paragraph separator, so an empty paragraph has length 1 and
    // gives 0 here.
    const qsizetype length = std::max(0, document.firstBlock().length() - 1);
    if (const auto extent = geometry.verticalExtent({0, length}))
        return (extent->first + extent->second) / 2;
    return geometry.boundingRect({0, 0}).center().y();
}

} // namespace

GutterIcon::GutterIcon(EditorTextView& view)
    : m_view(view)
{
}

bool GutterIcon::shouldShow() const
{
    const bool raw = m_view.renderer().rawMode() || m_view.options().forceRawMode;
    return m_view.document()->documentLayout() && !m_view.text().isEmpty() && m_view.isOnLine1() && !raw
        && !m_view.isReadOnly();
}

void GutterIcon::hide()
{
    if (m_label)
        m_label->hide();
}

void GutterIcon::update()
{
    if (!shouldShow())
        return hide();
    if (!SymbolIcons::contains(pencilSymbol))
        return; // keeps its previous state
    if (!m_label) {
        m_label = new QLabel(m_view.viewport());
        m_label->setScaledContents(true);
        // Clicks on the pencil go through to the viewport, so the label does not block the
        // editor's mouse handling.
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_label->hide();
    }
    const PaletteColor head = RenderPalette(m_view.prefs(), m_view.options().accentGroup).cHead();
    paintPencil(QtStyleConversion::toQColor(head), m_view.devicePixelRatioF());
    const double middle = firstParagraphMiddle(*m_view.document());
    const double inset = m_view.document()->rootFrame()->frameFormat().leftMargin();
    const QPointF scroll(m_view.horizontalScrollBar()->value(), m_view.verticalScrollBar()->value());
    // Centres the icon in the margin and on the paragraph's middle, then takes off the scroll.
    // With a margin of 40, a middle of 30 and a vertical scroll of 10, the label lands at x = 12,
    // y = 12.
    const QPointF topLeft = QPointF((inset - side) / 2, middle - side / 2.0) - scroll;
    m_label->setGeometry(QRect(topLeft.toPoint(), QSize(side, side)));
    m_label->show();
}

void GutterIcon::paintPencil(const QColor& color, qreal ratio)
{
    // The stored ratio starts at 0, which no screen has, so the first call paints whatever the
    // colour.
    if (color == m_paintedColor && ratio == m_paintedRatio)
        return;
    m_label->setPixmap(pencilPixmap(color, ratio));
    m_paintedColor = color;
    m_paintedRatio = ratio;
}
