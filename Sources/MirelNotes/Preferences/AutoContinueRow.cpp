#include "AutoContinueRow.h"

#include "CheckedBinding.h"
#include "PreferencesStyle.h"

#include "MirelNotes/Ui/LiteralAmpersands.h"
#include "MirelNotes/Ui/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int autoContinueLabelSpacing = 6;

} // namespace

AutoContinueRow::AutoContinueRow(const QString& label, const QString& examples, ValueBinding<bool> isOn,
                                 QWidget* parent)
    : QWidget(parent)
    , m_examples(new QLabel(examples, this))
    , m_switch(new ToggleSwitch(label, this))
{
    auto* title = new QLabel(literalAmpersands(label), this);
    title->setFont(PreferencesStyle::body());
    title->setBuddy(m_switch);
    m_examples->setFont(PreferencesStyle::monospacedCaption());
    PreferencesStyle::setTone(*m_examples, PreferencesStyle::Tone::secondary);
    bindChecked(*m_switch, std::move(isOn));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(autoContinueLabelSpacing);
    row->addWidget(title, 0, Qt::AlignVCenter);
    row->addWidget(m_examples, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
}
