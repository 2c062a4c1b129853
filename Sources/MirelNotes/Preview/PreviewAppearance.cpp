#include "MirelNotes/Preview/PreviewAppearance.h"

#include "MirelNotes/Platform/AppearancePalette.h"
#include "MirelNotes/Preview/PreviewProps.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QPalette>
#include <QWidget>

namespace PreviewAppearance {

bool isDark(QStringView themeID)
{
    const std::optional<Theme> theme = themeFromRawValue(themeID);
    return !theme || ::isDark(*theme);
}

bool isDark(const PreviewProps& props)
{
    if (props.appearanceTheme)
        return ::isDark(*props.appearanceTheme);
    return isDark(props.themeID);
}

void apply(QWidget& widget, bool dark)
{
    // The scroll bars' roles come from the application's one dark or light
    // look, so a preview's bars match the shade's controls.
    constexpr QPalette::ColorRole scrollBarRoles[] = {
        QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText, QPalette::Light,
        QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow,
    };
    const QPalette look = appearancePalette(dark);
    QPalette colors = widget.palette();
    for (const QPalette::ColorRole role : scrollBarRoles) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            colors.setColor(group, role, look.color(group, role));
    }
    if (colors != widget.palette())
        widget.setPalette(colors);
}

} // namespace PreviewAppearance
