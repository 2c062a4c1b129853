#include "MirelNotes/HistoryPanels/GutterHoverPanel.h"

#include "MirelNotes/HistoryPanels/GutterDeletedLinesView.h"

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// Room around the card for its shadow.
constexpr int hoverShadowRoom = 8;
constexpr int hoverGap = 8;
// X11 window sizes are 16-bit.
constexpr int largestWindowSide = 32767;

QSize largestCard(const QRect& anchor)
{
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() : QSize(largestWindowSide, largestWindowSide);
    return QSize(std::min(room.width(), largestWindowSide) - 2 * hoverShadowRoom,
                 std::min(room.height(), largestWindowSide) - 2 * hoverShadowRoom);
}

} // namespace

GutterHoverPanel::GutterHoverPanel(const QStringList& lines, bool dark, const QRect& anchor)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_content(new GutterDeletedLinesView(lines, dark, largestCard(anchor), this))
{
    setObjectName(QStringLiteral("gutterHoverPanel"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* shadow = new QGraphicsDropShadowEffect(m_content);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.25f));
    m_content->setGraphicsEffect(shadow);
    m_content->move(hoverShadowRoom, hoverShadowRoom);
    const QSize card = m_content->size();
    resize(card.width() + 2 * hoverShadowRoom, card.height() + 2 * hoverShadowRoom);
    move(anchor.right() + 1 + hoverGap - hoverShadowRoom, anchor.center().y() - height() / 2);
}

QRect GutterHoverPanel::cardGeometry() const
{
    return QRect(geometry().topLeft() + m_content->pos(), m_content->size());
}
