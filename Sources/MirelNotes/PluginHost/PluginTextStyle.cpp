#include "PluginTextStyle.h"

#include "MirelNotes/Ui/ShadeStyle.h"

namespace PluginTextStyles {

int pixelSize(PluginTextStyle style)
{
    switch (style) {
    case PluginTextStyle::largeTitle: return 26;
    case PluginTextStyle::title1: return 22;
    case PluginTextStyle::title2: return 17;
    case PluginTextStyle::title3: return 15;
    case PluginTextStyle::headline: return 13;
    case PluginTextStyle::body: return 13;
    case PluginTextStyle::caption: return 10;
    case PluginTextStyle::caption2: return 9;
    }
    return 13;
}

QFont font(PluginTextStyle style, QFont::Weight weight)
{
    const QFont::Weight styled = style == PluginTextStyle::headline ? QFont::DemiBold : weight;
    return ShadeStyle::font(pixelSize(style), styled);
}

} // namespace PluginTextStyles
