/*
 * Checks which first-line titles get underlined as already in use. The rows feed a note's text to
 * validateTitleUniqueness along with a callback that knows two taken titles, and compare the
 * returned range. A separate test records what the callback is asked, and covers a call without a
 * callback.
 */
#include "EditingTestRows.h"

#include "MirelNotesCore/Editing/TitleUniqueness.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct TitleRow {
    const char16_t* text;
    // Offsets into the whole text with the end excluded: in "# Taken" the title runs from 2 up to
    // 7. nullopt means nothing is underlined.
    std::optional<TextRange> underline;
};

class TitleUniquenessTest : public testing::TestWithParam<TitleRow> {};

TEST_P(TitleUniquenessTest, UnderlinesACollidingFirstLineTitle)
{
    const TitleRow& row = GetParam();
    const auto collides = [](const QString& title) {
        return title == u"Taken" || title == u"Ça";
    };
    EXPECT_EQ(validateTitleUniqueness(QString::fromUtf16(row.text), collides), row.underline);
}

INSTANTIATE_TEST_SUITE_P(FirstLines, TitleUniquenessTest, testing::Values(
    TitleRow{u"# Taken\nbody", TextRange{2, 7}},
    TitleRow{u"# Taken", TextRange{2, 7}},
    TitleRow{u"#  Taken \t\nbody", TextRange{2, 10}},                  // trimmed for the check, not the line
    TitleRow{u"# Ça", TextRange{2, 4}},
    TitleRow{u"# Free\nTaken", std::nullopt},
    TitleRow{u"## Taken", std::nullopt},
    TitleRow{u"#Taken", std::nullopt},
    TitleRow{u"# \u0301Taken", std::nullopt},                         // the space carries a mark
    TitleRow{u"# \nTaken", std::nullopt},
    TitleRow{u"#  \t", std::nullopt},
    TitleRow{u"", std::nullopt}));

TEST(TitleUniquenessTest, AsksWithTheTrimmedTitleAndNotWithoutACheck)
{
    QStringList asked;
    const auto record = [&asked](const QString& title) { asked << title; return false; };
    EXPECT_EQ(validateTitleUniqueness(QStringLiteral("#   My Note  \nx"), record), std::nullopt);
    // Exactly one entry, so the callback was asked once, with the outer spaces gone.
    EXPECT_EQ(asked, QStringList{QStringLiteral("My Note")});
    EXPECT_EQ(validateTitleUniqueness(QStringLiteral("# Taken"), {}), std::nullopt);
}

} // namespace
