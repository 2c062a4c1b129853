#include "SettingPopUp.h"

#include "PreferencesStyle.h"

#include "MirelNotes/Ui/LiteralAmpersands.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

SettingPopUp::SettingPopUp(const QString& title, const QStringList& choices, ValueBinding<int> index, QWidget* parent)
    : QWidget(parent)
    , m_index(std::move(index))
    , m_menu(new QComboBox(this))
{
    auto* titleLabel = new QLabel(literalAmpersands(title), this);
    titleLabel->setFont(PreferencesStyle::body());
    titleLabel->setBuddy(m_menu);
    m_menu->addItems(choices);
    m_menu->setAccessibleName(title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(titleLabel, 1);
    row->addWidget(m_menu);
    showValue();
    // `activated` is the user's choice only, never a change made from code.
    connect(m_menu, &QComboBox::activated, this, [this](int chosen) { m_index.set(chosen); });
    m_index.onChange(this, [this] { showValue(); });
}

void SettingPopUp::showValue()
{
    const QSignalBlocker blocker(m_menu);
    m_menu->setCurrentIndex(m_index.get());
}
