#pragma once

#include <QFont>

// The text styles plug-in pages name, mapped once to pixel sizes so that every
// page draws a "headline" or a "caption" alike.
enum class PluginTextStyle { largeTitle, title1, title2, title3, headline, body, caption, caption2 };

namespace PluginTextStyles {

int pixelSize(PluginTextStyle style);
// The style's font; `headline` is semibold on its own, the others take `weight`.
QFont font(PluginTextStyle style, QFont::Weight weight = QFont::Normal);

} // namespace PluginTextStyles
