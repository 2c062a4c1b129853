#pragma once

#include <QString>

// The titles of the Editor tab's steppers, made from the value they show.
// Values are written as decimal integers, whatever the locale.
namespace EditorLabels {

QString margin(qint64 points);
// A font size is shown truncated: 13.5 reads "13".
QString fontSize(qint64 points);
// 0 is "No limit".
QString codeWidth(qint64 characters);
QString resizeStep(qint64 pixels);

} // namespace EditorLabels
