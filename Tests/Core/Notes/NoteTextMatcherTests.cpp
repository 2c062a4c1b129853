#include "MirelNotesCore/Markdown/TextCase.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Notes/NoteTextMatcher.h"

#include "NotesTestFiles.h"
#include "Support/TempVault.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(NoteTextMatcherTest, EveryCharacterThatFoldsToAsciiIsListed)
{
    QSet<QByteArray> found;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString text = QString::fromUcs4(&c, 1);
        const QString folded = TextCase::folded(text);
        if (std::any_of(folded.cbegin(), folded.cend(), [](QChar f) { return f.unicode() < 0x80; }))
            found.insert(text.toUtf8());
    }
    const QList<QByteArray>& listed = NoteTextMatcher::asciiFoldingCharacters();
    EXPECT_EQ(found, QSet<QByteArray>(listed.cbegin(), listed.cend()));
}

TEST(NoteTextMatcherTest, TheBytesRuleOutOrSettleOnlyWhatTheFoldedTextWould)
{
    using Verdict = NoteTextMatcher::ByteVerdict;
    struct Case {
        const char* query;
        QByteArray bytes;
        Verdict verdict;
    };
    const std::vector<Case> cases{
        {"meeting", "The MEETING was long", Verdict::present},
        {"meeting", "The meet ing", Verdict::absent},
        {"Meeting", "xmEeTiNgx", Verdict::present},
        {"ng", "n", Verdict::absent},
        {"kilo", "\xE2\x84\xAAilo", Verdict::undecided},     // KELVIN SIGN folds to "k"
        {"i", "\xC4\xB0", Verdict::undecided},               // capital I with a dot folds to "i" and a dot
        {"a;", "a\xCD\xBE", Verdict::undecided},             // GREEK QUESTION MARK composes to ";"
        {"caf\xC3\xA9", "CAFE\xCC\x81", Verdict::undecided}, // a non-ASCII query always takes the full test
        {"a\nb", "a\r\nb", Verdict::undecided},              // a line break too: CR LF is read as LF
        {"x", "", Verdict::absent},
        {"e", "caf\x65\xCC\x81", Verdict::undecided},        // a combining mark may change the match's end
        {"the", "the\xCC\x81 then", Verdict::present},        // the second one settles it
        {"end", "in the end", Verdict::present},               // at the very end
        {"latin", "Latin \xE9t\xE9", Verdict::absent},        // found, but no UTF-8
        {"ab", "\xED\xA0\x80 ab.", Verdict::absent},          // an encoded surrogate is no UTF-8 either
    };
    for (const Case& c : cases) {
        const NoteTextMatcher matcher(QString::fromUtf8(c.query));
        EXPECT_EQ(matcher.checkBytes(c.bytes), c.verdict) << c.query << " in " << c.bytes.toStdString();
    }
}

TEST(NoteTextMatcherTest, FilesMatchOnTheirFoldedTextOnly)
{
    TempVault vault;
    struct Case {
        const char* query;
        QByteArray bytes;
        bool matches;
    };
    const std::vector<Case> cases{
        {"kilo", "\xE2\x84\xAAILO", true},
        {"cafe\xCC\x81", "Caf\xC3\xA9!", true},
        {"caf\xC3\xA9", "CAFE\xCC\x81", true},
        {"e", "\x65\xCC\x81", false},             // composes to one letter that is no "e"
        {"a\nb", "a\r\nb\r\n", true},
        {"latin", "Latin \xE9t\xE9", false},       // not UTF-8: never matched by its text
        {"abc", "ab", false},
        {"the", "the\xCC\x81", false},             // "th" and an accented "e"
        {"the", "the\xCC\x81 or the", true},
        {"ab", "\xEF\xBB\xBF" "ab\r\n", true},     // a byte order mark and CR LF
        {"ab", "ab \xEF\xBF\xBF", true},             // a noncharacter is still UTF-8
        {"ab", "ab \xF4\x90\x80\x80", false},        // past the last code point
        {"ab", "ab \xC0\xAF", false},                // an overlong form
        {"ab", "ab \xE2\x82", false},                // cut short at the end
    };
    for (const Case& c : cases) {
        const QString path = vault.path("note.md");
        NotesTest::writeFile(path, c.bytes);
        const NoteTextMatcher matcher(QString::fromUtf8(c.query));
        EXPECT_EQ(matcher.matchesFile(path), c.matches) << c.query << " in " << c.bytes.toStdString();
        // The same answer as decoding and folding every file.
        const NoteFileReadResult decoded = NoteFileCodec::decode(c.bytes);
        const bool folded = decoded.note
            && TextCase::folded(decoded.note->text).contains(TextCase::folded(QString::fromUtf8(c.query)));
        EXPECT_EQ(folded, c.matches) << c.query << " in " << c.bytes.toStdString();
    }
    EXPECT_FALSE(NoteTextMatcher(QStringLiteral("x")).matchesFile(vault.path("missing.md")));
}

} // namespace
