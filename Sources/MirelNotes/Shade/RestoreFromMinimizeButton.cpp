/*
 * Paints an icon button whose colours follow the theme and the pointer, and hands the AppState to
 * ShadeRestore on a click. Enter and leave events keep the hover flag that paintEvent() reads, and
 * a change of the flag or the theme asks for a repaint.
 */
#include "RestoreFromMinimizeButton.h"

#include "ShadeRestore.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int symbolSize = 13; // the 11-px medium glyph's drawn box
constexpr double cornerRadius = 5;
} // namespace

// The AppState is kept by reference and must outlive the button.
RestoreFromMinimizeButton::RestoreFromMinimizeButton(AppState& appState, QWidget* parent)
    : QAbstractButton(parent)
    , m_appState(appState)
{
    setFixedSize(side, side);
    setToolTip(QStringLiteral("Restore toolbar & sidebar"));
    setAccessibleName(QStringLiteral("Restore toolbar"));
    setCursor(Qt::ArrowCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { ShadeRestore::restore(m_appState); });
    // QWidget::update has several overloads; qOverload<>() picks the one without arguments.
    connect(&appState, &AppState::isDarkThemeChanged, this, qOverload<>(&QWidget::update));
}

void RestoreFromMinimizeButton::enterEvent(QEnterEvent*)
{
    m_hovering = true;
    update();
}

void RestoreFromMinimizeButton::leaveEvent(QEvent*)
{
    m_hovering = false;
    update();
}

void RestoreFromMinimizeButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = m_appState.isDarkTheme();
    if (m_hovering) {
        QColor fill = ShadeStyle::primaryText(dark);
        // The hovered ink's own colour at 12 percent, so the background suits both themes.
        fill.setAlphaF(0.12f);
        QPainterPath background;
        background.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(background, fill);
    }
    const QColor ink = m_hovering ? ShadeStyle::primaryText(dark) : ShadeStyle::secondaryText(dark);
    // The 2.0 keeps the margin exact: (24 - 13) / 2.0 is 5.5 on each side, where integer division
    // would give 5 and push the symbol off centre.
    SymbolIcons::paint(painter, QStringLiteral("rectangle.expand.vertical"),
                       QRectF((side - symbolSize) / 2.0, (side - symbolSize) / 2.0, symbolSize, symbolSize), ink);
}
