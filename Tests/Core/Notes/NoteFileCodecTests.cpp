/*
 * Turns raw note bytes into editor text and back, and checks that neither way loses anything.
 * Tables of byte strings go through decode, and the text and format it returns go back through
 * encode, which must give the first bytes again. Edited text then goes through encode alone, to
 * show that the format and not the text decides mark and line breaks. Last, read is run on real
 * files, folders, links and a pipe in a temporary folder, where a result holds either a note or
 * the reason there is none.
 */
#include "MirelNotesCore/Notes/NoteFileCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

namespace {

// The bytes come from plain literals, which QByteArray measures up to the first NUL, so a case
// with a NUL inside needs an explicit length.
struct ValidCase {
    const char* label;
    QByteArray bytes;
    QString text;
    NoteFileFormat format;
};

// The first flag stands for a leading byte order mark, the second for CRLF line breaks. With both
// off, text and bytes match one to one.
constexpr NoteFileFormat asRead{};
constexpr NoteFileFormat withMark{true, false};
constexpr NoteFileFormat withCrlf{false, true};
constexpr NoteFileFormat withBoth{true, true};

TEST(NoteFileCodec, DecodesValidFilesAndWritesTheSameBytesBack)
{
    // CRLF is folded to LF only when no other kind of break or stray CR occurs. "a\r\nb\nc\r\n"
    // keeps its CRs in the text with both flags off, because a single flag could not say which
    // breaks had one. Likewise only the first mark is taken off; a second one stays as U+FEFF.
    const std::vector<ValidCase> cases{
        {"empty file", QByteArray(), QString(), asRead},
        {"LF only", "a\nb\n", QStringLiteral("a\nb\n"), asRead},
        {"no line break", "abc", QStringLiteral("abc"), asRead},
        {"byte order mark", "\xEF\xBB\xBF# Title\n", QStringLiteral("# Title\n"), withMark},
        {"byte order mark only", "\xEF\xBB\xBF", QString(), withMark},
        {"second mark is text", "\xEF\xBB\xBF\xEF\xBB\xBFx", QStringLiteral("\uFEFFx"), withMark},
        {"mark inside is text", "a\xEF\xBB\xBF", QStringLiteral("a\uFEFF"), asRead},
        {"CRLF only", "a\r\nb\r\n", QStringLiteral("a\nb\n"), withCrlf},
        {"CRLF, no final break", "a\r\n\r\nb", QStringLiteral("a\n\nb"), withCrlf},
        {"mark and CRLF", "\xEF\xBB\xBF" "a\r\nb", QStringLiteral("a\nb"), withBoth},
        {"CRLF and LF", "a\r\nb\nc\r\n", QStringLiteral("a\r\nb\nc\r\n"), asRead},
        {"lone CR", "a\rb", QStringLiteral("a\rb"), asRead},
        {"CRLF and lone CR", "a\r\nb\rc\r\n", QStringLiteral("a\r\nb\rc\r\n"), asRead},
        {"CR CR LF", "a\r\r\nb\r\n", QStringLiteral("a\r\r\nb\r\n"), asRead},
        {"noncharacters", "\xEF\xBF\xBE\xEF\xBF\xBF", QStringLiteral("\uFFFE\uFFFF"), asRead},
        {"highest code point", "\xF4\x8F\xBF\xBF", QString::fromUcs4(U"\U0010FFFF"), asRead},
        {"emoji and CJK", "\xF0\x9F\x98\x80 \xE6\x97\xA5\r\n", QStringLiteral("\U0001F600 \u65E5\n"), withCrlf},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.label);
        const NoteFileReadResult result = NoteFileCodec::decode(c.bytes);
        ASSERT_TRUE(result.note.has_value());
        EXPECT_FALSE(result.failure.has_value());
        EXPECT_EQ(result.note->text, c.text);
        EXPECT_EQ(result.note->format, c.format);
        // Opening a note and saving it unedited must leave the file byte for byte the same,
        // whatever its breaks.
        EXPECT_EQ(NoteFileCodec::encode(result.note->text, result.note->format), c.bytes);
        EXPECT_EQ(NoteFileCodec::fileText(result.note->text, result.note->format).toUtf8(), c.bytes);
    }
}

TEST(NoteFileCodec, RefusesEveryByteSequenceThatIsNotUtf8)
{
    // Refusal is strict, with no replacement characters, since those would be written over the
    // real bytes on the next save. The overlong forms show why the bit pattern alone is not
    // enough: C0 AF would unpack to 2F, a slash, which UTF-8 allows only as the single byte 2F.
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"Latin-1", "caf\xE9\n"},
        {"byte FF", "\xFF"},
        {"lone continuation byte", "a\x80z"},
        {"overlong slash, 2 bytes", "\xC0\xAF"},
        {"overlong slash, 3 bytes", "\xE0\x80\xAF"},
        {"overlong slash, 4 bytes", "\xF0\x80\x80\xAF"},
        {"overlong NUL", "\xC0\x80"},
        {"high surrogate", "\xED\xA0\x80"},
        {"low surrogate", "\xED\xBF\xBF"},
        {"surrogate pair as CESU-8", "\xED\xA0\xBD\xED\xB8\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80"},
        {"lead byte F5", "\xF5\x80\x80\x80"},
        {"cut 2-byte sequence at the end", "a\xC3"},
        {"cut 3-byte sequence at the end", "a\xE2\x82"},
        {"cut 4-byte sequence at the end", "\xF0\x9F\x98"},
        {"cut sequence before text", "\xE2\x82z"},
        {"mark then Latin-1", "\xEF\xBB\xBF\xE9"},
        {"cut mark", "\xEF\xBB"},
    };
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        const NoteFileReadResult result = NoteFileCodec::decode(bytes);
        EXPECT_FALSE(result.note.has_value());
        // An empty optional never equals a value, so a result with neither note nor failure fails
        // here too.
        EXPECT_EQ(result.failure, NoteFileFailure::notUtf8);
    }
}

TEST(NoteFileCodec, WritesEditedTextInTheFileFormat)
{
    const std::vector<std::tuple<QString, NoteFileFormat, QByteArray>> cases{
        {QStringLiteral("a\nb\nnew line\n"), withCrlf, "a\r\nb\r\nnew line\r\n"},
        {QStringLiteral("one line"), withBoth, "\xEF\xBB\xBFone line"},
        {QStringLiteral("a\nb"), asRead, "a\nb"},
        {QString(), withMark, "\xEF\xBB\xBF"},
    };
    for (const auto& [text, format, bytes] : cases) {
        EXPECT_EQ(NoteFileCodec::encode(text, format), bytes) << text.toStdString();
    }
}

class NoteFileReadTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }
    // The QFile closes as it goes out of scope, so the bytes are on disk before a test calls read.
    void write(const char* name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir folder;
};

TEST_F(NoteFileReadTest, ReadsAndDecodesARegularFile)
{
    write("Plan.md", "\xEF\xBB\xBF# Plan\r\n\r\n- one\r\n");
    const NoteFileReadResult result = NoteFileCodec::read(path("Plan.md"));
    ASSERT_TRUE(result.note.has_value());
    EXPECT_EQ(result.note->text, QStringLiteral("# Plan\n\n- one\n"));
    EXPECT_EQ(result.note->format, withBoth);
}

TEST_F(NoteFileReadTest, SaysWhyAFileGaveNoText)
{
    write("latin1.md", "caf\xE9");
    write("zeroed.md", QByteArray(4096, '\0'));
    // The length is given because the literal holds NULs; without it only "#" would be written.
    // These 14 bytes are valid UTF-8, so the NULs must be what gives notText instead of notUtf8.
    write("utf16.md", QByteArray("#\0 \0T\0i\0t\0l\0e\0", 14));
    write("real.md", "x");
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.md")));
    ASSERT_EQ(::mkfifo(path("pipe.md").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("nowhere"), path("dangling.md")));
    // Each link points at the other, so resolving either never ends at a file and the system
    // reports an error, unlike a dangling link, which counts as missing.
    ASSERT_TRUE(QFile::link(path("loop-b.md"), path("loop-a.md")));
    ASSERT_TRUE(QFile::link(path("loop-a.md"), path("loop-b.md")));

    const std::vector<std::pair<const char*, NoteFileFailure>> cases{
        {"missing.md", NoteFileFailure::missing},
        {"dangling.md", NoteFileFailure::missing},
        {"real.md/below.md", NoteFileFailure::missing},
        {"folder.md", NoteFileFailure::notAFile},
        {"pipe.md", NoteFileFailure::notAFile}, // and returns: no writer is waited for
        {"loop-a.md", NoteFileFailure::unreadable},
        {"latin1.md", NoteFileFailure::notUtf8},
        {"zeroed.md", NoteFileFailure::notText}, // valid UTF-8, yet it would show as nothing
        {"utf16.md", NoteFileFailure::notText},
    };
    for (const auto& [name, failure] : cases) {
        SCOPED_TRACE(name);
        const NoteFileReadResult result = NoteFileCodec::read(path(name));
        EXPECT_FALSE(result.note.has_value());
        EXPECT_EQ(result.failure, failure);
        // The system's own message comes with unreadable alone; for the other reasons it must be
        // empty.
        EXPECT_EQ(result.systemError.isEmpty(), failure != NoteFileFailure::unreadable);
    }
}

} // namespace
