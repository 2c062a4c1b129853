/*
 * Checks the mapping between semantic tokens and their raw text in both directions. One table
 * pairs tokens with raw values, and the first test sends its rows through both conversions. The
 * second test gives the parser texts that must yield no token.
 */
#include "MirelNotesCore/Settings/SemanticToken.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TokenRow {
    SemanticToken token;
    const char* raw;
};

const std::vector<TokenRow> tokenRows{
    {SemanticToken::title, "title"},           {SemanticToken::body, "body"},
    {SemanticToken::muted, "muted"},           {SemanticToken::accent, "accent"},
    {SemanticToken::success, "success"},       {SemanticToken::warning, "warning"},
    {SemanticToken::danger, "danger"},         {SemanticToken::surface, "surface"},
    {SemanticToken::background, "background"}, {SemanticToken::foreground, "foreground"},
    {SemanticToken::dividerToken, "divider"},  {SemanticToken::primary, "primary"},
    {SemanticToken::secondary, "secondary"},
};

TEST(SemanticToken, EveryTokenRoundTripsThroughItsRawValue)
{
    for (const auto& row : tokenRows) {
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(rawValue(row.token), QString::fromUtf8(row.raw));
        EXPECT_EQ(semanticTokenFromRawValue(QString::fromUtf8(row.raw)), row.token);
    }
}

TEST(SemanticToken, OnlyExactRawValuesMakeAToken)
{
    // "dividerToken" is the enumerator's own spelling, but its raw value is "divider". The padded
    // and capitalised entries fail if the parser ever trims or folds case.
    for (const char* text : {"dividerToken", "Title", "ACCENT", " body", "muted ", "", "colour"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(semanticTokenFromRawValue(QString::fromUtf8(text)), std::nullopt);
    }
}

} // namespace
