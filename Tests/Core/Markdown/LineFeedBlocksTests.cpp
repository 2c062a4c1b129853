#include "MirelNotesCore/Markdown/LineFeedBlocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Found {
    qsizetype lineFeed;
    bool pipe;
    bool ascii;
};

Found search(const std::u16string& text, qsizetype from, qsizetype stop)
{
    LineFeedBlocks blocks(text.data(), stop);
    Found found{0, false, true};
    found.lineFeed = blocks.next(from, found.pipe, found.ascii);
    return found;
}

// One unit put at every place of a text of "a" over more than two blocks,
// whose last is read partly sixteen units at a time and partly one by one:
// a line feed, a "|" and a unit that is not ASCII or is a carriage return are
// found wherever they lie, a search from after the unit does not see it, and
// a unit whose low or high byte alone matches is no line feed or "|".
TEST(LineFeedBlocks, FindsEachKindOfUnitWhereverItLies)
{
    struct Case {
        char16_t unit;
        bool lineFeed;
        bool pipe;
        bool ascii;
    };
    const std::vector<Case> cases{
        {u'\n', true, false, true},    {u'|', false, true, true},     {u'\r', false, false, false},
        {0x7F, false, false, true},    {u' ', false, false, true},    {0x80, false, false, false},
        {0xFF, false, false, false},   {0x100, false, false, false},  {0x10A, false, false, false},
        {0x0A0A, false, false, false}, {0x7C7C, false, false, false}, {0x0D00, false, false, false},
        {0x7FFF, false, false, false}, {0x8000, false, false, false}, {0xD83D, false, false, false},
        {0xFF0A, false, false, false}, {0xFFFF, false, false, false},
    };
    const qsizetype length = 150;
    for (const Case& c : cases) {
        for (qsizetype at = 0; at < length; ++at) {
            std::u16string text(size_t(length), u'a');
            text[size_t(at)] = c.unit;
            const Found found = search(text, 0, length);
            ASSERT_EQ(found.lineFeed, c.lineFeed ? at : length) << int(c.unit) << " at " << at;
            ASSERT_EQ(found.pipe, c.pipe) << int(c.unit) << " at " << at;
            ASSERT_EQ(found.ascii, c.ascii) << int(c.unit) << " at " << at;
            const Found after = search(text, at + 1, length);
            ASSERT_EQ(after.lineFeed, length) << int(c.unit) << " at " << at;
            ASSERT_FALSE(after.pipe) << int(c.unit) << " at " << at;
            ASSERT_TRUE(after.ascii) << int(c.unit) << " at " << at;
        }
    }
}

// Units from stop on are not read: a line feed there is not found, nor a
// unit before it taken from beyond the stop.
TEST(LineFeedBlocks, ReadsNothingFromTheStopOn)
{
    for (qsizetype stop = 0; stop < 100; ++stop) {
        std::u16string text(size_t(stop), u'a');
        text += u"|\u00e9\n";
        const Found found = search(text, 0, stop);
        ASSERT_EQ(found.lineFeed, stop) << stop;
        ASSERT_FALSE(found.pipe) << stop;
        ASSERT_TRUE(found.ascii) << stop;
    }
}

} // namespace
