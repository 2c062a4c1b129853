#include "MirelNotesCore/Notes/ConflictCopyWriter.h"

#include "MirelNotesCore/Notes/NoteNaming.h"
#include "NotesTestSupport.h"
#include "SaveTestSupport.h"
#include "Support/TempVault.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

namespace {

using NotesTest::readFile;

const QString lostWords = QStringLiteral("words that must not be lost\n");

QString conflictStem(const QString& notePath)
{
    return QFileInfo(notePath).completeBaseName() + QStringLiteral(" (conflict ");
}

// Where the copy of a note's text goes, and that nothing already at a path is
// ever replaced: beside the note, else (outside the roots, or where the folder
// refuses) in the data folder.
TEST(ConflictCopyWriter, KeepsANewFileBesideTheNoteOrInTheDataFolder)
{
    struct Case {
        const char* label;
        std::function<void(const TempVault& vault, const QString& note)> prepare;
        bool inRoots;    // else in a folder linked out of the roots
        bool besideNote; // else in the data folder
    };
    const QList<Case> cases{
        {"beside the note", [](const TempVault&, const QString&) {}, true, true},
        {"a file at the copy's name is kept",
         [](const TempVault&, const QString& note) {
             NotesTest::writeFile(NoteNaming::conflictCopyPath(note, QDateTime::currentDateTime()), "someone's\n");
         },
         true, true},
        {"a folder in the note's place", [](const TempVault&, const QString& note) {
             ASSERT_TRUE(QFile::remove(note));
             ASSERT_TRUE(QDir().mkpath(note));
         }, true, true},
        {"a folder linked out of the roots", [](const TempVault&, const QString&) {}, false, false},
    };
    for (const Case& test : cases) {
        TempVault vault;
        TempVault data;
        TempVault elsewhere;
        // The note's folder: in the vault, or a link in it to a folder elsewhere.
        const QString folder = test.inRoots ? vault.root() : vault.path(QStringLiteral("linked"));
        if (!test.inRoots) {
            ASSERT_TRUE(QFile::link(elsewhere.root(), folder));
        }
        const QString note = folder + QStringLiteral("/Plan.md");
        NotesTest::writeFile(note, "theirs\n");
        test.prepare(vault, note);
        QMap<QString, QByteArray> before;
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            before.insert(name, readFile(folder + u'/' + name));

        const ConflictCopyWriter::Kept kept =
            ConflictCopyWriter::keep(note, lostWords, {}, {{vault.root()}, data.root()});

        ASSERT_FALSE(kept.path.isEmpty()) << test.label << ": " << kept.error.value_or(QString()).toStdString();
        EXPECT_EQ(QFileInfo(kept.path).path(), test.besideNote ? vault.root() : data.root()) << test.label;
        if (!test.inRoots) {
            EXPECT_EQ(QDir(elsewhere.root()).entryList(QDir::Files), QStringList{QStringLiteral("Plan.md")}) << test.label;
        }
        EXPECT_TRUE(QFileInfo(kept.path).fileName().startsWith(conflictStem(note))) << test.label;
        EXPECT_EQ(readFile(kept.path), lostWords.toUtf8()) << test.label;
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(readFile(folder + u'/' + it.key()), it.value()) << test.label << ": " << it.key().toStdString();
    }
}

// A folder that refuses new files sends the copy to the data folder.
TEST(ConflictCopyWriter, AFolderThatRefusesWritesSendsTheCopyToTheDataFolder)
{
    TempVault vault;
    TempVault data;
    vault.folder(QStringLiteral("locked"));
    const QString note = vault.path(QStringLiteral("locked/Plan.md"));
    NotesTest::writeFile(note, "theirs\n");
    SaveTest::ReadOnlyFolder readOnly(vault.path(QStringLiteral("locked")));
    if (!readOnly.applied())
        GTEST_SKIP() << "this system cannot make a folder read-only";

    const ConflictCopyWriter::Kept kept = ConflictCopyWriter::keep(note, lostWords, {}, {{vault.root()}, data.root()});

    ASSERT_FALSE(kept.path.isEmpty()) << kept.error.value_or(QString()).toStdString();
    EXPECT_EQ(QFileInfo(kept.path).path(), data.root());
    EXPECT_EQ(readFile(kept.path), lostWords.toUtf8());
    EXPECT_EQ(readFile(note), "theirs\n");
}

// A copy kept again with newer words replaces only a copy that still holds
// what was kept in it; a copy someone changed meanwhile stays, and a new one
// takes the words.
TEST(ConflictCopyWriter, ANewerTextReplacesOnlyItsOwnUntouchedCopy)
{
    TempVault vault;
    const QString note = vault.path(QStringLiteral("Plan.md"));
    const ConflictCopyWriter::Places places{{vault.root()}, vault.path(QStringLiteral("data"))};
    const ConflictCopyWriter::Kept first = ConflictCopyWriter::keep(note, QStringLiteral("one\n"), {}, places);
    ASSERT_FALSE(first.path.isEmpty());

    const ConflictCopyWriter::Kept second =
        ConflictCopyWriter::replaceOwn(first, QStringLiteral("one\n"), note, QStringLiteral("one\ntwo\n"), {}, places);
    EXPECT_EQ(second.path, first.path);
    EXPECT_EQ(readFile(first.path), "one\ntwo\n");

    NotesTest::writeFile(first.path, "edited by the user\n");
    const ConflictCopyWriter::Kept third =
        ConflictCopyWriter::replaceOwn(second, QStringLiteral("one\ntwo\n"), note, QStringLiteral("one\ntwo\nthree\n"), {}, places);
    EXPECT_NE(third.path, first.path);
    EXPECT_EQ(readFile(first.path), "edited by the user\n");
    EXPECT_EQ(readFile(third.path), "one\ntwo\nthree\n");
}

} // namespace
