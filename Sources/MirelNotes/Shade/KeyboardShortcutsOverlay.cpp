#include "KeyboardShortcutsOverlay.h"

#include "KeyboardShortcutsCard.h"
#include "MirelNotes/Ui/ParentCover.h"

#include "MirelNotes/Ui/AppState.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

KeyboardShortcutsOverlay::KeyboardShortcutsOverlay(AppState& appState, bool escClosesShade, QWidget* parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_card(new KeyboardShortcutsCard(appState, escClosesShade, this))
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_fade(new QPropertyAnimation(m_opacity, "opacity", this))
{
    m_opacity->setOpacity(0);
    setGraphicsEffect(m_opacity);
    m_fade->setDuration(fadeMs);
    ParentCover::install(*this);
    // An Escape the focused control leaves alone travels up to the window,
    // which would close the shade: while the sheet shows, it is the sheet's.
    if (parent)
        parent->window()->installEventFilter(this);
    fade(1);
}

void KeyboardShortcutsOverlay::fade(double to)
{
    m_fade->stop();
    m_fade->setStartValue(m_opacity->opacity());
    m_fade->setEndValue(to);
    m_fade->start();
}

void KeyboardShortcutsOverlay::dismiss()
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_fade, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    fade(0);
}

void KeyboardShortcutsOverlay::resizeEvent(QResizeEvent*)
{
    const int width = m_card->cardWidth();
    m_card->setGeometry((this->width() - width) / 2, 0, width, height());
}

void KeyboardShortcutsOverlay::mousePressEvent(QMouseEvent* event)
{
    // Presses on the card stay there; this is the backdrop.
    event->accept();
    m_appState.setShowKeyboardShortcuts(false);
}

bool KeyboardShortcutsOverlay::eventFilter(QObject* watched, QEvent* event)
{
    const bool escape = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    if (!escape || testAttribute(Qt::WA_TransparentForMouseEvents)) // dismissed: fading out
        return QWidget::eventFilter(watched, event);
    event->accept();
    m_appState.setShowKeyboardShortcuts(false);
    return true;
}

void KeyboardShortcutsOverlay::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(backdropOpacity)));
}
