#pragma once

#include <QFont>

// The few text styles of the plug-in lists (the sidebar's section and the
// preferences tab), as fixed pixel sizes of the shade's font.
namespace PluginTextStyles {

enum class Style { title, title3, body, caption, caption2 };

int pixelSize(Style style);
QFont font(Style style, QFont::Weight weight = QFont::Normal);

} // namespace PluginTextStyles
