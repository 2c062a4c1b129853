/*
 * Checks how the preview line of a note is picked from its bytes and how long a picked line is
 * remembered. The first tests hand byte arrays straight to the static extract(); the later ones
 * write files into a temporary vault and ask a NotePreviews object by URL. There, rewriting a file
 * behind the object's back shows whether an answer came from its cache or from the disk.
 */
#include "MirelNotesCore/Notes/NotePreviews.h"

#include "NotesTestFiles.h"
#include "Support/TempVault.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using NotesTest::writeFile;

struct ExtractCase {
    const char* label;
    QByteArray bytes;
    // std::nullopt means the bytes are not valid UTF-8; an empty string means they are valid but
    // hold no line worth showing.
    std::optional<QString> expected;
};

TEST(NotePreviewsTest, ExtractsTheFirstQualifyingLine)
{
    // Three emoji held together by two zero-width joiners: one visible character, but 8 QChars and
    // 18 bytes of UTF-8. Cutting by QChars would split it.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString accented = QStringLiteral("e\u0301");
    // The 90 families take 1620 bytes and the 80 expected ones 1440, both above readLimit, so
    // extract() must not shorten its input itself. The limit of 80 counts visible characters: 80
    // accented letters are 160 QChars.
    const std::vector<ExtractCase> cases{
        {"heading, blank, text", "# Title\n\nFirst line\nSecond", QStringLiteral("First line")},
        {"only headings", "# One\n## Two\n", QString()},
        {"empty", "", QString()},
        {"front matter shows its first line", "---\ntitle: Plan\n---\nBody", QStringLiteral("title: Plan")},
        {"indentation trimmed", " \t  indented text \t\n", QStringLiteral("indented text")},
        {"blank lines of spaces passed over", "   \n\t\nreal", QStringLiteral("real")},
        {"rule passed over", "----\ntext", QStringLiteral("text")},
        {"hash with a mark is text", QStringLiteral("#\u0301 x").toUtf8(), QStringLiteral("#\u0301 x")},
        {"CR LF note", "# H\r\n\r\nline one\r\nline two\r\n", QStringLiteral("line one")},
        {"byte order mark", "\xEF\xBB\xBFtext", QStringLiteral("text")},
        {"100 characters give 80", QByteArray(100, 'a'), QString(80, u'a')},
        {"combining marks count as one", accented.repeated(100).toUtf8(), accented.repeated(80)},
        {"emoji sequences count as one", family.repeated(90).toUtf8(), family.repeated(80)},
        {"Latin-1 is no UTF-8", "caf\xE9 au lait", std::nullopt},
        {"a cut sequence short of the limit is invalid", "text \xC3", std::nullopt},
    };
    for (const ExtractCase& c : cases)
        EXPECT_EQ(NotePreviews::extract(c.bytes), c.expected) << c.label;
}

TEST(NotePreviewsTest, ACharacterCutByTheReadLimitIsLeftOut)
{
    for (const QString& character : {QStringLiteral("é"), QStringLiteral("€"), QStringLiteral("\U0001F600")}) {
        const QByteArray encoded = character.toUtf8();
        // Keeps each incomplete beginning of the character: 1 byte of "é", 1 or 2 of "€", 1 to 3
        // of the emoji.
        for (qsizetype kept = 1; kept < encoded.size(); ++kept) {
            // The head is exactly readLimit bytes long, since only at that length may a broken
            // last sequence be put down to the cut.
            const QByteArray head = QByteArray(NotePreviews::readLimit - kept, 'b') + encoded.first(kept);
            EXPECT_EQ(NotePreviews::extract(head), QString(80, u'b')) << kept;
        }
    }
    // A complete character at the end, and invalid bytes that are no cut character, stay as they are.
    EXPECT_EQ(NotePreviews::extract(QByteArray(NotePreviews::readLimit - 2, ' ') + "\xC3\xA9"), QStringLiteral("é"));
    // 0x80 is a continuation byte with no lead byte before it, so no cut can have produced it,
    // even in the last place.
    EXPECT_EQ(NotePreviews::extract(QByteArray(NotePreviews::readLimit - 1, 'b') + "\x80"), std::nullopt);
    // 0xE9 would open a three-byte sequence, but a "b" follows it, so it is broken at the front
    // and not by the limit.
    EXPECT_EQ(NotePreviews::extract("\xE9" + QByteArray(NotePreviews::readLimit - 1, 'b')), std::nullopt);
}

TEST(NotePreviewsTest, ReadsOnlyTheBeginningOfTheNote)
{
    TempVault vault;
    // Past 500 bytes nothing counts; a cut "é" at byte 500 does not spoil the first line.
    writeFile(vault.path("long.md"), QByteArray(499, 'a') + "\xC3\xA9" + QByteArray(600, 'z'));
    // The heading takes 10 bytes, so the text starts at byte offset 610, well past the limit.
    writeFile(vault.path("late.md"), "# Heading\n" + QByteArray(600, '\n') + "late text");
    NotePreviews previews;
    EXPECT_EQ(previews.preview(vault.url("long.md")), QString(80, u'a'));
    EXPECT_EQ(previews.preview(vault.url("late.md")), QString());
}

TEST(NotePreviewsTest, CachesPreviewsAndEmptyTextButNotFailures)
{
    TempVault vault;
    writeFile(vault.path("text.md"), "first");
    writeFile(vault.path("headings.md"), "# only");
    writeFile(vault.path("latin.md"), "caf\xE9");
    NotePreviews previews;
    EXPECT_EQ(previews.preview(vault.url("text.md")), QStringLiteral("first"));
    EXPECT_EQ(previews.preview(vault.url("headings.md")), QString());
    // preview() answers a failure with an empty string, just as it does a note of headings only.
    // Only the second round of reads below tells the two apart.
    EXPECT_EQ(previews.preview(vault.url("latin.md")), QString());
    EXPECT_EQ(previews.preview(vault.url("missing.md")), QString());

    // This also creates missing.md, whose earlier failure must not hide it now.
    for (const char* name : {"text.md", "headings.md", "latin.md", "missing.md"})
        writeFile(vault.path(QString::fromUtf8(name)), "changed");
    EXPECT_EQ(previews.preview(vault.url("text.md")), QStringLiteral("first"));
    EXPECT_EQ(previews.preview(vault.url("headings.md")), QString());
    EXPECT_EQ(previews.preview(vault.url("latin.md")), QStringLiteral("changed"));
    EXPECT_EQ(previews.preview(vault.url("missing.md")), QStringLiteral("changed"));

    previews.forget(vault.url("text.md"));
    EXPECT_EQ(previews.preview(vault.url("text.md")), QStringLiteral("changed"));
    previews.clear();
    EXPECT_EQ(previews.preview(vault.url("headings.md")), QStringLiteral("changed"));
}

// "Folder 2" begins with the folder's name but does not lie inside it.
TEST(NotePreviewsTest, ForgettingAnItemForgetsEverythingBeneathIt)
{
    TempVault vault;
    const QStringList notes = {"Folder.md", "Folder/a.md", "Folder/Sub/b.md", "Folder 2/c.md"};
    NotePreviews previews;
    for (const QString& note : notes) {
        writeFile(vault.path(note), "first");
        // Called only to fill the cache; the rewrite after it makes a remembered "first" differ
        // from a fresh "changed".
        previews.preview(vault.url(note));
        writeFile(vault.path(note), "changed");
    }
    previews.forgetAtOrBeneath(vault.url("Folder"));
    for (const QString& note : notes) {
        const bool forgotten = note.startsWith(QStringLiteral("Folder/"));
        EXPECT_EQ(previews.preview(vault.url(note)), forgotten ? QStringLiteral("changed") : QStringLiteral("first"))
            << note.toStdString();
    }
    // Given a note's own URL, the same call drops that note. The loop above has just shown it
    // still cached.
    previews.forgetAtOrBeneath(vault.url("Folder.md"));
    EXPECT_EQ(previews.preview(vault.url("Folder.md")), QStringLiteral("changed"));
}

TEST(NotePreviewsTest, APipeInPlaceOfANoteGivesNothingWithoutBlocking)
{
    TempVault vault;
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test. The assertion matters too: without the pipe, a missing file would
    // give the same empty preview.
    ASSERT_EQ(::mkfifo(QFile::encodeName(vault.path("pipe.md")).constData(), 0600), 0);
    NotePreviews previews;
    EXPECT_EQ(previews.preview(vault.url("pipe.md")), QString());
    EXPECT_EQ(previews.preview(vault.url("folder")), QString());
}

} // namespace
