/*
 * Formats the whole numbers that steppers show into titled strings with their units.
 */
#include "EditorLabels.h"

namespace EditorLabels {

QString margin(qint64 points)
{
    return QStringLiteral("Margin: %1 pt").arg(points);
}

QString fontSize(qint64 points)
{
    return QStringLiteral("Size: %1 pt").arg(points);
}

QString codeWidth(qint64 characters)
{
    // Exactly 0 switches the wording; 10 gives "Width: 10 chars".
    if (characters == 0)
        return QStringLiteral("Width: No limit");
    return QStringLiteral("Width: %1 chars").arg(characters);
}

QString resizeStep(qint64 pixels)
{
    return QStringLiteral("Resize step: %1 px").arg(pixels);
}

} // namespace EditorLabels
