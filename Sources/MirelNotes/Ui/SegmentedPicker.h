#pragma once

#include "ValueBinding.h"

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QToolButton;

// A row of joined segments, one per choice, the current one pressed, bound to
// the index of the setting's value among them (see choiceIndex). A stored
// value that is none of the choices leaves every segment up.
class SegmentedPicker : public QWidget {
    Q_OBJECT

public:
    SegmentedPicker(const QStringList& choices, ValueBinding<int> index, const QFont& font, QWidget* parent = nullptr);

    QToolButton& segment(int index) const;
    int count() const;

private:
    void showValue();

    ValueBinding<int> m_index;
    QButtonGroup* m_group;
};
