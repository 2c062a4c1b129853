#include "MirelNotesCore/Markdown/TextCase.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCase, CapitalizesWordsBetweenWhiteSpaceOnly)
{
    const std::vector<std::pair<const char*, const char*>> rows{
        {"my notes", "My Notes"},
        {"RECENT", "Recent"},
        {"", ""},
        {"  two\tspaced\nwords ", "  Two\tSpaced\nWords "},
        {"re-do my_list 2fast", "Re-do My_list 2fast"}, // hyphens, underscores and digits start no word
        {"\xc3\xa9t\xc3\xa9 \xc3\x89" "COLE", "\xc3\x89t\xc3\xa9 \xc3\x89" "cole"},
        {"\xc3\x9f" "a", "SSa"},                          // full upper-case mapping
        {"e\xcc\x81t\xc3\xa9", "E\xcc\x81t\xc3\xa9"},     // the first character keeps its mark
    };
    for (const auto& [input, expected] : rows)
        EXPECT_EQ(TextCase::capitalizedWords(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
}

} // namespace
