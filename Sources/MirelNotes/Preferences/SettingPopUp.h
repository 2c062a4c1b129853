#pragma once

#include "MirelNotes/Ui/ValueBinding.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;

// A form row: the title on the left, a pop-up menu of choices on the right,
// bound to the index of the setting's value among them (see choiceIndex).
// A stored value that is none of the choices shows as an empty selection.
class SettingPopUp : public QWidget {
    Q_OBJECT

public:
    SettingPopUp(const QString& title, const QStringList& choices, ValueBinding<int> index, QWidget* parent = nullptr);

    QComboBox& menu() const { return *m_menu; }

private:
    void showValue();

    ValueBinding<int> m_index;
    QComboBox* m_menu;
};
