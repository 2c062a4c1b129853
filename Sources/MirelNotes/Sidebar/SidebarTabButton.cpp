/*
 * Draws one tab's button and switches the shared app state to that tab on a click. The button
 * stores no active flag: it compares its tab with the app state whenever it paints, and the
 * tab-changed signal triggers the repaint.
 */
#include "SidebarTabButton.h"

#include "SidebarStyle.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 3;
constexpr int symbolSize = 10;

QFont labelFont()
{
    return SidebarStyle::font(11, QFont::Medium);
}

} // namespace

SidebarTabButton::SidebarTabButton(AppState& appState, SidebarTab tab, QString symbol, QString label, QWidget* parent)
    : QAbstractButton(parent)
    , m_appState(appState)
    , m_tab(tab)
    , m_symbol(std::move(symbol))
    , m_label(std::move(label))
{
    setCursor(Qt::ArrowCursor);
    connect(this, &QAbstractButton::clicked, this, &SidebarTabButton::select);
    // Every button repaints on a tab change, so the one losing the highlight is redrawn as well as
    // the one gaining it.
    connect(&m_appState, &AppState::sidebarTabChanged, this, qOverload<>(&QWidget::update));
}

bool SidebarTabButton::isActive() const
{
    return m_appState.sidebarTab() == m_tab;
}

QColor SidebarTabButton::contentColor() const
{
    // Being active outranks hover. On opaque text the alpha is 1.0 when active, 0.7 when hovered
    // and 0.5 otherwise.
    if (isActive())
        return SidebarStyle::primary(palette());
    return m_hovering ? SidebarStyle::primary(palette(), 0.7) : SidebarStyle::secondary(palette());
}

void SidebarTabButton::select()
{
    // The tab to return to is recorded only when coming from another tab. A second click on the
    // themes button would otherwise record themes itself, and committing a theme would then lead
    // back to the same list.
    if (m_tab == SidebarTab::themes && m_appState.sidebarTab() != SidebarTab::themes)
        m_appState.sidebarTabBeforeThemes = m_appState.sidebarTab();
    m_appState.setSidebarTab(m_tab);
}

QSize SidebarTabButton::sizeHint() const
{
    // A symbol wins over a label, as in paintEvent. With a symbol the hint is 12 x 14 plus
    // padding, so 28 x 20; with neither, only the padding is left.
    QSize content(0, 0);
    if (!m_symbol.isEmpty())
        content = QSize(symbolSize + 2, symbolSize + 4);
    else if (!m_label.isEmpty())
        content = QFontMetrics(labelFont()).size(Qt::TextSingleLine, m_label);
    return content + QSize(2 * horizontalPadding, 2 * verticalPadding);
}

void SidebarTabButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isActive()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(SidebarStyle::primary(palette(), 0.12));
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    const QRect content = rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    if (!m_symbol.isEmpty()) {
        // QRect::center() names a whole pixel and the 0.5 moves to its middle: content spanning x
        // 8 to 20 has its centre at 14, so the glyph starts at 14.5 - 5 = 9.5.
        const QRectF glyph(content.center().x() + 0.5 - symbolSize / 2.0, content.center().y() + 0.5 - symbolSize / 2.0,
                           symbolSize, symbolSize);
        SymbolIcons::paint(painter, m_symbol, glyph, contentColor());
    } else if (!m_label.isEmpty()) {
        painter.setFont(labelFont());
        painter.setPen(contentColor());
        painter.drawText(content, Qt::AlignCenter, m_label);
    }
}

void SidebarTabButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarTabButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}
