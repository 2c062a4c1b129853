#include "SettingRadioGroup.h"

#include "PreferencesStyle.h"

#include "MirelNotes/Ui/LiteralAmpersands.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

SettingRadioGroup::SettingRadioGroup(const QString& title, const QStringList& choices, ValueBinding<int> index,
                                     int indent, QWidget* parent)
    : QWidget(parent)
    , m_index(std::move(index))
    , m_group(new QButtonGroup(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(indent, 0, 0, 0);
    if (!title.isEmpty()) {
        auto* titleLabel = new QLabel(title, this);
        titleLabel->setFont(PreferencesStyle::body());
        row->addWidget(titleLabel, 1, Qt::AlignTop);
    }
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    row->addLayout(buttons, title.isEmpty() ? 1 : 0);
    for (int i = 0; i < choices.size(); ++i) {
        auto* button = new QRadioButton(literalAmpersands(choices.at(i)), this);
        button->setFont(PreferencesStyle::body());
        m_group->addButton(button, i);
        buttons->addWidget(button);
    }
    showValue();
    // `idClicked` is the user's choice only, never a change made from code.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int chosen) { m_index.set(chosen); });
    m_index.onChange(this, [this] { showValue(); });
}

QRadioButton& SettingRadioGroup::button(int index) const
{
    return *static_cast<QRadioButton*>(m_group->button(index));
}

int SettingRadioGroup::count() const
{
    return int(m_group->buttons().size());
}

void SettingRadioGroup::showValue()
{
    const QSignalBlocker blocker(m_group);
    const int current = m_index.get();
    // An exclusive group never lets its last checked button go off.
    m_group->setExclusive(false);
    for (QAbstractButton* button : m_group->buttons()) {
        const QSignalBlocker buttonBlocker(button);
        button->setChecked(m_group->id(button) == current);
    }
    m_group->setExclusive(true);
}
