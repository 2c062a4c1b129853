#pragma once

#include "MirelNotes/Ui/ValueBinding.h"

#include <QList>

// A setting with a fixed set of choices seen as the index of its value among
// them: -1 while the stored value is none of them (a choice a picker leaves
// out), which a control shows as nothing selected without writing. Choosing
// index i writes choices[i].
template <typename T>
ValueBinding<int> choiceIndex(ValueBinding<T> setting, QList<T> choices)
{
    return ValueBinding<int>{
        [get = setting.get, choices] { return int(choices.indexOf(get())); },
        [set = setting.set, choices](const int& index) {
            if (index >= 0 && index < choices.size())
                set(choices.at(index));
        },
        setting.observe,
    };
}
