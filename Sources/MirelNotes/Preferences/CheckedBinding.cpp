#include "CheckedBinding.h"

#include <QAbstractButton>
#include <QSignalBlocker>

void bindChecked(QAbstractButton& button, ValueBinding<bool> value)
{
    button.setCheckable(true);
    const auto show = [&button, get = value.get] {
        const QSignalBlocker blocker(button);
        button.setChecked(get());
    };
    show();
    // `clicked` comes only from the user (mouse, Space, a shortcut), never
    // from setChecked.
    QObject::connect(&button, &QAbstractButton::clicked, &button, [set = value.set](bool checked) { set(checked); });
    value.onChange(&button, show);
}
