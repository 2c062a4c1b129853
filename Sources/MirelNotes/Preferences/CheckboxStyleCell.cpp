#include "CheckboxStyleCell.h"

#include "CheckboxMiniPreview.h"
#include "PreferencesStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr double radius = 6;
constexpr double borderWidth = 1.5;

QFont labelFont()
{
    QFont font;
    font.setPixelSize(9);
    return font;
}

} // namespace

CheckboxStyleCell::CheckboxStyleCell(CheckboxStyle style, const QColor& accent, std::function<void()> action,
                                     QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
    , m_accent(accent)
    , m_unchecked(new CheckboxMiniPreview(style, false, this))
    , m_checked(new CheckboxMiniPreview(style, true, this))
    , m_label(new QLabel(displayName(style), this))
{
    m_label->setFont(labelFont());
    PreferencesStyle::setTone(*m_label, PreferencesStyle::Tone::secondary);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The whole name always shows: the label never shrinks below its text.
    m_label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_label->setAlignment(Qt::AlignCenter);

    auto* previews = new QHBoxLayout;
    previews->setSpacing(6);
    previews->addWidget(m_unchecked);
    previews->addWidget(m_checked);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(8, 6, 8, 6);
    stack->setSpacing(4);
    stack->addLayout(previews);
    stack->setAlignment(previews, Qt::AlignHCenter);
    stack->addWidget(m_label, 0, Qt::AlignHCenter);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void CheckboxStyleCell::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void CheckboxStyleCell::setColorMode(CheckboxColorMode mode)
{
    const QColor primary = PreferencesStyle::textColor(palette(), PreferencesStyle::Tone::primary);
    m_unchecked->setLook(CheckboxMiniPreviewLook::forMode(mode, false, primary, m_accent));
    m_checked->setLook(CheckboxMiniPreviewLook::forMode(mode, true, primary, m_accent));
}

QSize CheckboxStyleCell::sizeHint() const
{
    return layout()->sizeHint();
}

QSize CheckboxStyleCell::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void CheckboxStyleCell::paintEvent(QPaintEvent*)
{
    if (!m_selected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    QColor tint = m_accent;
    tint.setAlphaF(0.15f);
    painter.fillPath(shape, tint);
    // Stroked inside the shape: inset by half the line width.
    const double half = borderWidth / 2;
    QPainterPath border;
    border.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius - half, radius - half);
    painter.strokePath(border, QPen(m_accent, borderWidth));
}
