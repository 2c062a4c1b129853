#include "SteppedSlider.h"

#include "PreferencesStyle.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace {

constexpr int sliderRowSpacing = 8;
// Room for the text's side bearings, which its advance leaves out.
constexpr int valueTextSlack = 2;

} // namespace

SteppedSlider::SteppedSlider(const QString& title, SliderSteps steps, ValueBinding<double> value,
                             SliderValueLabel label, QWidget* parent)
    : QWidget(parent)
    , m_steps(steps)
    , m_value(std::move(value))
    , m_text(std::move(label.text))
    , m_slider(new QSlider(Qt::Horizontal, this))
    , m_valueLabel(new QLabel(this))
{
    {
        const QSignalBlocker blocker(m_slider);
        m_slider->setRange(m_steps.firstPosition(), m_steps.lastPosition());
        m_slider->setSingleStep(1);
        m_slider->setPageStep(1);
    }
    m_valueLabel->setFont(PreferencesStyle::body());
    m_valueLabel->setFixedWidth(std::max(label.width, widestText()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(sliderRowSpacing);
    if (!title.isEmpty()) {
        auto* titleLabel = new QLabel(title, this);
        titleLabel->setFont(PreferencesStyle::body());
        row->addWidget(titleLabel);
    }
    if (label.leading) {
        m_valueLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        row->addWidget(m_valueLabel);
        row->addWidget(m_slider, 1);
    } else {
        m_valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        PreferencesStyle::setTone(*m_valueLabel, PreferencesStyle::Tone::secondary);
        row->addWidget(m_slider, 1);
        row->addWidget(m_valueLabel);
    }
    showValue();
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) { m_value.set(m_steps.valueAt(position)); });
    m_value.onChange(this, [this] { showValue(); });
}

// The frame's width is the design's, unless a value the slider can reach
// needs more: "12.0 pt" must never lose its first digit.
int SteppedSlider::widestText() const
{
    const QFontMetrics metrics(m_valueLabel->font());
    int widest = 0;
    for (int position = m_steps.firstPosition(); position <= m_steps.lastPosition(); ++position)
        widest = std::max(widest, metrics.horizontalAdvance(m_text(m_steps.valueAt(position))));
    return widest + 2 * m_valueLabel->margin() + valueTextSlack;
}

void SteppedSlider::showValue()
{
    const double value = m_value.get();
    {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(m_steps.positionOf(value));
    }
    m_valueLabel->setText(m_text(value));
}
