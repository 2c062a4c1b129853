#pragma once

#include "MirelNotes/Ui/ValueBinding.h"

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QRadioButton;

// Radio buttons stacked under an optional title, one per choice, bound to the
// index of the setting's value among them (see choiceIndex). A stored value
// that is none of the choices leaves every button off.
class SettingRadioGroup : public QWidget {
    Q_OBJECT

public:
    SettingRadioGroup(const QString& title, const QStringList& choices, ValueBinding<int> index, int indent = 0,
                      QWidget* parent = nullptr);

    QRadioButton& button(int index) const;
    int count() const;

private:
    void showValue();

    ValueBinding<int> m_index;
    QButtonGroup* m_group;
};
