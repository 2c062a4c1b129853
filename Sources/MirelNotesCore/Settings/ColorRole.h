#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Whether a user colour is a text colour or a background; it picks the rule by
// which the colour's light-theme variant is derived.
enum class ColorRole { foreground, background };

QString rawValue(ColorRole role);
// Exactly "foreground" or "background"; any other text gives none.
std::optional<ColorRole> colorRoleFromRawValue(QStringView raw);
