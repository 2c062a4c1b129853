/*
 * Pins down two pure functions over lists of font names with tables of input and expected output.
 * One keeps the names that contain a typed filter, whatever its case; the other strips foundry
 * tags and drops the repeats this leaves. Both keep the order of their input, and the comparisons
 * of whole lists check that as well as the contents.
 */
#include "MirelNotes/Preferences/FontFamilyFilter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const QStringList families{QStringLiteral("SF Mono"),     QStringLiteral("SFMono Nerd"),
                           QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Mono"),
                           QStringLiteral("sf pro"),      QStringLiteral("Noto Color Emoji"),
                           QStringLiteral("İnter"),       QStringLiteral("\u05D3\u05D5\u05D3 Serif")};

TEST(FontFamilyFilter, KeepsEveryNameContainingTheLowerCasedFilterInOrder)
{
    struct Row {
        QString filter;
        QStringList expected;
    };
    // The filter is matched as one piece, not word by word: "sans mono" finds "Noto Sans Mono" but
    // "mono sans" finds nothing. "sF" becomes "sf" and so finds "SF Mono", "SFMono Nerd" and "sf
    // pro". A single blank keeps seven of the eight names, and an empty filter keeps them all.
    const std::vector<Row> rows{
        {QString(), families},
        {QStringLiteral("mono"), {QStringLiteral("SF Mono"), QStringLiteral("SFMono Nerd"), QStringLiteral("Noto Sans Mono")}},
        {QStringLiteral("MONO"), {QStringLiteral("SF Mono"), QStringLiteral("SFMono Nerd"), QStringLiteral("Noto Sans Mono")}},
        {QStringLiteral("sF"), {QStringLiteral("SF Mono"), QStringLiteral("SFMono Nerd"), QStringLiteral("sf pro")}},
        // A trailing blank counts: "SF " is not in "SFMono".
        {QStringLiteral("SF "), {QStringLiteral("SF Mono"), QStringLiteral("sf pro")}},
        // Nor is a leading blank trimmed.
        {QStringLiteral(" mono"), {QStringLiteral("SF Mono"), QStringLiteral("Noto Sans Mono")}},
        {QStringLiteral("sans mono"), {QStringLiteral("Noto Sans Mono")}},
        {QStringLiteral("mono sans"), {}},
        {QStringLiteral("zzz"), {}},
        {QStringLiteral(" "), {QStringLiteral("SF Mono"), QStringLiteral("SFMono Nerd"), QStringLiteral("DejaVu Sans"),
                               QStringLiteral("Noto Sans Mono"), QStringLiteral("sf pro"), QStringLiteral("Noto Color Emoji"),
                               QStringLiteral("\u05D3\u05D5\u05D3 Serif")}},
        {QStringLiteral("\u05D3\u05D5"), {QStringLiteral("\u05D3\u05D5\u05D3 Serif")}},
        {QStringLiteral("EMOJI"), {QStringLiteral("Noto Color Emoji")}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(filterFontFamilies(families, row.filter), row.expected) << row.filter.toStdString();
}

TEST(FontFamilyFilter, ALongFilterMatchesNothingAndAnEmptyListStaysEmpty)
{
    // The filter is far longer than any name, so it cannot be contained in one.
    EXPECT_TRUE(filterFontFamilies(families, QString(10000, u'm')).isEmpty());
    EXPECT_TRUE(filterFontFamilies({}, QStringLiteral("mono")).isEmpty());
    EXPECT_TRUE(filterFontFamilies({}, QString()).isEmpty());
}

// The database names a family of several foundries once per foundry; the
// picker's list names it once, plainly, where it first came.
TEST(FontFamilyFilter, EachFamilyIsListedOnceWithoutItsFoundry)
{
    struct Row {
        QStringList database;
        QStringList expected;
    };
    // Repeats can be found only after the tags are gone, as the tags differ. In the first row both
    // Nimbus entries become "Nimbus Sans"; the first keeps its place ahead of "DejaVu Sans" and
    // the third entry is dropped, leaving two names.
    const std::vector<Row> rows{
        {{QStringLiteral("Nimbus Sans [urw]"), QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans [UKWN]")},
         {QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")}},
        {{QStringLiteral("C059 [UKWN]"), QStringLiteral("C059 [urw]"), QStringLiteral("URW Gothic [urw]"),
          QStringLiteral("URW Gothic [UKWN]")},
         {QStringLiteral("C059"), QStringLiteral("URW Gothic")}},
        // A plain name and a tagged one of the same family are one family.
        {{QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans [GOOG]")}, {QStringLiteral("Noto Sans")}},
        // Brackets anywhere but at the end, or without the blank, are the name's own.
        {{QStringLiteral("[Bracket] Sans"), QStringLiteral("Odd [x] Serif"), QStringLiteral("Tight[urw]")},
         {QStringLiteral("[Bracket] Sans"), QStringLiteral("Odd [x] Serif"), QStringLiteral("Tight[urw]")}},
        {{QStringLiteral("\u05D3\u05D5\u05D3 Serif [heb]"), QStringLiteral("\u05D3\u05D5\u05D3 Serif [HEB]")},
         {QStringLiteral("\u05D3\u05D5\u05D3 Serif")}},
        {families, families},
        {{}, {}},
    };
    // The failure message joins the input names with commas, since a row has no title of its own.
    for (const Row& row : rows)
        EXPECT_EQ(familiesWithoutFoundries(row.database), row.expected) << row.database.join(u',').toStdString();
}

} // namespace
