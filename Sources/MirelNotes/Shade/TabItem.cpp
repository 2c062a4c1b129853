/*
 * Draws one tab and turns mouse events into signals that carry the tab's URL. setLook() stores
 * what the tab shows, and the fonts, colours, size hints and title rectangle are worked out from
 * that Look, the hover flag and the current width whenever they are asked for. The close button is
 * a child widget whose visibility and position have to be brought up to date when any of these
 * change. A left press is remembered in m_pressAt and ends as a drag or as a click, never as both.
 */
#include "TabItem.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "TabCloseButton.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

TabItem::TabItem(const QUrl& url, QWidget* parent)
    : QWidget(parent)
    , m_url(url)
    , m_close(new TabCloseButton(this))
{
    setAcceptDrops(true);
    QSizePolicy policy = m_close->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_close->setSizePolicy(policy);
    m_close->hide();
    connect(m_close, &QAbstractButton::clicked, this, [this] { emit closeRequested(m_url); });
}

void TabItem::setLook(const Look& look)
{
    if (look == m_look)
        return;
    // Only these four fields feed sizeHint(): the text, the icon's slot, the close button the home
    // page lacks, and the heavier font of the active tab. The others change only the painting, so
    // they need no new layout.
    const bool resized = look.title != m_look.title || look.icon != m_look.icon || look.isHome != m_look.isHome
        || look.active != m_look.active;
    // Stored before the calls below, which read m_look to decide where and whether the button
    // shows.
    m_look = look;
    setToolTip(look.title);
    m_close->setDark(look.dark);
    updateCloseButton();
    if (resized) {
        updateGeometry();
        placeCloseButton(); // the padding follows the preferred width
    }
    update();
}

QFont TabItem::titleFont() const
{
    return ShadeStyle::font(titlePixelSize, m_look.active ? QFont::DemiBold : QFont::Normal);
}

int TabItem::chromeWidth() const
{
    // The home page needs 2 * 10 + 10 + 4 = 34 pixels. Other tabs count the close button even
    // while it is hidden, so hovering never changes the preferred width.
    int width = 2 * horizontalPadding;
    if (m_look.icon || m_look.isHome)
        width += iconSide + spacing;
    if (!m_look.isHome)
        width += spacing + TabCloseButton::side;
    return width;
}

QSize TabItem::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    const int content = std::max({int(std::ceil(metrics.height())), iconSide, m_look.isHome ? 0 : int(TabCloseButton::side)});
    // Rounded up, since a fraction of a pixel lost here could elide the title at the preferred
    // width.
    return {chromeWidth() + int(std::ceil(metrics.horizontalAdvance(m_look.title))), content + 2 * verticalPadding};
}

int TabItem::minimumWidthHint() const
{
    return chromeWidth() + QFontMetrics(titleFont()).horizontalAdvance(QStringLiteral("…"));
}

int TabItem::padding() const
{
    // A tab exactly at its preferred width still gets the full padding. Below it, a tab with an
    // icon and a visible button gains 2 * (10 - 4) + 2 * (4 - 2) = 16 pixels for the title.
    return width() < sizeHint().width() ? compactPadding : horizontalPadding;
}

int TabItem::titleSpacing() const
{
    return width() < sizeHint().width() ? compactSpacing : spacing;
}

QRect TabItem::titleRect() const
{
    int left = padding();
    if (m_look.icon || m_look.isHome)
        left += iconSide + titleSpacing();
    // Reads the button's real position, so placeCloseButton() must already have run for the
    // current width.
    const int right = showsCloseButton() ? m_close->x() - titleSpacing() : width() - padding();
    // A very narrow tab can have its right limit left of its start; the width then becomes 0
    // instead of negative.
    return QRect(left, 0, std::max(0, right - left), height());
}

QString TabItem::shownTitle() const
{
    return QFontMetrics(titleFont()).elidedText(m_look.title, Qt::ElideRight, titleRect().width());
}

QColor TabItem::iconColor() const
{
    if (m_look.active)
        return m_look.isHome ? m_look.accent : ShadeStyle::primaryText(m_look.dark);
    return ShadeStyle::secondaryText(m_look.dark);
}

QColor TabItem::backgroundColor() const
{
    const QColor primary = ShadeStyle::primaryText(m_look.dark);
    if (m_look.active)
        return withOpacity(primary, 0.1);
    return m_hovering ? withOpacity(primary, 0.04) : QColor(Qt::transparent);
}

void TabItem::placeCloseButton()
{
    m_close->move(width() - padding() - TabCloseButton::side, (height() - TabCloseButton::side) / 2);
}

bool TabItem::showsCloseButton() const
{
    return !m_look.isHome && (m_hovering || m_look.active);
}

void TabItem::updateCloseButton()
{
    m_close->setVisible(showsCloseButton());
    update(); // the title takes or gives back the button's place
}

void TabItem::resizeEvent(QResizeEvent*)
{
    placeCloseButton();
}

void TabItem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the first fill, because painter opacity affects only what is drawn afterwards.
    if (m_look.dragged)
        painter.setOpacity(0.5);
    painter.fillRect(rect(), backgroundColor());
    const QString icon = m_look.isHome ? QStringLiteral("house.fill") : m_look.icon.value_or(QString());
    if (!icon.isEmpty()) {
        const QRectF box(padding(), (height() - iconSide) / 2.0, iconSide, iconSide);
        SymbolIcons::paint(painter, icon, box, iconColor());
    }
    painter.setFont(titleFont());
    painter.setPen(m_look.active ? ShadeStyle::primaryText(m_look.dark) : ShadeStyle::secondaryText(m_look.dark));
    painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownTitle());
    if (m_look.active)
        painter.fillRect(QRect(0, height() - accentBarHeight, width(), accentBarHeight), m_look.accent);
    painter.fillRect(QRect(width() - 1, 0, 1, height()), withOpacity(ShadeStyle::primaryText(m_look.dark), 0.06));
}

void TabItem::enterEvent(QEnterEvent*)
{
    m_hovering = true;
    updateCloseButton();
    update();
}

void TabItem::leaveEvent(QEvent*)
{
    m_hovering = false;
    updateCloseButton();
    update();
}

void TabItem::mousePressEvent(QMouseEvent* event)
{
    // Other buttons leave m_pressAt alone, so they can start neither a click nor a drag.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressAt = event->position().toPoint();
    event->accept();
}

void TabItem::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is |dx| + |dy|: with a drag distance of 10, a move by (6, 3) is still a click
    // and one by (6, 4) is a drag. The reset below makes this test fail for the rest of the press,
    // so dragStarted is emitted once.
    if (!m_pressAt || (event->position().toPoint() - *m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Past the drag distance the press is no click; the home page never moves.
    m_pressAt.reset();
    if (!m_look.isHome)
        emit dragStarted(m_url);
}

void TabItem::mouseReleaseEvent(QMouseEvent* event)
{
    // Worked out before the reset clears m_pressAt. Releasing outside the tab cancels the click.
    const bool click = m_pressAt && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressAt.reset();
    if (click)
        emit clicked(m_url);
}

void TabItem::contextMenuEvent(QContextMenuEvent* event)
{
    emit menuRequested(m_url, event->globalPos());
    event->accept();
}
