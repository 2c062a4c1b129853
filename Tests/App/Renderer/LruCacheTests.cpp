/*
 * Runs a least-recently-used cache through sequences of look-ups and checks what it keeps, in what
 * order, and how often it had to make a value. The table-driven test weighs an entry by its key's
 * length, so short and long key strings act as light and heavy entries; a separate test covers the
 * default weight of one.
 */
#include "MirelNotes/Renderer/LruCache.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace {

// A key weighs its length, so one case can mix light and heavy entries.
struct KeyLength {
    qsizetype operator()(const QString& key, const QString&) const { return key.size(); }
};

struct LookUps {
    const char* name;
    qsizetype capacity;
    const char* keys; // looked up in turn, separated by spaces
    const char* kept; // the keys kept afterwards, the most recently used first
    qsizetype hits;
    qsizetype misses;
};

class LruCacheLookUps : public testing::TestWithParam<LookUps> {};

// Each value is made from its key on a miss and handed back unchanged on a
// hit; `made` counts the values made.
TEST_P(LruCacheLookUps, KeepTheMostRecentlyUsedWithinTheCapacity)
{
    const LookUps& lookUps = GetParam();
    LruCache<QString, QString, KeyLength> cache(lookUps.capacity);
    qsizetype made = 0;
    // Skipping empty parts matters for the empty key string, which would otherwise look up one
    // empty key.
    for (const QString& key : QString::fromLatin1(lookUps.keys).split(u' ', Qt::SkipEmptyParts)) {
        const QString& value = cache.value(key, [&] {
            ++made;
            return key + u'!';
        });
        EXPECT_EQ(value, key + u'!') << qPrintable(key);
    }
    const QStringList kept = QString::fromLatin1(lookUps.kept).split(u' ', Qt::SkipEmptyParts);
    EXPECT_EQ(cache.keys(), kept);
    EXPECT_EQ(cache.size(), kept.size());
    // Joining the kept keys gives the sum of their lengths, which is the total weight.
    EXPECT_EQ(cache.weight(), kept.join(QString()).size());
    EXPECT_EQ(cache.hits(), lookUps.hits);
    EXPECT_EQ(cache.misses(), lookUps.misses);
    EXPECT_EQ(made, lookUps.misses);
}

// In AHitMovesToTheFront a, b and c fill the capacity of 3, the hit on a leaves b the oldest, and
// d pushes b out. In AHeavyEntryEvictsSeveral dddd would bring the weight to 7 against 4, so the
// three others go. The newest entry stays even when it alone outweighs the capacity.
INSTANTIATE_TEST_SUITE_P(Cases, LruCacheLookUps, testing::Values(
    LookUps{"MissesThenHits",            3, "a b a b",       "b a",   2, 2},
    LookUps{"TheSameKeyAgainIsAHit",     3, "a a a",         "a",     2, 1},
    LookUps{"TheLeastRecentGoesFirst",   3, "a b c d e",     "e d c", 0, 5},
    LookUps{"AHitMovesToTheFront",       3, "a b c a d",     "d a c", 1, 4},
    LookUps{"AHitOnTheOldestSavesIt",    2, "a b a c",       "c a",   1, 3},
    LookUps{"AGoneKeyIsAMissAgain",      2, "a b c a",       "a c",   0, 4},
    LookUps{"FullToTheCapacityKeepsAll", 3, "a bb",          "bb a",  0, 2},
    LookUps{"OnePastTheCapacityEvicts",  3, "a bb c",        "c bb",  0, 3},
    LookUps{"AHeavyEntryEvictsSeveral",  4, "a b c dddd",    "dddd",  0, 4},
    LookUps{"ALightEntryEvictsOneHeavy", 4, "dddd a",        "a",     0, 2},
    LookUps{"PastTheCapacityKeptAlone",  2, "a eeeee",       "eeeee", 0, 2},
    LookUps{"AKeptHeavyEntryStillHits",  2, "eeeee eeeee",   "eeeee", 1, 1},
    LookUps{"NoCapacityHoldsOneEntry",   0, "a b b",         "b",     1, 2},
    LookUps{"ANegativeCapacityLikewise", -5, "a b",          "b",     0, 2},
    LookUps{"NothingLookedUp",           3, "",              "",      0, 0}),
    [](const testing::TestParamInfo<LookUps>& row) { return std::string(row.param.name); });

TEST(LruCache, EachEntryWeighsOneUnlessTold)
{
    LruCache<QString, int> cache(2);
    for (const QString& key : {QStringLiteral("long key one"), QStringLiteral("long key two")})
        cache.value(key, [] { return 1; });
    EXPECT_EQ(cache.weight(), 2);
    // The capacity of 2 is already used up, so a third key drops the oldest one, whatever the key
    // lengths.
    cache.value(QStringLiteral("x"), [] { return 2; });
    EXPECT_EQ(cache.keys(), (QList<QString>{QStringLiteral("x"), QStringLiteral("long key two")}));
}

} // namespace
