#include "MinimizeRestoreOverlay.h"

#include "MirelNotes/Ui/ShadeAnimation.h"
#include "ShadeRestore.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int symbolSize = 12;
constexpr double cornerRadius = 6;
} // namespace

MinimizeRestoreOverlay::MinimizeRestoreOverlay(AppState& appState, QWidget& workArea)
    : QAbstractButton(&workArea)
    , m_appState(appState)
    , m_workArea(workArea)
    , m_effect(new QGraphicsOpacityEffect(this))
    , m_fade(m_effect, "opacity")
{
    setFixedSize(side, side);
    setToolTip(QStringLiteral("Restore toolbar & sidebar"));
    setAccessibleName(QStringLiteral("Restore toolbar"));
    m_effect->setOpacity(0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGraphicsEffect(m_effect);
    m_fade.setDuration(int(ShadeAnimation::restoreFade.count()));
    m_fade.setEasingCurve(ShadeAnimation::easeInOut());
    // Fully faded out it takes no clicks, also in the instant a fade-in starts.
    connect(m_effect, &QGraphicsOpacityEffect::opacityChanged, this, [this](qreal opacity) {
        setAttribute(Qt::WA_TransparentForMouseEvents, opacity <= 0);
    });
    connect(&m_fade, &QPropertyAnimation::finished, this, [this] {
        if (m_effect->opacity() <= 0)
            hide();
    });
    connect(this, &QAbstractButton::clicked, this, [this] { ShadeRestore::restore(m_appState); });
    workArea.installEventFilter(this);
    hide();
}

double MinimizeRestoreOverlay::opacity() const
{
    return isVisible() ? m_effect->opacity() : 0;
}

void MinimizeRestoreOverlay::setPresent(bool present)
{
    if (present == m_present)
        return;
    m_present = present;
    m_fade.stop();
    m_effect->setOpacity(0);
    hide();
    if (present && m_workArea.underMouse())
        fadeIn();
}

bool MinimizeRestoreOverlay::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Enter && m_present)
        fadeIn();
    else if (event->type() == QEvent::Leave && m_present)
        fadeOut();
    else if (event->type() == QEvent::Resize)
        place();
    return false;
}

void MinimizeRestoreOverlay::place()
{
    move(m_workArea.width() - side - trailingMargin, topMargin);
}

void MinimizeRestoreOverlay::fadeIn()
{
    place();
    show();
    raise();
    m_fade.stop();
    m_fade.setStartValue(m_effect->opacity());
    m_fade.setEndValue(1.0);
    m_fade.start();
    // Set on the first entry and kept from then on.
    m_darkBackground = true;
}

void MinimizeRestoreOverlay::fadeOut()
{
    m_fade.stop();
    m_fade.setStartValue(m_effect->opacity());
    m_fade.setEndValue(0.0);
    m_fade.start();
}

void MinimizeRestoreOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_darkBackground) {
        QPainterPath background;
        background.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(background, QColor::fromRgbF(0, 0, 0, 0.25f));
    }
    SymbolIcons::paint(painter, QStringLiteral("rectangle.expand.vertical"),
                       QRectF((side - symbolSize) / 2.0, (side - symbolSize) / 2.0, symbolSize, symbolSize), QColor::fromRgbF(0.5f, 0.5f, 0.5f));
}
