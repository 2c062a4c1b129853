/*
 * Paints the switcher straight from the application state and the preferences, without a copy of
 * its own that could go stale. cards joins the group order, the visible workspaces and the
 * highlighted group; switcherRect derives the card's size from their number; paintEvent then draws
 * the background and places the groups from left to right. Changes of the highlight or of the
 * workspaces trigger the repaints.
 */
#include "AltTabSwitcherOverlay.h"

#include "MirelNotes/Ui/ParentCover.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/GroupColor.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int spacing = 20;
constexpr int horizontalPadding = 24;
constexpr int verticalPadding = 16;
constexpr double cornerRadius = 14;
constexpr int shadowRadius = 20;
constexpr int shadowOffset = 8;
constexpr int groupWidth = 52;
constexpr int dotFrame = 28;
constexpr int dotToName = 8;
// Pushes the number 6 px past the group's right edge, which still fits into the 20 px gap or the
// 24 px padding beside it.
constexpr QPoint numberShift(6, -2);

QFont nameFont(bool highlighted)
{
    return ShadeStyle::font(10, highlighted ? QFont::DemiBold : QFont::Normal);
}

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

} // namespace

AltTabSwitcherOverlay::AltTabSwitcherOverlay(AppState& appState, AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_prefs(prefs)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    ParentCover::install(*this);
    // QWidget::update has several overloads, so the one without arguments has to be picked for the
    // connections.
    const auto repaint = qOverload<>(&QWidget::update);
    connect(&appState, &AppState::altTabHighlightedGroupChanged, this, repaint);
    // The visible count lives in the workspaces.
    connect(&prefs, &AppPreferences::workspacesChanged, this, repaint);
}

QList<AltTabSwitcherModel::Card> AltTabSwitcherOverlay::cards() const
{
    const QList<qint64> groups =
        AltTabSwitcherModel::shownGroups(m_prefs.tabGroupOrder(), m_prefs.visibleWorkspaceIndices());
    return AltTabSwitcherModel::cards(groups, m_appState.altTabHighlightedGroup());
}

int AltTabSwitcherOverlay::groupHeight() const
{
    // Measured with the highlighted font for all groups, so the card's height does not depend on
    // which group is highlighted.
    return dotFrame + dotToName + QFontMetrics(nameFont(true)).height();
}

QRect AltTabSwitcherOverlay::switcherRect() const
{
    const qsizetype count = cards().size();
    // Gaps lie between groups only: three groups take 3 * 52 + 2 * 20 = 196 px, and 244 px with
    // the padding. Without the lower bound, an empty list would count a gap of -20 px.
    const int content = int(count) * groupWidth + int(std::max<qsizetype>(0, count - 1)) * spacing;
    const QSize size(content + 2 * horizontalPadding, groupHeight() + 2 * verticalPadding);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void AltTabSwitcherOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect card = switcherRect();
    // Drawn before the groups, which lie on top of it.
    paintBackground(painter, card);
    int left = card.left() + horizontalPadding;
    for (const AltTabSwitcherModel::Card& group : cards()) {
        paintGroup(painter, group, QRect(left, card.top() + verticalPadding, groupWidth, groupHeight()));
        left += groupWidth + spacing;
    }
}

void AltTabSwitcherOverlay::paintBackground(QPainter& painter, const QRect& card) const
{
    // A soft shadow: rings growing outwards, each fainter, 8 px below the card.
    painter.setPen(Qt::NoPen);
    constexpr int step = 2;
    // The rings are filled shapes that overlap, so their darkness adds up towards the card. The
    // alpha runs from 0.005 at a spread of 20 to 0.05 at a spread of 2; the added 0.1 keeps the
    // outermost ring from vanishing.
    for (int spread = shadowRadius; spread > 0; spread -= step) {
        const double alpha = 0.5 * step / shadowRadius * (1.0 - double(spread) / shadowRadius + 0.1);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, float(alpha)));
        painter.drawRoundedRect(QRectF(card.translated(0, shadowOffset)).adjusted(-spread, -spread, spread, spread),
                                cornerRadius + spread, cornerRadius + spread);
    }
    painter.setPen(QPen(white(0.08), 1));
    painter.setBrush(QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.92f));
    // The inset of half a pixel centres the 1 px border on whole pixels, so it stays sharp and
    // inside the card.
    painter.drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

void AltTabSwitcherOverlay::paintGroup(QPainter& painter, const AltTabSwitcherModel::Card& card,
                                       const QRect& frame) const
{
    const QPointF centre(frame.center().x() + 0.5, frame.top() + dotFrame / 2.0);
    QColor color = groupColor(workspaceColorIndex(m_prefs, card.group));
    color.setAlphaF(card.highlighted ? 1.0f : 0.4f);
    const double diameter = card.highlighted ? 22 : 14;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
    if (card.highlighted) {
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        // With its 2 px pen the ring covers the radii 12 to 14: it leaves 1 px free around the dot
        // of radius 11 and just fills the 28 px dot frame.
        painter.drawEllipse(centre, 13.0, 13.0);
    }
    const QFont font = nameFont(card.highlighted);
    // The name gets the full group width, and a longer one is cut with an ellipsis instead of
    // running into the next group.
    const QRect name(frame.left(), frame.top() + dotFrame + dotToName, groupWidth, QFontMetrics(font).height());
    painter.setFont(font);
    painter.setPen(card.highlighted ? white(1) : white(0.55));
    painter.drawText(name, Qt::AlignCenter,
                     QFontMetrics(font).elidedText(m_prefs.workspaceName(card.group), Qt::ElideRight, groupWidth));
    const QFont numberFont = ShadeStyle::font(8, QFont::Medium);
    const QString number = QString::number(card.number);
    const QFontMetrics numberMetrics(numberFont);
    // QRect::topRight is the last pixel inside the frame, so one more pixel reaches the real edge
    // before the shift applies.
    const QPoint corner = frame.topRight() + QPoint(1, 0) + numberShift;
    painter.setFont(numberFont);
    painter.setPen(white(0.4));
    painter.drawText(QRect(corner.x() - numberMetrics.horizontalAdvance(number), corner.y(),
                           numberMetrics.horizontalAdvance(number), numberMetrics.height()),
                     Qt::AlignRight | Qt::AlignTop, number);
}
