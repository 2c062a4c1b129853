#include "StickyTitleBar.h"

#include "ModifierKeyObserver.h"
#include "StickyTitleButton.h"

#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotesCore/Notes/StickyNoteState.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace {

constexpr double stickyBarFillOpacity = 0.3;
constexpr double stickyNameOpacity = 0.8;
constexpr int stickyNamePixelSize = 10;

} // namespace

StickyTitleBar::StickyTitleBar(const QString& filename, const QColor& accent, StickyNoteState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_accent(accent)
    , m_modKeys(new ModifierKeyObserver(this))
{
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    buildRow(filename);
    m_effect = new QGraphicsOpacityEffect(this);
    m_effect->setOpacity(targetOpacity());
    setGraphicsEffect(m_effect);
    m_fade = new QPropertyAnimation(m_effect, "opacity", this);
    m_fade->setDuration(fadeMs);
    m_fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_close, &QAbstractButton::clicked, this, [this] { m_state.onClose(); });
    connect(m_collapse, &QAbstractButton::clicked, this, &StickyTitleBar::collapseAction);
    connect(m_float, &QAbstractButton::clicked, this, [this] { m_state.onToggleFloat(); });
    connect(m_restore, &QAbstractButton::clicked, this, [this] { m_state.onRestore(); });
    connect(&m_state, &StickyNoteState::isCollapsedChanged, this, &StickyTitleBar::refresh);
    connect(&m_state, &StickyNoteState::isFloatingChanged, this, &StickyTitleBar::refresh);
    connect(m_modKeys, &ModifierKeyObserver::optionHeldChanged, this, &StickyTitleBar::refresh);
    refresh();
}

void StickyTitleBar::buildRow(const QString& filename)
{
    m_close = new StickyTitleButton(QStringLiteral("xmark.circle.fill"), this);
    m_collapse = new StickyTitleButton(collapseIcon(), this);
    m_float = new StickyTitleButton(QStringLiteral("pin.fill"), this);
    m_restore = new StickyTitleButton(QStringLiteral("arrow.up.right.square"), this);
    m_name = new QLabel(this);
    m_name->setFont(ShadeStyle::font(stickyNamePixelSize, QFont::Medium));
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Clicks and double clicks on the name go to the bar.
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_filename = filename;
    m_name->setText(filename);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(0);
    row->addWidget(m_close);
    row->addSpacing(3);
    row->addWidget(m_collapse);
    row->addSpacing(4);
    row->addWidget(m_name, 1);
    row->addSpacing(4);
    row->addWidget(m_float);
    row->addSpacing(3);
    row->addWidget(m_restore);
    setDark(false);
}

void StickyTitleBar::setSnapMode(StickyCollapseSnap mode)
{
    m_snapMode = mode;
    refresh();
}

void StickyTitleBar::setAccent(const QColor& accent)
{
    m_accent = accent;
    update();
}

void StickyTitleBar::setDark(bool dark)
{
    for (StickyTitleButton* button : {m_close, m_collapse, m_float, m_restore})
        button->setDark(dark);
    QColor text = ShadeStyle::primaryText(dark);
    text.setAlphaF(float(stickyNameOpacity));
    QPalette palette = m_name->palette();
    palette.setColor(QPalette::WindowText, text);
    m_name->setPalette(palette);
}

double StickyTitleBar::targetOpacity() const
{
    return m_hovering || m_state.isCollapsed() ? 1.0 : 0.0;
}

double StickyTitleBar::opacity() const
{
    return m_effect->opacity();
}

QString StickyTitleBar::collapseIcon() const
{
    if (m_state.isCollapsed())
        return QStringLiteral("rectangle.expand.vertical");
    const bool snaps = m_snapMode == StickyCollapseSnap::always || m_modKeys->optionHeld();
    return snaps ? QStringLiteral("arrow.up.to.line") : QStringLiteral("rectangle.compress.vertical");
}

void StickyTitleBar::collapseAction()
{
    const bool snap = m_snapMode == StickyCollapseSnap::always || m_modKeys->optionHeld();
    m_state.onToggleCollapse(snap);
}

void StickyTitleBar::refresh()
{
    m_collapse->setSymbol(collapseIcon());
    m_float->setSymbol(m_state.isFloating() ? QStringLiteral("pin.fill") : QStringLiteral("pin"));
    fadeTo(targetOpacity());
}

void StickyTitleBar::fadeTo(double opacity)
{
    if (!m_effect || (m_fade->state() != QAbstractAnimation::Running && qFuzzyCompare(m_effect->opacity(), opacity)))
        return;
    m_fade->stop();
    m_fade->setStartValue(m_effect->opacity());
    m_fade->setEndValue(opacity);
    m_fade->start();
}

void StickyTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor fill = m_accent;
    fill.setAlphaF(float(stickyBarFillOpacity));
    painter.fillRect(rect(), fill);
}

// The layout has placed the name by now: it is elided in its middle to the
// room the row leaves it.
void StickyTitleBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showFilename();
}

void StickyTitleBar::setFilename(const QString& filename)
{
    m_filename = filename;
    showFilename();
}

void StickyTitleBar::showFilename()
{
    m_name->setText(m_name->fontMetrics().elidedText(m_filename, Qt::ElideMiddle, m_name->width()));
}

void StickyTitleBar::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    fadeTo(targetOpacity());
    QWidget::enterEvent(event);
}

void StickyTitleBar::leaveEvent(QEvent* event)
{
    m_hovering = false;
    fadeTo(targetOpacity());
    QWidget::leaveEvent(event);
}

void StickyTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressAt = event->globalPosition().toPoint();
    event->accept();
}

void StickyTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint now = event->globalPosition().toPoint();
    if ((now - *m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    const QPoint from = *m_pressAt;
    m_pressAt.reset();
    if (onDragStarted)
        onDragStarted(from);
}

void StickyTitleBar::mouseReleaseEvent(QMouseEvent*)
{
    m_pressAt.reset();
}

void StickyTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_pressAt.reset();
    if (event->button() == Qt::LeftButton)
        collapseAction();
}
