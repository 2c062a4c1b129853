/*
 * Checks that StyleStore keeps a text and its attribute runs in step through writes, lookups,
 * enumeration and text replacement. Fixed cases, many of them starting from threeRuns, pin exact
 * offsets for guards, effective ranges, merging, paragraphs and dirty ranges. The later tests
 * drive the store beside NaiveStore, a model with one attribute set per character, and compare the
 * two through expectSameAsNaive. In the random tests applyRandomOperation makes the same change to
 * both, so the model has to refuse exactly what the store refuses. Generators take the loop's
 * seed, so a failing sequence repeats from run to run.
 */
#include "MirelNotesCore/Rendering/StyleStore.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TextAttributes fg(double level)
{
    return TextAttributes().set(AttributeKey::foreground, PaletteColor::white(level, 1));
}

TextAttributes font(double size)
{
    return TextAttributes().set(AttributeKey::font, FontSpec{QStringLiteral("Mono"), size});
}

// A store of "abcdefghij" in three runs: [0,3) fg 0.1, [3,7) fg 0.1 + font 12, [7,10) fg 0.1.
StyleStore threeRuns()
{
    StyleStore store(QStringLiteral("abcdefghij"), fg(0.1));
    // Adding merges the font into the set already there, so [3,7) keeps its foreground. The
    // foreground therefore reads the same over all ten characters although the store counts three
    // runs.
    store.addAttributes({3, 7}, font(12));
    return store;
}

TEST(StyleStoreTest, GuardSkipsRangesOutsideTheText)
{
    // The refused ranges start before the text, are empty, are reversed, or end at 11 in a text of
    // 10. {9, 10} is the last character, so an end equal to the length is still valid.
    const struct {
        TextRange range;
        bool accepted;
    } cases[] = {{{-1, 2}, false}, {{2, 2}, false}, {{5, 4}, false}, {{8, 11}, false},
                 {{0, 10}, true},  {{9, 10}, true}};
    for (const auto& c : cases) {
        // A fresh store for each case keeps an accepted write from changing the runs the next case
        // starts with.
        StyleStore store = threeRuns();
        EXPECT_EQ(store.setAttributes(c.range, font(20)), c.accepted) << c.range.start << ".." << c.range.end;
        EXPECT_EQ(store.addAttributes(c.range, font(20)), c.accepted);
        EXPECT_EQ(store.removeAttribute(c.range, AttributeKey::font), c.accepted);
        // Only refused ranges must leave the three runs as they were. An accepted {0, 10} gives
        // the whole text one set and so a different count.
        if (!c.accepted) {
            EXPECT_EQ(store.runCount(), 3);
        }
    }
}

TEST(StyleStoreTest, OperationsFollowAttributedStringSemantics)
{
    StyleStore store = threeRuns();
    ASSERT_EQ(store.runCount(), 3);
    TextRange effective;
    EXPECT_EQ(*store.value<FontSpec>(4, AttributeKey::font), (FontSpec{QStringLiteral("Mono"), 12}));
    store.attribute(4, AttributeKey::font, &effective);
    EXPECT_EQ(effective, (TextRange{3, 7}));
    // The foreground is the same over all three runs: its effective range is the text.
    store.attribute(4, AttributeKey::foreground, &effective);
    EXPECT_EQ(effective, (TextRange{0, 10}));
    // Absence has an effective range too.
    EXPECT_EQ(store.attribute(1, AttributeKey::font, &effective), nullptr);
    // The stretch without a font ends where the font run starts, at 3.
    EXPECT_EQ(effective, (TextRange{0, 3}));

    // The font run [3,7) loses its first two characters to this write, so 3 has no font while 5,
    // just past the end of the write, keeps it.
    store.setAttributes({2, 5}, fg(0.5)); // replaces the whole set: no font there
    EXPECT_EQ(store.attribute(3, AttributeKey::font), nullptr);
    EXPECT_NE(store.attribute(5, AttributeKey::font), nullptr);
    // This leaves foreground 0.1 on [0,2), 0.5 on [2,5) and 0.1 on [5,10). Writing 0.1 over the
    // middle then makes all three sets equal, and they must join into one run.
    store.removeAttribute({0, 10}, AttributeKey::font);
    store.setAttributes({2, 5}, fg(0.1)); // equal again: one run
    EXPECT_EQ(store.runCount(), 1);
}

TEST(StyleStoreTest, EnumerateMergesEqualNeighboursOfOneKey)
{
    StyleStore store = threeRuns();
    // The store now holds the font in three pieces, [3,5), [5,6) and [6,7), which differ only in
    // foreground.
    store.addAttributes({5, 6}, fg(0.9));
    // The result is clipped to the range asked for: the stretches without a font, [0,3) and
    // [7,10), come back as [1,3) and [7,9) with no value.
    const std::vector<StyleStore::Run> fonts = store.enumerate(AttributeKey::font, {1, 9});
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[0], (StyleStore::Run{{1, 3}, std::nullopt}));
    EXPECT_EQ(fonts[1].range, (TextRange{3, 7})); // split by the foreground, merged for the font
    EXPECT_EQ(fonts[2], (StyleStore::Run{{7, 9}, std::nullopt}));
}

TEST(StyleStoreTest, ReplaceShiftsLaterRunsAndStylesTheNewText)
{
    const struct {
        TextRange range;
        const char* text;
        const char* expected;
        // The font runs expected afterwards, in offsets of the new text. Replacing [4,6) by "-"
        // leaves [3,4) in place and moves the old [6,7) back by one to [5,6).
        std::vector<TextRange> fontRuns;
    } cases[] = {
        {{5, 5}, "XY", "abcdeXYfghij", {{3, 5}, {7, 9}}}, // insert inside the font run: the new text has its own set
        {{0, 0}, "X", "Xabcdefghij", {{4, 8}}},
        {{10, 10}, "Z", "abcdefghijZ", {{3, 7}}},
        {{2, 8}, "", "abij", {}},
        {{0, 10}, "new", "new", {}},
        {{4, 6}, "-", "abcd-ghij", {{3, 4}, {5, 6}}},
    };
    for (const auto& c : cases) {
        StyleStore store = threeRuns();
        // The inserted text takes just the set passed here, which has no font, even when it lands
        // inside the font run. Unlike the attribute writes, a replacement accepts an empty range,
        // which makes it an insertion.
        ASSERT_TRUE(store.replace(c.range, QString::fromLatin1(c.text), fg(0.1)));
        EXPECT_EQ(store.text(), QString::fromLatin1(c.expected));
        std::vector<TextRange> fontRuns;
        // Enumerating also yields the stretches where the font is absent, so only runs with a
        // value are collected.
        for (const StyleStore::Run& run : store.enumerate(AttributeKey::font, {0, store.length()})) {
            if (run.value)
                fontRuns.push_back(run.range);
        }
        EXPECT_EQ(fontRuns, c.fontRuns) << c.expected;
    }
    StyleStore store = threeRuns();
    EXPECT_FALSE(store.replace({8, 12}, QStringLiteral("x"), {}));
    EXPECT_FALSE(store.replace({-1, 0}, QStringLiteral("x"), {}));
}

TEST(StyleStoreTest, HiddenIsAQueryOnTheMicroFont)
{
    StyleStore store(QStringLiteral("**b**"), font(14));
    store.addAttributes({0, 2}, TextAttributes().set(AttributeKey::font, FontSpec::micro()));
    EXPECT_TRUE(store.isHidden(0));
    EXPECT_TRUE(store.isHidden(1));
    EXPECT_FALSE(store.isHidden(2));
    // A position past the five characters is answered with false.
    EXPECT_FALSE(store.isHidden(99));
    EXPECT_TRUE((FontSpec{QStringLiteral("x"), 0.05}).isHidden()); // any font below 0.1 points
}

TEST(StyleStoreTest, ParagraphLayoutFollowsItsFirstCharacter)
{
    StyleStore store(QStringLiteral("ab\rcd\r\nef\u2029gh\u0085ij\u2028kl"), {});
    ParagraphStyle style;
    style.headIndent = 7;
    // Paragraphs: "ab\r" [0,3), "cd\r\n" [3,7), "ef\u2029" [7,10), "gh\u0085" [10,13), "ij\u2028kl" [13,18).
    for (const qsizetype start : {0, 3, 7, 10, 13})
        store.addAttributes({start, start + 1}, TextAttributes().set(AttributeKey::paragraphStyle, style));
    // This puts another style on "k", the character after U+2028. That separator does not start a
    // paragraph, so position 17 must still read the style set at 13.
    store.addAttributes({16, 17}, TextAttributes().set(AttributeKey::paragraphStyle, ParagraphStyle{}));
    // The positions include the separators themselves: 2 is the "\r" of the first paragraph, and 5
    // and 6 are the "\r\n" pair, which ends one paragraph and not two.
    for (const qsizetype at : {1, 2, 5, 6, 9, 12, 14, 17})
        EXPECT_EQ(store.paragraphStyleAt(at), style) << at;
    // Only the first character of "cd\r\n" loses its style, yet position 5 then has none: the
    // lookup does not fall back on a neighbouring paragraph.
    store.removeAttribute({3, 4}, AttributeKey::paragraphStyle);
    EXPECT_EQ(store.paragraphStyleAt(5), std::nullopt);
}

TEST(StyleStoreTest, WrongValueTypesAreRefused)
{
    TextAttributes attrs;
    // A refused value does not break the chain, since set still returns the attributes. The int 3
    // for emojiSize leaves no entry, and the checkbox ends up holding the int 1.
    attrs.set(AttributeKey::checkbox, true).set(AttributeKey::emojiSize, 3).set(AttributeKey::checkbox, 1);
    EXPECT_EQ(attrs.find(AttributeKey::emojiSize), nullptr);
    ASSERT_NE(attrs.get<int>(AttributeKey::checkbox), nullptr);
    EXPECT_EQ(*attrs.get<int>(AttributeKey::checkbox), 1);
}

TEST(StyleStoreTest, KeysCarryTheNamesTheViewsShare)
{
    const std::pair<AttributeKey, const char*> cases[] = {
        {AttributeKey::horizontalRule, "HorizontalRule"}, {AttributeKey::checkbox, "Checkbox"},
        {AttributeKey::listBullet, "ListBullet"},         {AttributeKey::table, "Table"},
        {AttributeKey::tableRendered, "TableRendered"},   {AttributeKey::wikiImage, "WikiImage"},
        {AttributeKey::wikiImageBroken, "WikiImageBroken"}, {AttributeKey::wikiImageWidth, "WikiImageWidth"},
        {AttributeKey::emoji, "Emoji"},                   {AttributeKey::emojiSize, "EmojiSize"},
        {AttributeKey::codeBlockBg, "CodeBlockBg"},       {AttributeKey::inlineCodeBg, "InlineCodeBg"},
        {AttributeKey::codeBlockLang, "CodeBlockLang"},   {AttributeKey::calloutBg, "CalloutBg"},
    };
    for (const auto& [key, name] : cases)
        EXPECT_EQ(attributeKeyName(key), QStringLiteral("dev.kmarlo.Tidewrack.") + QLatin1String(name));
    // The fit is judged by the value's type and not its content, so a null table pointer fits.
    EXPECT_TRUE(valueFits(AttributeKey::tableRendered, std::shared_ptr<const TableInfo>()));
    EXPECT_TRUE(valueFits(AttributeKey::inlineCodeBg, AttributeMarker{}));
    EXPECT_TRUE(valueFits(AttributeKey::wikiImageWidth, 2.0));
    // The same double fits wikiImageWidth above, so the answer depends on the key as well as the
    // type.
    EXPECT_FALSE(valueFits(AttributeKey::emoji, 2.0));
}

TEST(StyleStoreTest, DirtyRangesCoverEveryWriteAndFollowEdits)
{
    StyleStore store = threeRuns();
    // Building the store has written to it, so those ranges are taken first and do not mix with
    // the ones under test.
    store.takeDirtyRanges();
    store.addAttributes({1, 2}, font(9));
    store.addAttributes({6, 8}, font(9));
    // Two characters inserted at 0 move the earlier writes from [1,2) and [6,8) to [3,4) and
    // [8,10). The insertion adds [0,2), which stays separate because character 2 was not written.
    store.replace({0, 0}, QStringLiteral("XX"), {});
    const std::vector<TextRange> dirty = store.takeDirtyRanges();
    EXPECT_EQ(dirty, (std::vector<TextRange>{{0, 2}, {3, 4}, {8, 10}}));
    // Taking the ranges also clears them.
    EXPECT_FALSE(store.hasDirtyRanges());
}

// The naive model: one attribute set per character.
struct NaiveStore {
    QString text;
    // chars[i] belongs to text[i], counted in UTF-16 units, so both members must change together
    // and keep the same size.
    std::vector<TextAttributes> chars;
};

// Draws from very few values (three font sizes, three foreground levels, three checkbox numbers),
// so equal neighbours come up often and the merging of runs is exercised. The set may also be
// empty.
TextAttributes randomAttributes(std::mt19937& random)
{
    TextAttributes attrs;
    const int pick = int(random() % 4);
    // The two bits of pick choose independently: 0 sets neither attribute, 1 the font, 2 the
    // foreground and 3 both.
    if (pick & 1)
        attrs.set(AttributeKey::font, FontSpec{QStringLiteral("F"), double(8 + random() % 3)});
    if (pick & 2)
        attrs.set(AttributeKey::foreground, PaletteColor::white(double(random() % 3) / 2, 1));
    if (random() % 5 == 0)
        attrs.set(AttributeKey::checkbox, int(random() % 3));
    return attrs;
}

void applyRandomOperation(std::mt19937& random, StyleStore& store, NaiveStore& naive)
{
    const qsizetype len = naive.text.size();
    // Each bound falls between -1 and len + 1, one step outside the text on either side. The + 3
    // also keeps the divisor above zero once the text is empty.
    qsizetype a = qsizetype(random() % (len + 3)) - 1;
    qsizetype b = qsizetype(random() % (len + 3)) - 1;
    // Three times in four the bounds are put in order; otherwise they may stay reversed to test
    // the guard. The pair copies both values before the assignment, so a is not overwritten while
    // b still needs it.
    if (random() % 4)
        std::tie(a, b) = std::pair(std::min(a, b), std::max(a, b));
    const TextRange range{a, b};
    // Attribute writes need at least one character. The replacement below has its own test, valid,
    // which also lets an empty range through.
    const bool writable = a >= 0 && b - a >= 1 && b <= len;
    const TextAttributes attrs = randomAttributes(random);
    switch (random() % 4) {
    case 0:
        EXPECT_EQ(store.setAttributes(range, attrs), writable);
        // With writable false the loop does not run, so a refused write leaves the model
        // untouched, as it must leave the store.
        for (qsizetype i = a; writable && i < b; ++i)
            naive.chars[size_t(i)] = attrs;
        break;
    case 1:
        EXPECT_EQ(store.addAttributes(range, attrs), writable);
        for (qsizetype i = a; writable && i < b; ++i)
            naive.chars[size_t(i)].merge(attrs);
        break;
    case 2:
        EXPECT_EQ(store.removeAttribute(range, AttributeKey::font), writable);
        for (qsizetype i = a; writable && i < b; ++i)
            naive.chars[size_t(i)].remove(AttributeKey::font);
        break;
    default: {
        // Zero to three copies of one letter, so this can be a deletion, an insertion, a
        // replacement or no change at all.
        const QString inserted = QString(qsizetype(random() % 4), QChar(u'a' + char16_t(random() % 3)));
        const bool valid = a >= 0 && b >= a && b <= len;
        EXPECT_EQ(store.replace(range, inserted, attrs), valid);
        if (valid) {
            naive.text.replace(a, b - a, inserted);
            naive.chars.erase(naive.chars.begin() + a, naive.chars.begin() + b);
            // begin() is asked for again because the erase invalidated the earlier iterators. One
            // set for each inserted character brings chars back to the size of the text.
            naive.chars.insert(naive.chars.begin() + a, size_t(inserted.size()), attrs);
        }
    }
    }
}

// The assertions here leave only this function when they fail, so callers must check
// HasFatalFailure themselves.
void expectSameAsNaive(const StyleStore& store, const NaiveStore& naive)
{
    // The texts must agree first, because the loops below use the model's length to index the
    // store.
    ASSERT_EQ(store.text(), naive.text);
    for (qsizetype i = 0; i < naive.text.size(); ++i) {
        TextRange run;
        ASSERT_EQ(store.attributes(i, &run), naive.chars[size_t(i)]) << i;
        ASSERT_TRUE(run.start <= i && i < run.end);
        if (run.start == i && i > 0) { // runs are maximal: a boundary means a change
            ASSERT_FALSE(naive.chars[size_t(i)] == naive.chars[size_t(i - 1)]) << i;
        }
    }
    // Sets were compared whole above; this part checks that enumerating a single key merges across
    // runs that differ only in other keys.
    for (const AttributeKey key : {AttributeKey::font, AttributeKey::foreground}) {
        const auto runs = store.enumerate(key, {0, naive.text.size()});
        for (size_t r = 1; r < runs.size(); ++r) {
            ASSERT_FALSE(runs[r].value == runs[r - 1].value);
        }
        for (const StyleStore::Run& run : runs) {
            for (qsizetype i = run.range.start; i < run.range.end; ++i) {
                const AttributeValue* value = naive.chars[size_t(i)].find(key);
                // A run without a value must cover only characters that lack the key.
                ASSERT_EQ(run.value.has_value(), value != nullptr);
                if (value) {
                    ASSERT_EQ(*run.value, *value);
                }
            }
        }
    }
}

TEST(StyleStoreTest, MatchesANaivePerCharacterModel)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 random(seed);
        // The 11 is the length of "hello world": one set for each character.
        NaiveStore naive{QStringLiteral("hello world"), std::vector<TextAttributes>(11, fg(0))};
        StyleStore store(naive.text, fg(0));
        for (int step = 0; step < 80; ++step) {
            applyRandomOperation(random, store, naive);
            expectSameAsNaive(store, naive);
            // Once the two differ, later steps would only report the same fault again.
            if (testing::Test::HasFatalFailure())
                return;
        }
    }
}

// Adding to many ranges at once reads back as adding to each in turn, over
// stores already split into runs: ranges out of order, overlapping the one
// before or failing the guard are skipped, as the batch says.
TEST(StyleStoreTest, AddingToEachOfManyRangesMatchesTheNaiveModel)
{
    for (unsigned seed = 1; seed <= 80; ++seed) {
        std::mt19937 random(seed);
        const QString text(40, QLatin1Char('|'));
        NaiveStore naive{text, std::vector<TextAttributes>(size_t(text.size()), fg(0))};
        StyleStore store(text, fg(0));
        for (int step = 0; step < 30; ++step) {
            // One random operation before each batch changes the runs, and sometimes the length,
            // that the batch meets.
            applyRandomOperation(random, store, naive);
            std::vector<TextRange> ranges;
            // Starts run from -1 to just past the text in steps of 1 to 5, with lengths of 0 to 3
            // that are occasionally cut by 4. This gives empty, reversed, overlapping and outside
            // ranges among the good ones.
            for (qsizetype at = qsizetype(random() % 3) - 1; at < naive.text.size() + 2; at += qsizetype(random() % 5) + 1)
                ranges.push_back({at, at + qsizetype(random() % 4) - (random() % 9 == 0 ? 4 : 0)});
            if (random() % 6 == 0 && ranges.size() > 2)
                std::swap(ranges[0], ranges[2]);
            const TextAttributes attrs = randomAttributes(random);
            bool anyWritten = false;
            qsizetype keptEnd = -1;
            for (const TextRange& range : ranges) {
                // Overlap is measured against the last range kept, not the last one seen. Of {0,
                // 3}, {2, 4} and {3, 5} the second is skipped, and the third is written because it
                // only touches the first.
                if (range.start < 0 || range.length() < 1 || range.end > naive.text.size() || range.start < keptEnd)
                    continue;
                for (qsizetype i = range.start; i < range.end; ++i)
                    naive.chars[size_t(i)].merge(attrs);
                keptEnd = range.end;
                anyWritten = true;
            }
            // One written range is enough for true; the skipped ones do not turn the result to
            // false.
            EXPECT_EQ(store.addAttributesToEach(ranges, attrs), anyWritten);
            expectSameAsNaive(store, naive);
            if (testing::Test::HasFatalFailure())
                return;
        }
    }
}

// A long session writes far more distinct sets than the text keeps (each
// size once); the sets no run uses any more are dropped on the way, and every
// character still reads what was last written over it.
TEST(StyleStoreTest, ManyDistinctSetsOverwrittenStillReadBack)
{
    const QString text(300, QLatin1Char('x'));
    NaiveStore naive{text, std::vector<TextAttributes>(size_t(text.size()), fg(0))};
    StyleStore store(text, fg(0));
    for (int write = 0; write < 12'000; ++write) {
        // 7 and 297 share no factor, so the starts visit all of 0 to 296 before repeating, and
        // 12,000 writes pass over each about 40 times. The highest range is [296,299), so the last
        // character keeps its first set.
        const qsizetype start = (write * 7) % (text.size() - 3);
        const TextAttributes attrs = font(8 + write * 0.001);
        // Every third write replaces the whole set and drops the foreground; the other two merge
        // the font into what is there. The model below must branch the same way.
        ASSERT_TRUE(write % 3 ? store.addAttributes({start, start + 3}, attrs)
                              : store.setAttributes({start, start + 3}, attrs));
        for (qsizetype at = start; at < start + 3; ++at) {
            if (write % 3)
                naive.chars[size_t(at)].merge(attrs);
            else
                naive.chars[size_t(at)] = attrs;
        }
    }
    expectSameAsNaive(store, naive);
}

} // namespace
