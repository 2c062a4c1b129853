#include "MirelNotes/HistoryPanels/SidebarPill.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int pillSymbolSide = 9;
constexpr int pillSpacing = 3;
constexpr int pillSidePad = 7;
constexpr int pillVerticalPad = 3;

QFont pillTitleFont()
{
    return ShadeStyle::font(10, QFont::Medium);
}

} // namespace

SidebarPill::SidebarPill(const QString& symbol, const QString& title, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SidebarPill::setChosen(bool chosen)
{
    m_chosen = chosen;
    update();
}

void SidebarPill::setColors(const QColor& foreground, const QColor& dim)
{
    m_foreground = foreground;
    m_dim = dim;
    update();
}

QSize SidebarPill::sizeHint() const
{
    const QFontMetrics metrics(pillTitleFont());
    return QSize(2 * pillSidePad + pillSymbolSide + pillSpacing + metrics.horizontalAdvance(text()),
                 2 * pillVerticalPad + metrics.height());
}

void SidebarPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (m_chosen) {
        QColor capsule = m_dim;
        capsule.setAlphaF(0.22f);
        QPainterPath path;
        path.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
        painter.fillPath(path, capsule);
    }
    const QColor ink = m_chosen ? m_foreground : m_dim;
    const double symbolTop = (bounds.height() - pillSymbolSide) / 2;
    SymbolIcons::paint(painter, m_symbol, QRectF(pillSidePad, symbolTop, pillSymbolSide, pillSymbolSide), ink);
    painter.setFont(pillTitleFont());
    painter.setPen(ink);
    const double textLeft = pillSidePad + pillSymbolSide + pillSpacing;
    painter.drawText(QRectF(textLeft, 0, bounds.width() - textLeft, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}
