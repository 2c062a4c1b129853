#include "SettingStepper.h"

#include "PreferencesStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace {

QToolButton* stepButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setAccessibleName(name);
    button->setAutoRepeat(true);
    button->setFixedSize(22, 20);
    return button;
}

} // namespace

SettingStepper::SettingStepper(std::function<QString(qint64)> title, Range range, ValueBinding<qint64> value,
                               QWidget* parent)
    : QWidget(parent)
    , m_titleText(std::move(title))
    , m_range(range)
    , m_value(std::move(value))
    , m_title(new QLabel(this))
    , m_decrement(stepButton(QStringLiteral("\u2212"), QStringLiteral("Decrement"), this))
    , m_increment(stepButton(QStringLiteral("+"), QStringLiteral("Increment"), this))
{
    m_title->setFont(PreferencesStyle::body());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(m_title, 1);
    row->addWidget(m_decrement);
    row->addWidget(m_increment);
    showValue();
    connect(m_decrement, &QToolButton::clicked, this, [this] { stepBy(-m_range.step); });
    connect(m_increment, &QToolButton::clicked, this, [this] { stepBy(m_range.step); });
    m_value.onChange(this, [this] { showValue(); });
}

void SettingStepper::showValue()
{
    const qint64 value = m_value.get();
    m_title->setText(m_titleText(value));
    m_decrement->setEnabled(value > m_range.minimum);
    m_increment->setEnabled(value < m_range.maximum);
}

void SettingStepper::stepBy(qint64 delta)
{
    const qint64 value = m_value.get();
    // Compared before adding, so a stored value far outside the range cannot
    // overflow; from below the range one step up lands on its minimum.
    qint64 next = 0;
    if (delta > 0)
        next = value >= m_range.maximum - delta ? m_range.maximum : value + delta;
    else
        next = value <= m_range.minimum - delta ? m_range.minimum : value + delta;
    next = std::clamp(next, m_range.minimum, m_range.maximum);
    if (next != value)
        m_value.set(next);
}
