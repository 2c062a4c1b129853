#include "MirelNotes/Navigator/PaneEmptyState.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double emptySymbolSide = 28;
constexpr double emptySpacing = 8;

} // namespace

PaneEmptyState::PaneEmptyState(QWidget* parent)
    : QWidget(parent)
    , m_dim(Qt::gray)
{
    setObjectName(QStringLiteral("paneEmptyState"));
    setAccessibleName(message());
}

void PaneEmptyState::setDim(const QColor& dim)
{
    m_dim = dim;
    update();
}

void PaneEmptyState::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = ShadeStyle::font(11);
    const QFontMetricsF metrics(font);
    const double total = emptySymbolSide + emptySpacing + metrics.height();
    const double top = (height() - total) / 2;
    QColor faint = m_dim;
    faint.setAlphaF(0.3f);
    SymbolIcons::paint(painter, QStringLiteral("doc.text"),
                       QRectF((width() - emptySymbolSide) / 2, top, emptySymbolSide, emptySymbolSide), faint);
    painter.setFont(font);
    painter.setPen(m_dim);
    painter.drawText(QRectF(0, top + emptySymbolSide + emptySpacing, width(), metrics.height()), Qt::AlignHCenter,
                     message());
}
