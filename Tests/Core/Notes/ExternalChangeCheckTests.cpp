#include "MirelNotesCore/Notes/ExternalChangeCheck.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Action = ExternalChangeCheck::Decision::Action;

TEST(ExternalChangeCheck, DecidesByWhatTheDiskTextIs)
{
    struct Case {
        const char* label;
        ExternalChangeCheck::Input input;
        Action action;
        QString merged;
    };
    const QString base = QStringLiteral("one\ntwo\nthree\n");
    const QString oursFirst = QStringLiteral("ONE\ntwo\nthree\n");
    const QString theirsLast = QStringLiteral("one\ntwo\nTHREE\n");
    const QString theirsFirst = QStringLiteral("uno\ntwo\nthree\n");
    const QList<Case> cases{
        {"the editor's text", {oursFirst, oursFirst, base, {}, false}, Action::adopt, {}},
        {"the store's own save", {oursFirst, oursFirst + "four\n", base, {oursFirst}, false}, Action::adopt, {}},
        {"the base again, with local edits", {base, oursFirst, base, {}, false}, Action::adopt, {}},
        {"no local edits", {theirsLast, base, base, {}, false}, Action::reload, {}},
        {"other lines changed", {theirsLast, oursFirst, base, {}, false}, Action::merged,
         QStringLiteral("ONE\ntwo\nTHREE\n")},
        {"same line changed", {theirsFirst, oursFirst, base, {}, false}, Action::conflicted, {}},
        {"emptied, no local edits", {QString(), base, base, {}, false}, Action::conflicted, {}},
        {"emptied, lines added locally", {QString(), base + "four\n", base, {}, false}, Action::conflicted, {}},
        {"emptied, editor emptied too", {QString(), QString(), base, {}, false}, Action::adopt, {}},
        {"filled from empty", {base, QString(), QString(), {}, false}, Action::reload, {}},
        {"pending conflict", {theirsLast, oursFirst, theirsFirst, {}, true}, Action::refreshTheirs, {}},
        {"pending conflict, own text", {oursFirst, oursFirst, theirsFirst, {oursFirst}, true}, Action::refreshTheirs,
         {}},
    };
    for (const Case& test : cases) {
        const ExternalChangeCheck::Decision decision = ExternalChangeCheck::decide(test.input);
        EXPECT_EQ(decision.action, test.action) << test.label;
        EXPECT_EQ(decision.mergedText, test.merged) << test.label;
    }
}

// Another program read the note before one or two of our saves and wrote
// after them: its version lacks the lines saved since, which are no deletions
// of its author's. Against the text it derives from, both sides stay.
TEST(ExternalChangeCheck, MergesAVersionBuiltOnAnEarlierTextAgainstThatText)
{
    struct Case {
        const char* label;
        ExternalChangeCheck::Input input;
        Action action;
        QString merged;
    };
    const QString first = QStringLiteral("# Plan\nmilk\n---\no1\n");
    const QString second = QStringLiteral("# Plan\nmilk\neggs\n---\no1\n");
    const QString third = QStringLiteral("# Plan\nmilk\neggs\njam\n---\no1\n");
    const QString typed = QStringLiteral("# Plan\nmilk\neggs\njam\ntea\n---\no1\n");
    const QString theirsOnFirst = QStringLiteral("# Plan\nmilk\n---\no1r2\n");
    const QString theirsOnSecond = QStringLiteral("# Plan\nmilk\neggs\n---\no1\no3\n");
    const QList<Case> cases{
        {"built on the text before the last save, nothing typed since", {theirsOnSecond, third, third, {third}, false, {first, second}},
         Action::merged, QStringLiteral("# Plan\nmilk\neggs\njam\n---\no1\no3\n")},
        {"built on the text before the last save, keys typed since", {theirsOnSecond, typed, third, {third}, false, {first, second}},
         Action::merged, QStringLiteral("# Plan\nmilk\neggs\njam\ntea\n---\no1\no3\n")},
        {"built on a text two saves back, its line rewritten", {theirsOnFirst, typed, third, {}, false, {first, second, third}},
         Action::merged, QStringLiteral("# Plan\nmilk\neggs\njam\ntea\n---\no1r2\n")},
        {"a run of rewrites with nothing typed",
         {QStringLiteral("h\n---\no0r1\no2r3\no4\n"), QStringLiteral("h\n---\no0r1\no2\n"), QStringLiteral("h\n---\no0r1\no2\n"),
          {QStringLiteral("h\n---\n")}, false, {QStringLiteral("h\n---\no0\n"), QStringLiteral("h\n---\no0r1\no2\n")}},
         Action::reload, {}},
        {"a line added by the last save rewritten by the other program",
         {QStringLiteral("h\ns\n---\no4r5\no6r7\no8\n"), QStringLiteral("h\ns\nx\n---\no4r5\no6\n"),
          QStringLiteral("h\ns\n---\no4r5\no6\n"), {}, false, {QStringLiteral("h\ns\n---\no4r5\n")}},
         Action::merged, QStringLiteral("h\ns\nx\n---\no4r5\no6r7\no8\n")},
        {"built on the last text: a deletion stays a deletion",
         {QStringLiteral("# Plan\nmilk\njam\n---\no1\n"), third, third, {}, false, {first, second}}, Action::reload, {}},
    };
    for (const Case& test : cases) {
        const ExternalChangeCheck::Decision decision = ExternalChangeCheck::decide(test.input);
        EXPECT_EQ(decision.action, test.action) << test.label;
        EXPECT_EQ(decision.mergedText, test.merged) << test.label;
    }
}

// Another program that read the note before our later saves and writes back
// exactly what it read (a sync client, a writer that lags) adds nothing of
// its own: taken as a change, it would take away every word saved since, or
// leave the line being typed half typed. A text of ours that another
// program's text followed, or one we only read, is that program's change.
TEST(ExternalChangeCheck, AnEarlierTextWrittenBackOverOurSavesIsWrittenOver)
{
    struct Case {
        const char* label;
        ExternalChangeCheck::Input input;
        Action action;
    };
    const QString first = QStringLiteral("a\n");
    const QString second = QStringLiteral("a\nb\n");
    const QString third = QStringLiteral("a\nb\nc\n");
    const QString typed = third + QStringLiteral("d");
    const QString theirs = QStringLiteral("a\nX\n");
    const QStringList ours{first, second, third};
    const QList<Case> cases{
        {"two saves back, keys typed since", {first, typed, third, {third}, false, ours, ours}, Action::keepLocal},
        {"one save back, nothing typed since", {second, third, third, {third}, false, ours, ours}, Action::keepLocal},
        {"half a line typed when it was read",
         {third + "d", third + "day\nmore", third + "day\n", {third + "day\n"}, false,
          {third, third + "d", third + "day\n"}, {third, third + "d", third + "day\n"}},
         Action::keepLocal},
        {"ours, but another program's text came after it", {first, second, second, {second}, false,
          {first, theirs, second}, {first, second}},
         Action::reload},
        {"a text we only read", {theirs, second, second, {second}, false, {theirs, second}, {second}}, Action::reload},
        {"ours, over a base of another program's", {first, theirs, theirs, {}, false, {first, second, theirs},
          {first, second}},
         Action::reload},
        {"our last save coming back", {third, typed, third, {third}, false, ours, ours}, Action::adopt},
        {"dropped from the texts kept", {first, third, third, {third}, false, {second, third}, ours},
         Action::merged},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ExternalChangeCheck::decide(test.input).action, test.action) << test.label;
}

TEST(ExternalChangeCheck, RanksTheMergeBasesByHowCloseTheyAreToTheVersion)
{
    struct Case {
        const char* label;
        QString disk;
        QString base;
        QStringList earlier;
        QString expected;
    };
    const QString a = QStringLiteral("a\n");
    const QString ab = QStringLiteral("a\nb\n");
    const QString abc = QStringLiteral("a\nb\nc\n");
    const QList<Case> cases{
        {"no earlier texts", QStringLiteral("a\nb\nc\nx\n"), abc, {}, abc},
        {"closest is the base", QStringLiteral("a\nb\nc\nx\n"), abc, {a, ab}, abc},
        {"closest is an earlier text", QStringLiteral("a\nx\n"), abc, {a, ab}, a},
        {"a return to an earlier text", ab, abc, {a, ab}, abc},
        {"a tie goes to the base", QStringLiteral("a\nb\n"), abc, {QStringLiteral("a\nb\nc\nd\ne\n"), a}, abc},
        {"a tie among earlier texts goes to the newest", QStringLiteral("z\n"), abc,
         {QStringLiteral("y\n"), QStringLiteral("w\n")}, QStringLiteral("w\n")},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ExternalChangeCheck::mergeBases(test.disk, test.base, test.earlier).value(0), test.expected)
            << test.label;
}

// A writer twenty times a second leaves dozens of earlier texts: the closest
// few are tried, closest first, whichever order the file held them in, and a
// text the version shares more lines with ranks first even when its size is
// further off (the line counts only spare hashing the ones that cannot win).
TEST(ExternalChangeCheck, TriesOnlyTheClosestFewMergeBases)
{
    const auto numbered = [](int from, int to) {
        QString text = QStringLiteral("# N\n");
        for (int line = from; line < to; ++line)
            text += QStringLiteral("n%1\n").arg(line);
        return text;
    };
    QStringList earlier;
    for (int count = 0; count < 30; ++count)
        earlier.append(numbered(0, 2 * count));
    const QString disk = numbered(0, 21) + QStringLiteral("x\n");
    const QStringList bases = ExternalChangeCheck::mergeBases(disk, numbered(0, 58), earlier);
    ASSERT_EQ(bases.size(), ExternalChangeCheck::mergeBasesTried);
    EXPECT_EQ(bases.mid(0, 4), (QStringList{numbered(0, 22), numbered(0, 20), numbered(0, 24), numbered(0, 18)}))
        << "two lines apart, the newest first; then four";
    const QString longer = QStringLiteral("# N\na\nb\nc\nd\ne\nf\n");
    EXPECT_EQ(ExternalChangeCheck::mergeBases(QStringLiteral("# N\na\nb\nc\nd\n"), QStringLiteral("# N\na\nx\ny\nz\n"),
                                              {longer})
                  .value(0),
              longer)
        << "two lines apart is closer than six, though the line counts differ more";
}

// Keys typed after a save was posted, put onto the merge it wrote instead.
TEST(ExternalChangeCheck, PutsTheKeysTypedSinceASaveOntoItsMerge)
{
    const QString posted = QStringLiteral("a\nb\n");
    const QString merged = QStringLiteral("a\nb\no1\n");
    EXPECT_EQ(ExternalChangeCheck::ontoMergedSave(posted, merged, posted), MergeResult::clean(merged));
    EXPECT_EQ(ExternalChangeCheck::ontoMergedSave(posted, merged, QStringLiteral("a\nx\nb\n")),
              MergeResult::clean(QStringLiteral("a\nx\nb\no1\n")));
    EXPECT_EQ(ExternalChangeCheck::ontoMergedSave(posted, QStringLiteral("a\nB\n"), QStringLiteral("a\nb2\n")),
              MergeResult::conflicted());
    // The keys came with another program's line taken after the save was
    // posted, and that program rewrote the line before the save merged it.
    const QString taken = QStringLiteral("a\nb\no1\n");
    EXPECT_EQ(ExternalChangeCheck::ontoMergedSave(posted, QStringLiteral("a\nb\no1r2\n"), QStringLiteral("a\nc\nb\no1\n"), {posted, taken}),
              MergeResult::clean(QStringLiteral("a\nc\nb\no1r2\n")));
    // As the save hands it over: the merge it wrote is already the newest of
    // the file's texts, and is no earlier text the merge returns to.
    const QString written = QStringLiteral("a\nb\no1r2\n");
    EXPECT_EQ(ExternalChangeCheck::ontoMergedSave(posted, written, QStringLiteral("a\nc\nb\no1\n"), {posted, taken, written}),
              MergeResult::clean(QStringLiteral("a\nc\nb\no1r2\n")));
    EXPECT_EQ(ExternalChangeCheck::ontoMergedSave(posted, written, taken, {posted, taken, written}), MergeResult::clean(written));
}

// The other program read the note before the save landed and rewrote its
// line; the editor took that version in and a key was typed; the save met the
// program's next version. Each side's change stays.
TEST(ExternalChangeCheck, PutsTheKeysOntoTheMergeOverAVersionTakenInSinceThePost)
{
    const QString before = QStringLiteral("t\nwo\n---\no1\n");
    const QString posted = QStringLiteral("t\nwor\n---\no1\n");
    const QString takenIn = QStringLiteral("t\nwo\n---\no1r2\n");
    const QString next = QStringLiteral("t\nwo\n---\no1r2\no3\n");
    const QString written = QStringLiteral("t\nwor\n---\no1r2\no3\n");
    const QString typed = QStringLiteral("t\nword\n---\no1r2\n");
    EXPECT_EQ(ExternalChangeCheck::ontoMergedSave(posted, written, typed, {before, takenIn, next, written}),
              MergeResult::clean(QStringLiteral("t\nword\n---\no1r2\no3\n")));
    const QStringList combined = ExternalChangeCheck::postedWithLaterReads(posted, {before, takenIn});
    EXPECT_TRUE(combined.contains(QStringLiteral("t\nwor\n---\no1r2\n"))) << combined.join(u'|').toStdString();
}

// A decision taken on another thread holds only while every text it was
// taken on is still the holder's; equal texts built apart count as the same.
TEST(ExternalChangeCheck, ADecisionHoldsOnlyForTheTextsItWasTakenOn)
{
    using Input = ExternalChangeCheck::Input;
    const Input taken{QStringLiteral("disk\n"), QStringLiteral("typed\nbody\n"), QStringLiteral("body\n"),
                      {QStringLiteral("saved\n")}, false, {QStringLiteral("older\n")}};
    struct Case {
        const char* label;
        Input now;
        bool holds;
    };
    const auto with = [&taken](const std::function<void(Input&)>& change) {
        Input now = taken;
        change(now);
        return now;
    };
    const QList<Case> cases{
        {"the same texts", taken, true},
        {"equal texts built apart", with([](Input& now) { now.editingContent = QStringLiteral("typed\n") + "body\n"; }),
         true},
        {"a key typed", with([](Input& now) { now.editingContent += u'x'; }), false},
        {"another text read", with([](Input& now) { now.diskText = QStringLiteral("disk 2\n"); }), false},
        {"a new base taken in", with([](Input& now) { now.diskContent = QStringLiteral("body 2\n"); }), false},
        {"a save posted", with([](Input& now) { now.ownTexts.append(QStringLiteral("typed\n")); }), false},
        {"a text the file held added", with([](Input& now) { now.earlierTexts.append(QStringLiteral("b\n")); }), false},
        {"a conflict waiting", with([](Input& now) { now.conflictPending = true; }), false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ExternalChangeCheck::sameInputs(taken, test.now), test.holds) << test.label;
}

} // namespace
