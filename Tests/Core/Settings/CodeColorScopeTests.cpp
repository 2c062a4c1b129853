/*
 * Checks that the list of scopes, their raw strings and their labels stay in step and in order,
 * and that only an exact raw string reads back as a scope.
 */
#include "MirelNotesCore/Settings/CodeColorScope.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ScopeRow {
    CodeColorScope scope;
    const char* raw;
    const char* displayName;
};

const std::vector<ScopeRow> scopeRows{
    {CodeColorScope::all, "all", "All themes"},
    {CodeColorScope::none, "none", "No themes"},
    {CodeColorScope::featured, "featured", "Dark, Light & Chromatic"},
};

TEST(CodeColorScope, CasesInOrderWithRawValuesAndLabels)
{
    // Asserted before the loop, because the loop indexes the case list by row number and a shorter
    // list would be read past its end.
    ASSERT_EQ(codeColorScopeCases().size(), scopeRows.size());
    for (std::size_t i = 0; i < scopeRows.size(); ++i) {
        const ScopeRow& row = scopeRows[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(codeColorScopeCases()[i], row.scope);
        EXPECT_EQ(rawValue(row.scope), QString::fromUtf8(row.raw));
        EXPECT_EQ(displayName(row.scope), QString::fromUtf8(row.displayName));
        EXPECT_EQ(codeColorScopeFromRawValue(QString::fromUtf8(row.raw)), row.scope);
    }
}

TEST(CodeColorScope, OnlyExactRawValuesMakeAScope)
{
    // A label is not a raw value, so "All themes" gives nullopt just as wrong letter case does.
    for (const char* text : {"All", "FEATURED", "All themes", "", "some"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(codeColorScopeFromRawValue(QString::fromUtf8(text)), std::nullopt);
    }
}

} // namespace
