#include "CodeColorScope.h"

QString rawValue(CodeColorScope scope)
{
    switch (scope) {
    case CodeColorScope::all:
        return QStringLiteral("all");
    case CodeColorScope::none:
        return QStringLiteral("none");
    case CodeColorScope::featured:
        return QStringLiteral("featured");
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<CodeColorScope> codeColorScopeFromRawValue(QStringView raw)
{
    for (CodeColorScope scope : allCodeColorScopes) {
        if (rawValue(scope) == raw)
            return scope;
    }
    return std::nullopt;
}

QString displayName(CodeColorScope scope)
{
    switch (scope) {
    case CodeColorScope::all:
        return QStringLiteral("All themes");
    case CodeColorScope::none:
        return QStringLiteral("No themes");
    case CodeColorScope::featured:
        return QStringLiteral("Dark, Light & Chromatic");
    }
    Q_UNREACHABLE();
    return {};
}
