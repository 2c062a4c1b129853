#include "PluginTextStyles.h"

#include "MirelNotes/Ui/ShadeStyle.h"

namespace PluginTextStyles {

int pixelSize(Style style)
{
    switch (style) {
    case Style::title:
        return 22;
    case Style::title3:
        return 15;
    case Style::body:
        return 13;
    case Style::caption:
        return 11;
    case Style::caption2:
        return 10;
    }
    return 13;
}

QFont font(Style style, QFont::Weight weight)
{
    return ShadeStyle::font(pixelSize(style), weight);
}

} // namespace PluginTextStyles
