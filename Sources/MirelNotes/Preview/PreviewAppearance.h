#pragma once

#include <QStringView>

class QWidget;
struct PreviewProps;

// The light or dark look of a preview's scroll area (its scroll bars): light
// only for a render key that is the raw value of a light theme; dark for a
// dark theme and for any key that names no theme.
namespace PreviewAppearance {

bool isDark(QStringView themeID);
// The props' appearance theme when they give one, else as isDark(themeID).
bool isDark(const PreviewProps& props);
// Sets the window and button roles the scroll bars draw with; the text and
// base colours, which the view's own look sets, stay.
void apply(QWidget& widget, bool dark);

} // namespace PreviewAppearance
