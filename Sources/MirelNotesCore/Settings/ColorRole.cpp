/*
 * Converts a colour role to its raw text and back; the reverse lookup compares with rawValue's own
 * output, so both directions share one spelling.
 */
#include "ColorRole.h"

QString rawValue(ColorRole role)
{
    switch (role) {
    case ColorRole::foreground:
        return QStringLiteral("foreground");
    case ColorRole::background:
        return QStringLiteral("background");
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<ColorRole> colorRoleFromRawValue(QStringView raw)
{
    for (ColorRole role : {ColorRole::foreground, ColorRole::background}) {
        if (rawValue(role) == raw)
            return role;
    }
    return std::nullopt;
}
