/*
 * Maps each colour scope to its raw text and its label, and raw text back to a scope by comparing
 * it with what rawValue gives, so those spellings stand in one place.
 */
#include "CodeColorScope.h"

#include <array>

namespace {

// A new scope must be added here by hand: without it the lookup and the list of cases would skip
// it, even if both switches name it.
constexpr std::array<CodeColorScope, 3> scopes{
    CodeColorScope::all, CodeColorScope::none, CodeColorScope::featured};

} // namespace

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
    for (CodeColorScope scope : scopes) {
        if (rawValue(scope) == raw)
            return scope;
    }
    return std::nullopt;
}

std::span<const CodeColorScope> codeColorScopeCases()
{
    return scopes;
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
