#include "NavigatorEmptyState.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double navigatorEmptySymbolSide = 36;
constexpr double navigatorEmptySpacing = 8;
constexpr int navigatorEmptyTextSize = 13;

} // namespace

NavigatorEmptyState::NavigatorEmptyState(QWidget* parent)
    : QWidget(parent)
    , m_dim(Qt::gray)
{
    setObjectName(QStringLiteral("navigatorEmptyState"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(message(m_query));
}

QString NavigatorEmptyState::symbolName(const QString& query)
{
    return query.isEmpty() ? QStringLiteral("magnifyingglass") : QStringLiteral("doc.text.magnifyingglass");
}

QString NavigatorEmptyState::message(const QString& query)
{
    if (query.isEmpty())
        return QStringLiteral("Start typing to search");
    return QStringLiteral("No results for \"") + query + u'"';
}

void NavigatorEmptyState::setQuery(const QString& query)
{
    m_query = query;
    setAccessibleName(message(m_query));
    update();
}

void NavigatorEmptyState::setDim(const QColor& dim)
{
    m_dim = dim;
    update();
}

// The symbol and the text as one centred block; the text wraps to the width.
void NavigatorEmptyState::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = ShadeStyle::font(navigatorEmptyTextSize);
    const QFontMetricsF metrics(font);
    const QString text = message(m_query);
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
    const QRectF textBounds = metrics.boundingRect(QRectF(0, 0, width(), height()), flags, text);
    const double total = navigatorEmptySymbolSide + navigatorEmptySpacing + textBounds.height();
    const double top = (height() - total) / 2;
    QColor faint = m_dim;
    faint.setAlphaF(0.3f);
    SymbolIcons::paint(painter, symbolName(m_query),
                       QRectF((width() - navigatorEmptySymbolSide) / 2, top, navigatorEmptySymbolSide,
                              navigatorEmptySymbolSide),
                       faint);
    painter.setFont(font);
    painter.setPen(m_dim);
    painter.drawText(QRectF(0, top + navigatorEmptySymbolSide + navigatorEmptySpacing, width(), textBounds.height()),
                     flags, text);
}
