#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

// The themes in which the user's four code colours take effect: every theme, none,
// or the featured ones (dark, light and the two chromatic themes).
enum class CodeColorScope { all, none, featured };

QString rawValue(CodeColorScope scope);
// Exact, case-sensitive match of a raw value; any other text gives none.
std::optional<CodeColorScope> codeColorScopeFromRawValue(QStringView raw);
// The cases in declaration order.
std::span<const CodeColorScope> codeColorScopeCases();
QString displayName(CodeColorScope scope);
