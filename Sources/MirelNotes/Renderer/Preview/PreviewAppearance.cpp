#include "MirelNotes/Renderer/Preview/PreviewAppearance.h"

#include "MirelNotesCore/Settings/Theme.h"

#include <QPalette>
#include <QWidget>

namespace PreviewAppearance {

bool isDark(QStringView themeID)
{
    const std::optional<Theme> theme = themeFromRawValue(themeID);
    return !theme || ::isDark(*theme);
}

void apply(QWidget& widget, bool dark)
{
    QPalette colors = widget.palette();
    const QColor window = dark ? QColor(0x2b, 0x2b, 0x2d) : QColor(0xf2, 0xf2, 0xf4);
    const QColor text = dark ? QColor(0xe6, 0xe6, 0xe8) : QColor(0x1d, 0x1d, 0x1f);
    colors.setColor(QPalette::Window, window);
    colors.setColor(QPalette::WindowText, text);
    colors.setColor(QPalette::Button, window);
    colors.setColor(QPalette::ButtonText, text);
    colors.setColor(QPalette::Light, dark ? window.lighter(150) : Qt::white);
    colors.setColor(QPalette::Midlight, dark ? window.lighter(125) : window.darker(105));
    colors.setColor(QPalette::Mid, dark ? window.lighter(200) : window.darker(130));
    colors.setColor(QPalette::Dark, dark ? window.darker(150) : window.darker(160));
    colors.setColor(QPalette::Shadow, Qt::black);
    if (colors != widget.palette())
        widget.setPalette(colors);
}

} // namespace PreviewAppearance
