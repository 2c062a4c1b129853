#include "CaretNotation.h"
#include "EditingTestRows.h"

#include "MirelNotesCore/Editing/StableCursor.h"

#include <gtest/gtest.h>

namespace {

struct CursorRow {
    QString before; // the old text with its caret
    QString newText;
    QString after;  // the new text with the caret expected
};

class StableCursorTest : public testing::TestWithParam<CursorRow> {};

TEST_P(StableCursorTest, PlacesTheCaretInTheNewText)
{
    const CursorRow& row = GetParam();
    const auto [oldText, selection] = CaretNotation::parse(row.before);
    const qsizetype caret = stableCursor(selection.position, oldText, row.newText);
    EXPECT_EQ(CaretNotation::write(row.newText, TextSelection::caret(caret)), row.after);
}

QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

const QString pad = QString(2000, u'.');
const QString emoji = s(u"😀😀😀😀");
const QString sixty = QStringLiteral("0123456789").repeated(6);
const QString pairs = s(u"😀").repeated(40);
const QString marks = s(u"e\u0301e\u0301e\u0301e\u0301");

INSTANTIATE_TEST_SUITE_P(Anchor, StableCursorTest, testing::Values(
    // Text inserted above: the caret follows the text before it.
    CursorRow{s(u"first line\nsecond ‸line"), s(u"new\nfirst line\nsecond line"), s(u"new\nfirst line\nsecond ‸line")},
    // Found far away (outside the window around the old position).
    CursorRow{s(u"some anchor text‸ tail"), pad + s(u"some anchor text tail"), pad + s(u"some anchor text‸ tail")},
    // Found twice: the match near the old position wins over the first one.
    CursorRow{QString(1000, u'.') + sixty + s(u"‸"), sixty + QString(940, u'.') + sixty, sixty + QString(940, u'.') + sixty + s(u"‸")},
    // Only the last 60 units count.
    CursorRow{QString(100, u'a') + s(u"‸"), QString(60, u'a'), QString(60, u'a') + s(u"‸")},
    // Characters of two units and combining marks before the caret.
    CursorRow{emoji + s(u" hello world‸!"), s(u"> ") + emoji + s(u" hello world!"), s(u"> ") + emoji + s(u" hello world‸!")},
    CursorRow{marks + s(u" text‸ end"), s(u"> ") + marks + s(u" text end"), s(u"> ") + marks + s(u" text‸ end")},
    CursorRow{pad + emoji + s(u"‸"), s(u"+") + pad + emoji, s(u"+") + pad + emoji + s(u"‸")},
    CursorRow{emoji + s(u" some anchor text‸ tail"), pad + emoji + s(u" some anchor text tail"),
              pad + emoji + s(u" some anchor text‸ tail")},
    // The anchor's start falls inside a pair and widens to take it whole.
    CursorRow{s(u"x") + pairs + s(u"y‸"), s(u"+x") + pairs + s(u"y"), s(u"+x") + pairs + s(u"y‸")}));

INSTANTIATE_TEST_SUITE_P(LineAndColumn, StableCursorTest, testing::Values(
    CursorRow{s(u"abc‸de"), s(u"XXXXXXabcde"), s(u"XXX‸XXXabcde")},                // below 8: never anchored
    CursorRow{s(u"one\ntwo‸"), s(u"ONE\nTWO\n"), s(u"ONE\nTWO‸\n")},
    CursorRow{s(u"line one\nline two is h‸ere"), s(u"other\ntext entirely\nmore"), s(u"other\ntext entirely‸\nmore")},
    CursorRow{s(u"a\nbcdefgh‸"), s(u"a\nb\nzzzzzz"), s(u"a\nb\nzzzzz‸z")},          // the column runs on
    CursorRow{s(u"1\n2\n3\n4\n5‸"), s(u"x"), s(u"x‸")},                             // fewer lines
    CursorRow{s(u"12345678901234‸"), s(u"short"), s(u"short‸")},
    CursorRow{s(u"😀😀😀‸"), s(u"😀😀😀😀"), s(u"😀😀😀‸😀")},
    CursorRow{s(u"😀\n😀😀‸x"), s(u"e\u0301\n😀😀x"), s(u"e\u0301\n😀😀‸x")},
    CursorRow{emoji + s(u"\n") + marks + s(u" gone‸"), s(u"other\ne\u0301e\u0301e\u0301e\u0301 here!"),
              s(u"other\ne\u0301e\u0301e\u0301e\u0301 here‸!")},
    CursorRow{s(u"ab\ncde‸"), s(u"ab\n😀😀"), s(u"ab\n😀‸😀")},                       // never inside a pair
    CursorRow{s(u"e\u0301‸"), s(u"xe\u0301"), s(u"x‸e\u0301")},
    CursorRow{s(u"abc‸"), QString(), s(u"‸")}));

TEST(StableCursorTest, ToleratesPositionsOutsideTheOldText)
{
    EXPECT_EQ(stableCursor(-5, QStringLiteral("abc"), QStringLiteral("abcdef")), 0);
    EXPECT_EQ(stableCursor(50, QStringLiteral("0123456789"), QStringLiteral("xx0123456789yy")), 12);
    EXPECT_EQ(stableCursor(4, QString(), QStringLiteral("abcdef")), 4);
}

} // namespace
