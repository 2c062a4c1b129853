/*
 * Feeds random texts and selections to the EditingChecks functions and stops at the first broken
 * rule. Texts are glued together from short pieces, so characters also form or break across the
 * joins. Each test owns one generator with a fixed seed, so the sequence of draws decides every
 * round, and adding or reordering a draw or a piece changes the inputs that follow.
 */
#include "EditingChecks.h"
#include "EditingTestRows.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Pieces that the editing rules react to, and the characters that trip up
// positions: pairs, combining marks, CR, CR LF, U+2028 and lone surrogates.
const char16_t* const pieces[] = {
    u"- ", u"* ", u"• ", u"1. ", u"9223372036854775807. ", u"[x] ", u"[ ] ", u"> ", u"  ", u"```", u"`", u"#", u"# ",
    u"\n", u"\r", u"\r\n", u"\u2028", u"\u2029", u"a", u"word", u" ", u"\t", u"😀", u"e\u0301", u"\u0301", u"\xD800",
    u"\xDC00", u"👩\u200D💻", u"🇫🇷", u"![[cat.png|300x200]]", u"|", u"inf", u"**", u"==", u"```js", u"\u0661. ",
    u"## ", u"_",
};

// bounded leaves out its upper limit, so a text has 0 to 23 pieces and the empty text turns up
// too. A combining mark may join whatever piece came before it.
QString randomText(QRandomGenerator& random)
{
    QString text;
    const int count = random.bounded(0, 24);
    for (int i = 0; i < count; ++i)
        text += QString::fromUtf16(pieces[random.bounded(static_cast<int>(std::size(pieces)))]);
    return text;
}

TextSelection randomSelection(QRandomGenerator& random, const QString& text)
{
    // Positions anywhere, inside characters too, and now and then outside the text.
    const auto position = static_cast<qsizetype>(random.bounded(-2, static_cast<int>(text.size()) + 3));
    // About one round in four draws a length from 0 to 11; the others get a plain caret. The
    // length is not fitted to the text, so a range may run past its end.
    const auto length = static_cast<qsizetype>(random.bounded(0, 4) == 0 ? random.bounded(0, 12) : 0);
    return {position, length};
}

EditingContext randomContext(QRandomGenerator& random)
{
    // 0 to 63 covers every combination of the six switch flags.
    EditingContext context = EditingTestRows::contextFor(random.bounded(0, 64));
    const quint32 hiddenSeed = random.generate();
    // The answer depends only on the position and the captured seed, so asking twice about one
    // position within a round gives the same result. Roughly a third of the positions are hidden.
    context.isHidden = [hiddenSeed](qsizetype pos) { return ((pos * 2654435761u) ^ hiddenSeed) % 3 == 0; };
    return context;
}

TEST(EditingPropertyTest, EveryStepStaysInsideTheTextAndOnWholeCharacters)
{
    QRandomGenerator random(20261212);
    for (int round = 0; round < 4000; ++round) {
        const QString text = randomText(random);
        const TextSelection selection = randomSelection(random, text);
        const EditingContext context = randomContext(random);
        // Drawn before any check runs, so what the checks find has no influence on the later
        // inputs.
        const QString other = randomText(random);
        std::optional<QString> problem = EditingChecks::checkLineCommands(text, selection, context);
        if (!problem)
            problem = EditingChecks::checkCaretAndClickRules(text, selection, other);
        if (!problem)
            problem = EditingChecks::checkFindAndReplace(text, selection, other);
        if (!problem)
            problem = EditingChecks::checkFormattingCommands(text, selection);
        // ASSERT ends the test at the first failure, and the printed text and selection are what
        // is needed to write it down as a fixed case.
        ASSERT_FALSE(problem) << problem->toStdString() << "\ntext: " << text.toStdString() << "\nselection: "
                              << selection.position << "+" << selection.length;
    }
}

// Tables and pop-up triggers: pipes, separators, escapes, code spans,
// callout headers, slashes and colons among the awkward characters.
const char16_t* const tablePieces[] = {
    u"|", u"| ", u" |", u"|---|", u":-:", u"---:", u"\\|", u"`", u"``", u"\n", u"\r\n", u" ", u"a", u"cell",
    u"😀", u"e\u0301", u"|\u0301", u"\xD800", u"/", u"/ta", u":", u":sm", u"> [!", u"]", u"wa", u"\u2029",
};

// Runs apart from the test above with its own pieces and seed, so changing one leaves the other's
// inputs alone. Here a text has up to 29 pieces.
TEST(EditingPropertyTest, TableAndPopupStepsStayInsideTheTextAndOnWholeCharacters)
{
    QRandomGenerator random(20261213);
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int count = random.bounded(0, 30);
        for (int i = 0; i < count; ++i)
            text += QString::fromUtf16(tablePieces[random.bounded(static_cast<int>(std::size(tablePieces)))]);
        const TextSelection selection = randomSelection(random, text);
        std::optional<QString> problem = EditingChecks::checkTableCommands(text, selection);
        if (!problem)
            problem = EditingChecks::checkPopupRules(text, selection);
        ASSERT_FALSE(problem) << problem->toStdString() << "\ntext: " << text.toStdString() << "\nselection: "
                              << selection.position << "+" << selection.length;
    }
}

} // namespace
