/*
 * Sets a short label beside a gradient slider and passes the value binding on to the slider.
 */
#include "LabeledSlider.h"

#include "GradientSlider.h"
#include "PreferencesStyle.h"

#include <QHBoxLayout>
#include <QLabel>

LabeledSlider::LabeledSlider(const QString& label, ValueBinding<double> value, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_slider(new GradientSlider(std::move(value), this))
{
    m_label->setFont(PreferencesStyle::caption2());
    PreferencesStyle::setTone(*m_label, PreferencesStyle::Tone::tertiary);
    // The fixed width lines up the tracks of stacked rows: each starts at 10 + 6 = 16, and the
    // slider's stretch takes the remaining width.
    m_label->setFixedWidth(10);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    row->addWidget(m_slider, 1, Qt::AlignVCenter);
}
