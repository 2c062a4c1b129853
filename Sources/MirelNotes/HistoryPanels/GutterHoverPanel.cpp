/*
 * Builds a top-level tooltip window around a card of deleted lines and places it beside an anchor
 * rectangle. The card is first sized to fit the anchor's screen, then the window grows around it
 * by the shadow's room, which is zero without a compositor. Position comes last because centring
 * needs the final height.
 */
#include "MirelNotes/HistoryPanels/GutterHoverPanel.h"

#include "MirelNotes/HistoryPanels/GutterDeletedLinesView.h"
#include "MirelNotes/Platform/PlatformSession.h"
#include "MirelNotes/Platform/WindowSystem.h"

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// Room around the card for its shadow.
constexpr int hoverShadowRoom = 8;
constexpr int hoverGap = 8;
// X11 window sizes are 16-bit.
constexpr int x11LargestWindowSide = 32767;

QSize largestHoverCard(const QRect& anchor)
{
    // No screen is found when the anchor's centre lies outside them all; the primary screen then
    // sets the limit, and failing that the X11 maximum.
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() : QSize(x11LargestWindowSide, x11LargestWindowSide);
    // Room for the shadow is taken off both sides, so card and margin together still fit: 1920 x
    // 1080 leaves a card of 1904 x 1064.
    return QSize(std::min(room.width(), x11LargestWindowSide) - 2 * hoverShadowRoom,
                 std::min(room.height(), x11LargestWindowSide) - 2 * hoverShadowRoom);
}

} // namespace

GutterHoverPanel::GutterHoverPanel(const QStringList& lines, bool dark, const QRect& anchor)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_content(new GutterDeletedLinesView(lines, dark, largestHoverCard(anchor), this))
{
    setObjectName(QStringLiteral("gutterHoverPanel"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without a compositor nothing is translucent: the window is the card,
    // filled with the card's colour, and casts no shadow.
    const bool compositor = WindowSystem(PlatformSession::kind()).hasCompositor();
    const int room = compositor ? hoverShadowRoom : 0;
    if (compositor) {
        setAttribute(Qt::WA_TranslucentBackground);
        auto* shadow = new QGraphicsDropShadowEffect(m_content);
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 2);
        shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.25f));
        m_content->setGraphicsEffect(shadow);
    } else {
        QPalette card = palette();
        // The card's colour is partly transparent, so the window behind it needs the opaque form.
        QColor fill = GutterDeletedLinesView::cardColor(dark);
        fill.setAlpha(255);
        card.setColor(QPalette::Window, fill);
        setPalette(card);
        setAutoFillBackground(true);
    }
    m_content->move(room, room);
    const QSize size = m_content->size();
    resize(size.width() + 2 * room, size.height() + 2 * room);
    // Subtracting the room puts the card, not the window, at the gap. An anchor whose right() is
    // 111 puts the window at 112 and the card at 120 with a shadow, and both at 120 without.
    move(anchor.right() + 1 + hoverGap - room, anchor.center().y() - height() / 2);
}

QRect GutterHoverPanel::cardGeometry() const
{
    return QRect(geometry().topLeft() + m_content->pos(), m_content->size());
}
