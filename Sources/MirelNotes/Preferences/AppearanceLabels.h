#pragma once

#include <QString>

// The value texts of the Appearance tab's sliders, made from the stored
// value (which may lie off the slider's steps or outside its range). Numbers
// are written without the user's locale: "4.0 pt", never "4,0 pt".
namespace AppearanceLabels {

// The value truncated towards zero, as an integer; "nan" or "inf" for values
// that have none.
QString truncated(double value);

QString tabWidth(double points);          // "Tab width: 24 pt"
QString inactiveOpacity(double fraction); // "Inactive opacity: 35%"
QString borderThickness(double points);   // "4.0 pt"
QString zoneDepth(double points);         // "32 pt"

} // namespace AppearanceLabels
