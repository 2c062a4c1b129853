#pragma once

#include <QObject>

#include <functional>

// Read and write access to a value owned elsewhere: a preference, a field of
// one, or a control's own state. Controls keep no copy; they read through
// `get` when they draw and write through `set`. `observe`, when given, calls
// back after the value changed by any hand, for as long as `receiver` lives.
template <typename T>
struct ValueBinding {
    std::function<T()> get;
    std::function<void(const T&)> set;
    std::function<void(QObject* receiver, std::function<void()> onChange)> observe;

    void onChange(QObject* receiver, std::function<void()> callback) const
    {
        if (observe)
            observe(receiver, std::move(callback));
    }
};

// A binding to one setting of an observable store: its getter, its setter and
// the signal it emits after every write.
template <typename T, typename Owner, typename Setter, typename Signal>
ValueBinding<T> bindSetting(Owner& owner, T (Owner::*getter)() const, Setter setter, Signal changed)
{
    return ValueBinding<T>{
        [&owner, getter] { return (owner.*getter)(); },
        [&owner, setter](const T& value) { (owner.*setter)(value); },
        [&owner, changed](QObject* receiver, std::function<void()> onChange) {
            QObject::connect(&owner, changed, receiver, [onChange = std::move(onChange)] { onChange(); });
        },
    };
}
