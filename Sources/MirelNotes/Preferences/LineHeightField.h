#pragma once

#include "MirelNotes/Ui/ValueBinding.h"

#include <QLineEdit>

// The number field beside the line-height stepper: the stored value with two
// fraction digits in the field's locale, following the setting and locale
// changes. A committed entry (Return, or the field losing focus) is stored as
// typed, also outside the stepper's range; text that is no finite number
// leaves the setting as it was and the field shows it again.
class LineHeightField : public QLineEdit {
    Q_OBJECT

public:
    explicit LineHeightField(ValueBinding<double> value, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showValue();
    void commit();

    ValueBinding<double> m_value;
};
