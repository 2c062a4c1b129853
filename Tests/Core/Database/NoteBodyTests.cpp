#include "MirelNotesCore/Database/NoteBody.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

QString prose(int bytes)
{
    QString text;
    for (int line = 0; text.size() < bytes; ++line)
        text += QStringLiteral("Line %1 of a note about *plans*, [links](elsewhere.md) and - [ ] tasks.\n").arg(line);
    return text;
}

// Every text reads back as it was written, whatever it holds and however it
// is packed; texts of any length compare equal exactly when they are equal.
TEST(NoteBodyTest, ATextReadsBackAsWritten)
{
    const QString loneSurrogate = QStringLiteral("before ") + QChar(0xD800) + QStringLiteral(" after");
    const QString texts[] = {
        QString(),
        QStringLiteral("short"),
        QStringLiteral("emoji \U0001F600 and accents \u00e9\u00e8 and a NUL ") + QChar(0) + QStringLiteral(" inside"),
        prose(100'000),
        loneSurrogate,
        loneSurrogate.repeated(100),
        QString(300, QChar(u'\u4e2d')),
    };
    for (const QString& text : texts) {
        const NoteBody body(text);
        EXPECT_EQ(body.text(), text) << text.left(40).toStdString();
        EXPECT_EQ(body.isEmpty(), text.isEmpty());
        EXPECT_TRUE(body == text);
        EXPECT_EQ(body, NoteBody(text));
        EXPECT_FALSE(body == NoteBody(text + QStringLiteral("x")));
        EXPECT_EQ(QString(body), text);
    }
    NoteBody cleared(QStringLiteral("words"));
    cleared.clear();
    EXPECT_TRUE(cleared.isEmpty());
    EXPECT_EQ(cleared, NoteBody());
}

// Bodies packed and read inside a packing scope (one zstd context reused for
// all of them, as the index's walk does) are the same bytes as bodies packed
// one by one, and read back the same, in any order and in nested scopes.
TEST(NoteBodyTest, APackingScopeGivesTheSameBodies)
{
    const QString texts[] = {prose(300), prose(6'000), QStringLiteral("short"), prose(100'000), prose(1'000)};
    std::vector<NoteBody> alone;
    for (const QString& text : texts)
        alone.emplace_back(text);
    const NoteBody::PackingScope scope;
    for (int round = 0; round < 2; ++round) {
        const NoteBody::PackingScope nested;
        for (size_t i = 0; i < std::size(texts); ++i) {
            const NoteBody packed(texts[i]);
            EXPECT_EQ(packed, alone[i]) << i;
            EXPECT_EQ(alone[i].text(), texts[i]) << i;
            EXPECT_EQ(packed.text(), texts[i]) << i;
        }
    }
}

// The point of the packing: the body of an ordinary note costs fewer bytes
// than its UTF-8 form on disk, not twice them as a UTF-16 string would.
TEST(NoteBodyTest, AnOrdinaryNoteIsHeldInFewerBytesThanOnDisk)
{
    for (const int bytes : {1'000, 6'000, 200'000}) {
        const QString text = prose(bytes);
        EXPECT_LT(NoteBody(text).packedSize(), text.toUtf8().size()) << bytes;
    }
    EXPECT_EQ(NoteBody(QStringLiteral("tiny")).packedSize(), 1 + 4) << "its UTF-8 bytes after the packing's";
}

} // namespace
