#include "EditorBindings.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <algorithm>
#include <cmath>

namespace {

// Beyond this a double no longer holds every whole number, and casts to a
// 64-bit count stay defined.
constexpr double editorLargestCount = 1e15;

qint64 editorCountOf(double value)
{
    if (std::isnan(value))
        return 0;
    return qint64(std::clamp(value, -editorLargestCount, editorLargestCount));
}

} // namespace

namespace EditorBindings {

ValueBinding<qint64> wholePoints(ValueBinding<double> size, qint64 minimum, qint64 maximum)
{
    return ValueBinding<qint64>{
        [get = size.get] { return editorCountOf(get()); },
        [size, minimum, maximum](const qint64& points) {
            const double current = size.get();
            const double next = std::isfinite(current) ? current + double(points - editorCountOf(current)) : double(points);
            size.set(std::clamp(next, double(minimum), double(maximum)));
        },
        size.observe,
    };
}

ValueBinding<qint64> hundredths(ValueBinding<double> ratio)
{
    return ValueBinding<qint64>{
        [get = ratio.get] { return editorCountOf(std::round(get() * 100)); },
        [set = ratio.set](const qint64& count) { set(double(count) / 100); },
        ratio.observe,
    };
}

ValueBinding<bool> allOf(QList<ValueBinding<bool>> settings)
{
    return ValueBinding<bool>{
        [settings] {
            return std::all_of(settings.begin(), settings.end(), [](const ValueBinding<bool>& s) { return s.get(); });
        },
        [settings](const bool& on) {
            for (const ValueBinding<bool>& setting : settings)
                setting.set(on);
        },
        [settings](QObject* receiver, std::function<void()> onChange) {
            for (const ValueBinding<bool>& setting : settings)
                setting.onChange(receiver, onChange);
        },
    };
}

QList<ValueBinding<bool>> autoContinueSettings(AppPreferences& prefs)
{
    return {
        bindSetting(prefs, &AppPreferences::autoContinueLists, &AppPreferences::setAutoContinueLists,
                    &AppPreferences::autoContinueListsChanged),
        bindSetting(prefs, &AppPreferences::autoContinueCheckboxLists, &AppPreferences::setAutoContinueCheckboxLists,
                    &AppPreferences::autoContinueCheckboxListsChanged),
        bindSetting(prefs, &AppPreferences::autoContinueCheckboxes, &AppPreferences::setAutoContinueCheckboxes,
                    &AppPreferences::autoContinueCheckboxesChanged),
        bindSetting(prefs, &AppPreferences::autoContinueBlockquotes, &AppPreferences::setAutoContinueBlockquotes,
                    &AppPreferences::autoContinueBlockquotesChanged),
    };
}

} // namespace EditorBindings
