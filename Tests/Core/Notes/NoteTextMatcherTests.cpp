#include "MirelNotesCore/Markdown/TextCase.h"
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

TEST(NoteTextMatcherTest, TheByteTestNeverRulesOutAMatchOfTheFoldedText)
{
    struct Case {
        const char* query;
        QByteArray bytes;
        bool mayMatch;
    };
    const std::vector<Case> cases{
        {"meeting", "The MEETING was long", true},
        {"meeting", "The meet ing", false},
        {"Meeting", "xmEeTiNgx", true},
        {"ng", "n", false},
        {"kilo", "\xE2\x84\xAAilo", true},         // KELVIN SIGN folds to "k"
        {"i", "\xC4\xB0", true},                   // capital I with a dot folds to "i" and a dot
        {"a;", "a\xCD\xBE", true},                 // GREEK QUESTION MARK composes to ";"
        {"caf\xC3\xA9", "CAFE\xCC\x81", true},     // a non-ASCII query always takes the full test
        {"a\nb", "a\r\nb", true},                  // a line break too: CR LF is read as LF
        {"x", "", false},
    };
    for (const Case& c : cases) {
        const NoteTextMatcher matcher(QString::fromUtf8(c.query));
        EXPECT_EQ(matcher.mayMatch(c.bytes), c.mayMatch) << c.query << " in " << c.bytes.toStdString();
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
    };
    for (const Case& c : cases) {
        const QString path = vault.path("note.md");
        NotesTest::writeFile(path, c.bytes);
        const NoteTextMatcher matcher(QString::fromUtf8(c.query));
        EXPECT_EQ(matcher.matchesFile(path), c.matches) << c.query;
    }
    EXPECT_FALSE(NoteTextMatcher(QStringLiteral("x")).matchesFile(vault.path("missing.md")));
}

} // namespace
