#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The themes in which the user's four code colours take effect: every theme, none,
// or the featured ones (dark, light and the two chromatic themes).
enum class CodeColorScope { all, none, featured };

inline constexpr std::array<CodeColorScope, 3> allCodeColorScopes{
    CodeColorScope::all, CodeColorScope::none, CodeColorScope::featured};

QString rawValue(CodeColorScope scope);
// Exact, case-sensitive match of a raw value; any other text gives none.
std::optional<CodeColorScope> codeColorScopeFromRawValue(QStringView raw);
QString displayName(CodeColorScope scope);
