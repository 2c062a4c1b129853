/*
 * Checks the rules that turn typed text, settings and headings into names for notes and folders.
 * The string rules are run from tables of input and expected result, with no file system behind
 * them. The rules that look for a free name run in a temporary folder, and their answer depends on
 * what is there at the moment of the call, so the tests create the taken items first. New notes go
 * through two steps, a base name from the stored scheme and then the free name for it. Times are
 * passed in, which keeps the expected names fixed.
 */
#include "MirelNotesCore/Notes/NoteNaming.h"

#include "Core/Platform/FileTestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

using FileTestSupport::show;

// Each slash or colon becomes one hyphen, and blanks, Unicode ones too, go from both ends while
// inner ones stay. A line break stops the trimming: "\r\nIdea " loses only its last space. Keeping
// the break lets cleanedName see it and refuse "Idea\n" instead of quietly accepting it.
TEST(NoteNaming, CleaningReplacesSeparatorsAndTrimsSpacesButNotLineBreaks)
{
    struct Row {
        QString typed;
        QString cleaned;
    };
    const std::vector<Row> rows{
        {QStringLiteral("a/b: c"), QStringLiteral("a-b- c")},
        {QStringLiteral("  Idea  "), QStringLiteral("Idea")},
        {QStringLiteral("\t Idea\t"), QStringLiteral("Idea")},
        {QStringLiteral("\u00a0Idea\u2003\u3000"), QStringLiteral("Idea")}, // no-break, em, ideographic
        {QStringLiteral("two  words"), QStringLiteral("two  words")},
        {QStringLiteral("/"), QStringLiteral("-")},
        {QStringLiteral(" : "), QStringLiteral("-")},
        {QStringLiteral("Idea\n"), QStringLiteral("Idea\n")},
        {QStringLiteral("\r\nIdea "), QStringLiteral("\r\nIdea")},
        {QStringLiteral("Idea\u2028"), QStringLiteral("Idea\u2028")}, // line separator
        {QStringLiteral(" \t\u00a0"), QString()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NoteNaming::clean(row.typed), row.cleaned) << show(row.typed);
}

TEST(NoteNaming, CleanedNameRefusesWhatCannotNameAnItem)
{
    // The refusals apply to the cleaned text, so " .plan" is refused for the dot that comes first
    // once the space is gone, and a name of blanks is refused as empty. A dot elsewhere is fine,
    // as in "plan." and "a.b". Control characters, line and paragraph breaks and a lone surrogate,
    // which has no UTF-8 form, are refused wherever they stand.
    const std::vector<std::pair<QString, std::optional<QString>>> rows{
        {QStringLiteral(" Shopping list "), QStringLiteral("Shopping list")},
        {QStringLiteral("a/b: c"), QStringLiteral("a-b- c")},
        {QStringLiteral("a\\b"), QStringLiteral("a\\b")},
        {QStringLiteral("..."), std::nullopt},
        {QStringLiteral(".hidden"), std::nullopt},
        {QStringLiteral(" .plan"), std::nullopt},
        {QStringLiteral("plan."), QStringLiteral("plan.")},
        {QStringLiteral("a.b"), QStringLiteral("a.b")},
        {QStringLiteral("Caf\u00e9 \u65e5\u8a18"), QStringLiteral("Caf\u00e9 \u65e5\u8a18")},
        {QString(), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral("\u3000\t"), std::nullopt},
        {QStringLiteral("."), std::nullopt},
        {QStringLiteral(" .. "), std::nullopt},
        {QStringLiteral("Idea\n"), std::nullopt},
        {QStringLiteral("a\rb"), std::nullopt},
        {QStringLiteral("bell\u0007"), std::nullopt},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), std::nullopt},
        {QStringLiteral("para\u2029graph"), std::nullopt},
        {QString(QChar(0xD800)), std::nullopt}, // a lone surrogate
    };
    for (const auto& [typed, expected] : rows)
        EXPECT_EQ(NoteNaming::cleanedName(typed), expected) << show(typed);
}

// Gives each test an empty folder of its own, in which names are made taken by creating items. The
// folder goes away with the fixture.
class NoteNamingFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works with an empty
        // folder path.
        ASSERT_TRUE(dir.isValid());
        folder = dir.path();
    }

    void file(const QString& name) { FileTestSupport::write(folder + QLatin1Char('/') + name, QByteArray()); }

    void subfolder(const QString& name) { ASSERT_TRUE(QDir(folder).mkdir(name)) << show(name); }

    QTemporaryDir dir;
    QString folder;
};

TEST_F(NoteNamingFolder, AnythingAtThePathIsTaken)
{
    file(QStringLiteral("idea.md"));
    subfolder(QStringLiteral("Folder.md"));
    // The link's target does not exist. QFile::exists follows links and would answer no, yet the
    // name is in use in the folder, so isTaken has to count the link itself.
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/missing"), folder + QStringLiteral("/dangling.md")));
    const std::vector<std::pair<QString, bool>> rows{
        {QStringLiteral("idea.md"), true},
        {QStringLiteral("Folder.md"), true},
        {QStringLiteral("dangling.md"), true},
        {QStringLiteral("Idea.md"), false}, // this file system tells letter case apart
        {QStringLiteral("other.md"), false},
    };
    for (const auto& [name, taken] : rows)
        EXPECT_EQ(NoteNaming::isTaken(folder + QLatin1Char('/') + name), taken) << show(name);
}

TEST_F(NoteNamingFolder, FreeNamesCountPastEverythingTaken)
{
    for (const QString& name : {QStringLiteral("Idea.md"), QStringLiteral("Idea 2.md"), QStringLiteral("New Folder"),
                                QStringLiteral("Plan.md"), QStringLiteral("Plan 2.md"), QStringLiteral("notes"),
                                QStringLiteral(".config"), QStringLiteral("archive.tar.gz"), QStringLiteral("end.")})
        file(name);
    subfolder(QStringLiteral("Archive"));
    subfolder(QStringLiteral("Taken.md"));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/missing"), folder + QStringLiteral("/Linked.md")));

    using NoteNaming::freeFolderName, NoteNaming::freeItemName, NoteNaming::freeNoteName;
    // The names are picked while this table is built, after the items above exist, and picking
    // creates nothing, so the rows do not affect each other. "Idea" passes over Idea.md and Idea
    // 2.md and gives "Idea 3.md", while the folder name "Plan" is free because only Plan.md and
    // Plan 2.md exist. For an item the counter goes before the last extension, giving "archive.tar
    // 2.gz"; a leading or a final dot starts no extension, hence ".config 2" and "end. 2".
    const std::vector<std::pair<QString, QString>> rows{
        {freeNoteName(folder, QStringLiteral("Fresh")), QStringLiteral("Fresh.md")},
        {freeNoteName(folder, QStringLiteral("Idea")), QStringLiteral("Idea 3.md")},
        {freeNoteName(folder, QStringLiteral("idea")), QStringLiteral("idea.md")},
        {freeNoteName(folder, QStringLiteral("Taken")), QStringLiteral("Taken 2.md")}, // a folder
        {freeNoteName(folder, QStringLiteral("Linked")), QStringLiteral("Linked 2.md")}, // a dangling link
        {freeFolderName(folder, QStringLiteral("New Folder")), QStringLiteral("New Folder 2")}, // a file
        {freeFolderName(folder, QStringLiteral("Archive")), QStringLiteral("Archive 2")},
        {freeFolderName(folder, QStringLiteral("Plan")), QStringLiteral("Plan")},
        {freeItemName(folder, QStringLiteral("Plan.md")), QStringLiteral("Plan 3.md")},
        {freeItemName(folder, QStringLiteral("Archive")), QStringLiteral("Archive 2")},
        {freeItemName(folder, QStringLiteral("notes")), QStringLiteral("notes 2")},
        {freeItemName(folder, QStringLiteral(".config")), QStringLiteral(".config 2")},
        {freeItemName(folder, QStringLiteral("archive.tar.gz")), QStringLiteral("archive.tar 2.gz")},
        {freeItemName(folder, QStringLiteral("end.")), QStringLiteral("end. 2")},
        {freeItemName(folder, QStringLiteral("Fresh.md")), QStringLiteral("Fresh.md")},
    };
    for (const auto& [picked, expected] : rows)
        EXPECT_EQ(picked, expected);
}

TEST_F(NoteNamingFolder, CounterGoesOnInDecimalPastNine)
{
    file(QStringLiteral("Untitled.md"));
    // With Untitled.md this takes ten names, the last being "Untitled 10.md", so the search has to
    // pass from one digit to two and stop at 11.
    for (int n = 2; n <= 10; ++n)
        file(QStringLiteral("Untitled %1.md").arg(n));
    EXPECT_EQ(NoteNaming::freeNoteName(folder, QStringLiteral("Untitled")), QStringLiteral("Untitled 11.md"));
}

TEST_F(NoteNamingFolder, EachSchemeGoesThroughTheFreeNameRule)
{
    const QDateTime now(QDate(2025, 3, 4), QTime(9, 5, 59));
    // Both schemes share the folder, which works because their names never meet. At 09:05:59 the
    // seconds are dropped, not rounded, so two notes made in the same minute get the same base
    // name and the second is told apart by " 2".
    const std::vector<std::pair<QVariant, QStringList>> rows{
        {QVariant(), {QStringLiteral("Untitled.md"), QStringLiteral("Untitled 2.md"), QStringLiteral("Untitled 3.md")}},
        {QStringLiteral("timestamp"),
         {QStringLiteral("Note 2025-03-04 09.05.md"), QStringLiteral("Note 2025-03-04 09.05 2.md")}},
    };
    for (const auto& [stored, expected] : rows) {
        QStringList made;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            made << NoteNaming::freeNoteName(folder, NoteNaming::generateNewNoteName(stored, now));
            // The file must exist before the next round, or the same name would be picked again.
            file(made.last());
        }
        EXPECT_EQ(made, expected);
    }
}

TEST(NoteNaming, NewNoteNameBySchemeStored)
{
    const QDateTime now(QDate(2025, 3, 4), QTime(23, 7, 1));
    // An unset value, an unknown word, a different letter case and a value of another type all
    // fall back to "Untitled" instead of failing. A list that contains "timestamp" is not
    // unwrapped. No counter is added at this step; that is left to freeNoteName.
    const std::vector<std::pair<QVariant, QString>> rows{
        {QVariant(), QStringLiteral("Untitled")},
        {QStringLiteral("counter"), QStringLiteral("Untitled")},
        {QStringLiteral("Timestamp"), QStringLiteral("Untitled")},
        {QStringLiteral(""), QStringLiteral("Untitled")},
        {QVariant(qint64(2)), QStringLiteral("Untitled")},
        {QVariant(QVariantList{QStringLiteral("timestamp")}), QStringLiteral("Untitled")},
        {QStringLiteral("timestamp"), QStringLiteral("Note 2025-03-04 23.07")},
    };
    for (const auto& [stored, expected] : rows)
        EXPECT_EQ(NoteNaming::generateNewNoteName(stored, now), expected) << show(stored.toString());
}

TEST(NoteNaming, TimestampKeepsWesternDigitsInEveryLocale)
{
    // This locale writes numbers with Arabic-Indic digits, so a name formatted through the default
    // locale would differ from the one expected below.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const QString name = NoteNaming::generateNewNoteName(QStringLiteral("timestamp"),
                                                         QDateTime(QDate(2031, 12, 9), QTime(0, 0)));
    EXPECT_EQ(name, QStringLiteral("Note 2031-12-09 00.00"));
    // The automatic name is recognised by its beginning, digits included, so other digits would
    // make the note look as if the user had named it.
    EXPECT_TRUE(NoteNaming::isAutoNamed(name));
}

TEST(NoteNaming, RandomSuffixIsEightLowerCaseHexDigits)
{
    static const QRegularExpression pattern(QStringLiteral("^Untitled-[0-9a-f]{8}$"));
    // The time is an invalid QDateTime on purpose: this scheme has to work without one.
    const QString first = NoteNaming::generateNewNoteName(QStringLiteral("randomSuffix"), QDateTime());
    const QString second = NoteNaming::generateNewNoteName(QStringLiteral("randomSuffix"), QDateTime());
    EXPECT_TRUE(pattern.match(first).hasMatch()) << show(first);
    EXPECT_TRUE(pattern.match(second).hasMatch()) << show(second);
    // Eight hex digits allow 16^8, about 4.3 billion, values, so two equal draws in a row are not
    // a practical concern.
    EXPECT_NE(first, second);
}

TEST(NoteNaming, AutoNamedIsACaseSensitivePrefixTest)
{
    // Only the start of the name counts, so "Untitled plan" is taken for automatic even with words
    // added, while " Untitled" and "My Untitled" are not. "Note" needs more after it: "Note 2024
    // plans" matches, "Note 1999" and a bare "Note" do not.
    const std::vector<std::pair<QString, bool>> rows{
        {QStringLiteral("New Note"), true},
        {QStringLiteral("New Note 3"), true},
        {QStringLiteral("Untitled"), true},
        {QStringLiteral("Untitled plan"), true},
        {QStringLiteral("Untitled-1a2b3c4d"), true},
        {QStringLiteral("Note 2024 plans"), true},
        {QStringLiteral("Note 2025-03-04 09.05 2"), true},
        {QStringLiteral("Meeting"), false},
        {QStringLiteral("new note"), false},
        {QStringLiteral("untitled"), false},
        {QStringLiteral("Note 1999"), false},
        {QStringLiteral("Note"), false},
        {QStringLiteral(" Untitled"), false},
        {QStringLiteral("My Untitled"), false},
        {QString(), false},
    };
    for (const auto& [baseName, autoNamed] : rows)
        EXPECT_EQ(NoteNaming::isAutoNamed(baseName), autoNamed) << show(baseName);
}

TEST(NoteNaming, HeadingTitleOfTheFirstLine)
{
    // The text must begin with "#" and a space; later lines are not searched, so front matter or
    // an empty first line gives no title. What follows obeys the rules for typed names: "a/b: c"
    // becomes "a-b- c", and ".." or blanks give nothing. A carriage return at the end of the line
    // is dropped, which lets CRLF text work, but one inside the line rules the title out. A title
    // such as "Untitled ideas" is accepted although isAutoNamed would match it.
    const std::vector<std::pair<QString, std::optional<QString>>> rows{
        {QStringLiteral("# Shopping list\nmilk"), QStringLiteral("Shopping list")},
        {QStringLiteral("# Shopping list"), QStringLiteral("Shopping list")},
        {QStringLiteral("#   Shopping  \n"), QStringLiteral("Shopping")},
        {QStringLiteral("# a/b: c"), QStringLiteral("a-b- c")},
        {QStringLiteral("# Untitled ideas\n"), QStringLiteral("Untitled ideas")},
        {QStringLiteral("# Title\u00a0\nBody"), QStringLiteral("Title")},
        {QStringLiteral("# Title\r\nBody\r\n"), QStringLiteral("Title")},
        {QStringLiteral("# Title\r"), QStringLiteral("Title")},
        {QStringLiteral("# Title\n# Other"), QStringLiteral("Title")},
        {QStringLiteral("# Old\rMac"), std::nullopt}, // a carriage return inside the line
        {QStringLiteral("## Shopping"), std::nullopt},
        {QStringLiteral("#Shopping"), std::nullopt},
        {QStringLiteral("#\tShopping"), std::nullopt},
        {QStringLiteral(" # Shopping"), std::nullopt},
        {QStringLiteral("---\ntitle: x\n---\n# Shopping"), std::nullopt},
        {QStringLiteral("\n# Shopping"), std::nullopt},
        {QStringLiteral("# "), std::nullopt},
        {QStringLiteral("#  \t \nBody"), std::nullopt},
        {QStringLiteral("# ..\n"), std::nullopt},
        {QStringLiteral("#"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [text, title] : rows)
        EXPECT_EQ(NoteNaming::headingTitle(text), title) << show(text);
}

} // namespace

namespace {

TEST(NoteNamingConflictCopy, NamesAFreeVisibleFileBesideTheNote)
{
    QTemporaryDir dir;
    const QString note = dir.filePath(QStringLiteral("Plan.md"));
    const QDateTime when(QDate(2026, 3, 4), QTime(9, 5));
    // Plan.md itself is never created, so the path is worked out from the note's name and the time
    // alone, and the folder is consulted only to see whether the copy's name is free.
    const QString first = NoteNaming::conflictCopyPath(note, when);
    EXPECT_EQ(first, dir.filePath(QStringLiteral("Plan (conflict 2026-03-04 09.05).md")));
    QFile taken(first);
    // Opening for writing creates the file, which takes the first name. The next copy of the same
    // minute then gets " 2" after the closing bracket, before the extension.
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    EXPECT_EQ(NoteNaming::conflictCopyPath(note, when), dir.filePath(QStringLiteral("Plan (conflict 2026-03-04 09.05) 2.md")));
    EXPECT_EQ(NoteNaming::conflictCopyPath(dir.filePath(QStringLiteral("README")), when),
              dir.filePath(QStringLiteral("README (conflict 2026-03-04 09.05)")));
}

// Every name the copy writer makes is recognised by its mark, counter and
// all; a name that only resembles one is not.
TEST(NoteNamingConflictCopy, TheMarkIsReadBackFromEveryCopysNameAndNoOtherName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString note = dir.filePath(QStringLiteral("Plan.md"));
    const QDateTime when(QDate(2026, 3, 4), QTime(9, 5));
    const QString first = NoteNaming::conflictCopyPath(note, when);
    QFile taken(first);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    const QString mark = QStringLiteral("(conflict 2026-03-04 09.05)");
    // The second row relies on the file created above: without it the same call would return the
    // first name and no counter. A counter may have several digits, as " 12" shows, but needs its
    // space, so ")2" is no mark. The mark has to end the base name, its hour must have two digits,
    // and only the last part of the path is read, so a note inside a folder named like a copy
    // gives an empty mark.
    const std::vector<std::pair<QString, QString>> rows{
        {first, mark},
        {NoteNaming::conflictCopyPath(note, when), mark + QStringLiteral(" 2")},
        {NoteNaming::conflictCopyPath(dir.filePath(QStringLiteral("README")), when), mark},
        {dir.filePath(QStringLiteral("Plan (conflict 2026-03-04 09.05) 12.md")), mark + QStringLiteral(" 12")},
        {note, QString()},
        {dir.filePath(QStringLiteral("Notes (conflict resolution).md")), QString()},
        {dir.filePath(QStringLiteral("(conflict 2026-03-04 09.05) draft.md")), QString()},
        {dir.filePath(QStringLiteral("Plan (conflict 2026-03-04 9.05).md")), QString()},
        {dir.filePath(QStringLiteral("Plan (conflict 2026-03-04 09.05)2.md")), QString()},
        {dir.filePath(QStringLiteral("Plan (conflict 2026-03-04 09.05)/Plan.md")), QString()},
    };
    for (const auto& [path, expected] : rows)
        EXPECT_EQ(NoteNaming::conflictCopyMark(path), expected) << path.toStdString();
}

} // namespace
