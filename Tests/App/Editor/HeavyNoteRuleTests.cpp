/*
 * Checks the limits past which a note counts as heavy, and the shortened form that shownText makes
 * of a text. The strings are built from the rule's own constants, so the cases move along when a
 * limit changes. isHeavy is tried on both sides of a limit, shownText for where it breaks and
 * cuts, and isCut for whether something was left out.
 */
#include "MirelNotes/Editor/HeavyNoteRule.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Each line ends in a newline, so the result has count * (line.size() + 1) characters and splits
// into count + 1 pieces, the last one empty.
QString repeatedLines(const QString& line, qsizetype count)
{
    QString text;
    for (qsizetype n = 0; n < count; ++n)
        text += line + u'\n';
    return text;
}

struct HeavyCase {
    const char* name;
    QString text;
    bool heavy;
};

TEST(HeavyNoteRuleTest, EachLimitMakesANoteHeavyOnlyOnceItIsPassed)
{
    using namespace HeavyNoteRule;
    // 1023 letters and a newline make 1024 characters, so the size cases meet the limit exactly as
    // long as largestText is a multiple of 1024. Three lines of half the mark limit hold 1.5 times
    // the limit in one paragraph, but blank lines between them start the count anew.
    const HeavyCase cases[] = {
        {"empty", QString(), false},
        {"a longest line", QString(longestLine, u'a') + u'\n', false},
        {"one character more", QString(longestLine + 1, u'a'), true},
        {"a long line with spaces", QString(longestLine + 1, u' '), true},
        {"most lines", QString(mostLines, u'\n'), false},
        {"one line more", QString(mostLines + 1, u'\n'), true},
        {"largest text", repeatedLines(QString(1023, u'w'), largestText / 1024), false},
        {"one character more than the largest", repeatedLines(QString(1023, u'w'), largestText / 1024) + u'w', true},
        {"marks in one paragraph", QString(mostMarksInParagraph, u'*'), false},
        {"one mark more, on the next line", QString(mostMarksInParagraph, u'*') + u'\n' + u'_', true},
        {"marks across paragraphs", repeatedLines(QString(mostMarksInParagraph / 2, u'_'), 3).replace(
                                        QStringLiteral("\n"), QStringLiteral("\n\n")),
         false},
        {"marks across lines of one paragraph", repeatedLines(QString(mostMarksInParagraph / 2, u'~'), 3), true},
    };
    for (const HeavyCase& heavyCase : cases)
        EXPECT_EQ(isHeavy(heavyCase.text), heavyCase.heavy) << heavyCase.name;
}

TEST(HeavyNoteRuleTest, LongLinesAreBrokenForDisplayAndTheRestIsKept)
{
    using namespace HeavyNoteRule;
    // The first line must come out as two full pieces and a rest of five; with the two short
    // lines, left as they are, that makes five.
    const QString text = QString(2 * displayLineLength + 5, u'a') + QStringLiteral("\nshort\n") + QString(7, u'b');
    const QString shown = shownText(text);
    const QStringList lines = shown.split(u'\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0].size(), displayLineLength);
    EXPECT_EQ(lines[1].size(), displayLineLength);
    EXPECT_EQ(lines[2], QStringLiteral("aaaaa"));
    EXPECT_EQ(lines[3], QStringLiteral("short"));
    EXPECT_EQ(lines[4], QStringLiteral("bbbbbbb"));
    EXPECT_EQ(QString(shown).remove(u'\n'), QString(text).remove(u'\n'));
    EXPECT_FALSE(isCut(text));
}

TEST(HeavyNoteRuleTest, ABreakNeverSplitsACharacterAndTheCutKeepsWholeCharacters)
{
    using namespace HeavyNoteRule;
    const QString emoji = QStringLiteral("\U0001F600");
    // The emoji is two UTF-16 units and the first is the last to fit on the line, so a break
    // counted in units alone would part them.
    const QString line = QString(displayLineLength - 1, u'a') + emoji + QStringLiteral("tail");
    const QString shown = shownText(line);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] == u'\n') {
            EXPECT_FALSE(shown[i - 1].isHighSurrogate()) << i;
        }
    }
    EXPECT_EQ(QString(shown).remove(u'\n'), line);

    const QString big = QString(shownCharacters - 1, u'a') + emoji + QStringLiteral("after");
    ASSERT_TRUE(isCut(big));
    const QString cut = shownText(big);
    // The limit falls between the emoji's halves, so the whole pair is dropped. The added breaks
    // do not count towards shownCharacters.
    EXPECT_EQ(QString(cut).remove(u'\n'), big.first(shownCharacters - 1));
    EXPECT_FALSE(cut.back().isHighSurrogate());
}

TEST(HeavyNoteRuleTest, AtMostTheFirstLinesAreShown)
{
    using namespace HeavyNoteRule;
    // With the empty piece after its last newline this text has exactly shownLines lines, the most
    // that is not cut.
    const QString fewer = repeatedLines(QStringLiteral("line"), shownLines - 1);
    EXPECT_FALSE(isCut(fewer));
    EXPECT_EQ(shownText(fewer), fewer);

    const QString more = repeatedLines(QStringLiteral("line"), shownLines + 5);
    EXPECT_TRUE(isCut(more));
    const QString shown = shownText(more);
    EXPECT_EQ(shown.split(u'\n').size(), shownLines);
    EXPECT_TRUE(more.startsWith(shown));
}

} // namespace
