/*
 * Checks how the line-based conversation with a git object reader is taken apart, calling the
 * helpers on literal text without starting git. A reply header is sorted by its words and, for
 * missing objects, by the request it answers. Outgoing names are screened first, and incoming
 * lines and byte runs are cut from the front of a buffer that may still be growing.
 */
#include "MirelNotesCore/History/CatFileProtocol.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Kind = CatFileProtocol::Header::Kind;

TEST(CatFileProtocol, ReadsHeaders)
{
    // The request holds blanks, so its "missing" reply has four words and can only be told by
    // comparing it with the request.
    const QString request = QStringLiteral("abc123:My Notes/plan b.md");
    const struct {
        QString header;
        Kind kind;
        qint64 size;
    } cases[] = {
        {QStringLiteral("e69de29b blob 0"), Kind::object, 0},
        {QStringLiteral("e69de29b blob 1234"), Kind::object, 1234},
        {QStringLiteral("  e69de29b   blob   12"), Kind::object, 12},
        {QStringLiteral("abc123:My Notes/plan b.md missing"), Kind::missing, 0},
        {QStringLiteral("abc123:other missing"), Kind::missing, 0},
        {QStringLiteral("abc123:other.md ambiguous"), Kind::unparseable, 0},
        {QStringLiteral("e69de29b blob"), Kind::unparseable, 0},
        {QStringLiteral("e69de29b blob 12 extra"), Kind::unparseable, 0},
        {QStringLiteral("e69de29b blob -1"), Kind::unparseable, 0},
        {QStringLiteral("e69de29b blob +1"), Kind::unparseable, 0},
        {QStringLiteral("e69de29b blob 99999999999999999999"), Kind::unparseable, 0},
        {QStringLiteral("e69de29b blob \u0661"), Kind::unparseable, 0},
        {QStringLiteral("garbage"), Kind::bad, 0},
        {QStringLiteral("   "), Kind::bad, 0},
        {QString(), Kind::bad, 0},
    };
    // The size is compared in the failing rows too: it must stay 0 whenever no object was
    // announced.
    for (const auto& testCase : cases) {
        const CatFileProtocol::Header header = CatFileProtocol::parseHeader(testCase.header, request);
        EXPECT_EQ(header.kind, testCase.kind) << testCase.header.toStdString();
        EXPECT_EQ(header.size, testCase.size) << testCase.header.toStdString();
    }
}

TEST(CatFileProtocol, RefusesNamesThatWouldNotTravelAsOneLine)
{
    EXPECT_TRUE(CatFileProtocol::isSendable(QStringLiteral("abc:with blank \u00fc.md")));
    // A carriage return is refused only as the last character, not inside the name.
    EXPECT_TRUE(CatFileProtocol::isSendable(QStringLiteral("abc:cr\rinside.md")));
    EXPECT_FALSE(CatFileProtocol::isSendable(QStringLiteral("abc:line\nfeed.md")));
    EXPECT_FALSE(CatFileProtocol::isSendable(QStringLiteral("abc:ends.md\r")));
    EXPECT_FALSE(CatFileProtocol::isSendable(QStringLiteral("abc:nul") + QChar(0) + QStringLiteral(".md")));
}

TEST(CatFileProtocol, TakesLinesAndBytesOnlyOnceComplete)
{
    // The header arrives in two pieces; the refused first take has to leave "head" in place for
    // "er" to complete it.
    QByteArray buffer("head");
    EXPECT_FALSE(CatFileProtocol::takeLine(buffer));
    buffer.append("er\nbody\n\nrest");
    EXPECT_EQ(CatFileProtocol::takeLine(buffer), QByteArray("header"));
    // Asking for more than is there takes nothing, so the next take still finds "body" and its two
    // line feeds, 6 bytes.
    EXPECT_FALSE(CatFileProtocol::takeBytes(buffer, 99));
    EXPECT_EQ(CatFileProtocol::takeBytes(buffer, 6), QByteArray("body\n\n"));
    // Zero bytes is a successful, empty take, unlike the refusal of a negative count.
    EXPECT_EQ(CatFileProtocol::takeBytes(buffer, 0), QByteArray());
    EXPECT_FALSE(CatFileProtocol::takeBytes(buffer, -1));
    EXPECT_EQ(buffer, QByteArray("rest"));
}

} // namespace
