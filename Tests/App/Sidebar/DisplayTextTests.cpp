/*
 * Checks the helpers that make a name printable and fit it to a pixel width. Strings go through
 * visible and are compared with what must be shown. The results of elided and wrapped are measured
 * with the font they were made for, so the width limit is tested in real pixels rather than in
 * characters.
 */
#include "MirelNotes/Sidebar/DisplayText.h"

#include "MirelNotes/Sidebar/SidebarStyle.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

TEST(DisplayText, ControlAndBidiCharactersBecomeVisibleStandIns)
{
    // A control character below U+0020 becomes the picture at U+2400 plus its code, so a newline
    // (0x0A) gives U+240A, and DEL gives U+2421. Characters such as U+0085, U+2028 and the bidi
    // marks become U+FFFD. Accents, symbols and CJK stay as they are.
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("plain name"), QStringLiteral("plain name")},
        {QStringLiteral("two\nlines"), QStringLiteral("two\u240Alines")},
        {QStringLiteral("tab\there\r"), QStringLiteral("tab\u2409here\u240D")},
        {QString(QChar(0)) + QStringLiteral("x\u007F"), QStringLiteral("\u2400x\u2421")},
        {QStringLiteral("a\u0085b\u2028c"), QStringLiteral("a\uFFFDb\uFFFDc")},
        {QStringLiteral("evil\u202Egpj.exe"), QStringLiteral("evil\uFFFDgpj.exe")},
        {QStringLiteral("\u2066iso\u2069 \u200Fmark"), QStringLiteral("\uFFFDiso\uFFFD \uFFFDmark")},
        {QStringLiteral("Café ✓ 日本"), QStringLiteral("Café ✓ 日本")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayText::visible(c.text), c.shown) << c.text.toStdString();
}

TEST(DisplayText, VeryLongTextsAreCutBeforeMeasuring)
{
    const QString shown = DisplayText::visible(QString(100'000, u'x'));
    // At most 1000 characters can stand before the ellipsis that makes up the 1001st.
    EXPECT_LE(shown.size(), 1001);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

TEST(DisplayText, ElidedAndWrappedTextStaysInsideItsWidth)
{
    const QFont font = SidebarStyle::font(12);
    const QFontMetrics metrics(font);
    // Words with spaces to break at, then a newline, then a long run without a break.
    const QString longText = QStringLiteral("word ").repeated(400) + QStringLiteral("\n") + QString(5000, u'w');
    // At 1 pixel hardly anything fits, but an empty line has an advance of 0 and still meets the
    // limit.
    for (int width : {1, 7, 40, 150, 600}) {
        EXPECT_LE(metrics.horizontalAdvance(DisplayText::elided(longText, font, width)), width) << width;
        const QStringList lines = DisplayText::wrapped(longText, font, width, 2);
        EXPECT_LE(lines.size(), 2) << width;
        for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), width) << width;
            EXPECT_FALSE(line.contains(u'\n'));
        }
    }
    // Without room the result is empty, not a lone ellipsis.
    for (int width : {0, -5}) {
        EXPECT_TRUE(DisplayText::elided(longText, font, width).isEmpty());
        EXPECT_TRUE(DisplayText::wrapped(longText, font, width, 2).isEmpty());
    }
}

TEST(DisplayText, AShortTextTakesOneLine)
{
    const QFont font = SidebarStyle::font(10.5);
    EXPECT_EQ(DisplayText::wrapped(QStringLiteral("short"), font, 300, 2), QStringList{"short"});
    // The width is measured from the first three of eight words, so two lines cannot hold the text
    // and the second has to be elided.
    const QStringList two = DisplayText::wrapped(QStringLiteral("alpha beta gamma delta epsilon zeta eta theta"), font,
                                                 QFontMetrics(font).horizontalAdvance(QStringLiteral("alpha beta gamma")), 2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_TRUE(two.first().startsWith(QStringLiteral("alpha")));
    EXPECT_TRUE(two.last().endsWith(QChar(0x2026))) << "the rest is elided on the last line";
}

} // namespace
