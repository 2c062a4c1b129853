#include "SwitchRow.h"

#include "CheckedBinding.h"
#include "PreferencesStyle.h"

#include "MirelNotes/Ui/LiteralAmpersands.h"
#include "MirelNotes/Ui/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>

SwitchRow::SwitchRow(const QString& title, ValueBinding<bool> value, QWidget* parent)
    : QWidget(parent)
    , m_title(new QLabel(literalAmpersands(title), this))
    , m_switch(new ToggleSwitch(title, this))
{
    m_title->setFont(PreferencesStyle::body());
    m_title->setBuddy(m_switch);
    bindChecked(*m_switch, std::move(value));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_title, 1);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
}
