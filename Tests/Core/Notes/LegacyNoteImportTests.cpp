/*
 * Checks the one-time move of notes from a single JSON file into a vault of Markdown files. Each
 * test builds a temporary root with both folders, writes notes.json, runs the migration and then
 * reads back the disk: file names, contents, dates, and whether the JSON file was renamed. That
 * rename marks a finished import, so the tests look for it, or for its absence, beside the notes
 * themselves. Tests with many cases make new folders for each, because one import would stop or
 * rename the next.
 */
#include "MirelNotesCore/Notes/LegacyNoteImport.h"
#include "MirelNotesCore/Notes/Note.h"

#include "NotesTestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using NotesTest::readFile;
using NotesTest::writeFile;

// Times are seconds from the start of 2001 in UTC, as the first test's dates show. The creation
// time is set 100 seconds earlier so that it cannot pass for the modification time.
Note legacyNote(const QString& content, double modifiedAt = 0)
{
    Note note;
    note.id = QUuid::createUuid();
    note.content = content;
    note.createdAt = modifiedAt - 100;
    note.modifiedAt = modifiedAt;
    return note;
}

QByteArray notesJson(const QList<Note>& notes)
{
    QJsonArray array;
    for (const Note& note : notes)
        array.append(note.toJson());
    return QJsonDocument(array).toJson();
}

// A root holding the former data folder "Tidewrack" and the vault "vault".
struct LegacyFolders {
    // Makes the vault only. The legacy folder must stay absent until writeNotes, since
    // NothingHappensWithoutTheLegacyFile checks that the migration does not create it.
    LegacyFolders() { QDir().mkpath(vault()); }

    QString legacy() const { return root.path() + QStringLiteral("/Tidewrack"); }
    QString vault() const { return root.path() + QStringLiteral("/vault"); }
    QString jsonPath() const { return legacy() + QStringLiteral("/notes.json"); }
    QString migratedPath() const { return jsonPath() + QStringLiteral(".migrated"); }

    void writeNotes(const QByteArray& bytes) const { writeFile(jsonPath(), bytes); }
    void migrate() const { LegacyNoteImport::migrate(legacy(), vault()); }
    // Lists hidden entries and folders as well, so a leftover temporary file would fail a
    // comparison. Sorting by name puts "Same 2.md" before "Same.md", because a space sorts before
    // a dot.
    QStringList vaultEntries() const
    {
        return QDir(vault()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                       QDir::Name);
    }

    QTemporaryDir root;
};

class LegacyNoteImportTest : public ::testing::Test, protected LegacyFolders {};

TEST_F(LegacyNoteImportTest, EachNoteBecomesAFileAndTheLegacyFileMovesAside)
{
    // The title loses its "# " in the file name but the content keeps it. 100,000,000 seconds are
    // 1157 days, 9 hours, 46 minutes and 40 seconds, which gives 3 March 2004, 09:46:40. The
    // quarter second in the other note checks that fractions reach the file's date.
    const QList<Note> notes{legacyNote(QStringLiteral("# Groceries\n- milk\n"), 100'000'000),
                            legacyNote(QStringLiteral("Plain first line\nmore"), 200'000'000.25)};
    const QByteArray json = notesJson(notes);
    writeNotes(json);

    migrate();

    EXPECT_EQ(vaultEntries(), QStringList({QStringLiteral("Groceries.md"), QStringLiteral("Plain first line.md")}));
    EXPECT_EQ(readFile(vault() + QStringLiteral("/Groceries.md")), QByteArray("# Groceries\n- milk\n"));
    EXPECT_EQ(readFile(vault() + QStringLiteral("/Plain first line.md")), QByteArray("Plain first line\nmore"));
    EXPECT_EQ(QFileInfo(vault() + QStringLiteral("/Groceries.md")).lastModified(),
              QDateTime(QDate(2004, 3, 3), QTime(9, 46, 40), Qt::UTC));
    EXPECT_EQ(QFileInfo(vault() + QStringLiteral("/Plain first line.md")).lastModified(),
              *Note::dateFromReferenceSeconds(200'000'000.25));
    EXPECT_FALSE(QFileInfo::exists(jsonPath()));
    EXPECT_EQ(readFile(migratedPath()), json);
}

TEST_F(LegacyNoteImportTest, ImportSkippedLeavesEverythingInPlace)
{
    struct Case {
        const char* label;
        QByteArray json;
        QStringList vaultFiles;
    };
    const QByteArray oneNote = notesJson({legacyNote(QStringLiteral("# Kept"))});
    // Either the JSON yields no notes or the vault already holds a note at its top level, whatever
    // the letter case of its ending. An empty array counts as nothing to import, so the file is
    // not renamed either.
    const std::vector<Case> cases{
        {"empty array", "[]", {}},
        {"top-level note", oneNote, {QStringLiteral("Old.md")}},
        {"top-level note in capitals", oneNote, {QStringLiteral("OLD.MD")}},
        {"top-level note in mixed case", oneNote, {QStringLiteral("a.b.mD")}},
        {"malformed file", R"([{"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "content": "x"}])", {}},
        {"not JSON", "{{{", {}},
    };
    for (const Case& test : cases) {
        const LegacyFolders fresh;
        for (const QString& name : test.vaultFiles)
            writeFile(fresh.vault() + u'/' + name, "old");
        fresh.writeNotes(test.json);

        fresh.migrate();

        EXPECT_EQ(fresh.vaultEntries(), test.vaultFiles) << test.label;
        EXPECT_EQ(readFile(fresh.jsonPath()), test.json) << test.label;
        EXPECT_FALSE(QFileInfo::exists(fresh.migratedPath())) << test.label;
    }
}

TEST_F(LegacyNoteImportTest, NotesInSubfoldersOrHiddenDoNotStopTheImport)
{
    // None of these three counts as an existing note: one lies in a subfolder, one is hidden and
    // one is not Markdown.
    writeFile(vault() + QStringLiteral("/Projects/Plan.md"), "old");
    writeFile(vault() + QStringLiteral("/.hidden.md"), "old");
    writeFile(vault() + QStringLiteral("/readme.txt"), "old");
    writeNotes(notesJson({legacyNote(QStringLiteral("Imported"))}));

    migrate();

    EXPECT_TRUE(QFileInfo::exists(vault() + QStringLiteral("/Imported.md")));
    EXPECT_TRUE(QFileInfo::exists(migratedPath()));
}

TEST_F(LegacyNoteImportTest, NothingHappensWithoutTheLegacyFile)
{
    migrate();
    EXPECT_TRUE(vaultEntries().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(legacy()));
}

TEST_F(LegacyNoteImportTest, SameTitlesAreCounted)
{
    // Names are given out in array order: the second and fourth notes become "Same 2" and "Same
    // 3". A level-two heading yields no title, so the third note is "Untitled", and the empty
    // fifth one is counted after it.
    writeNotes(notesJson({legacyNote(QStringLiteral("# Same\none")), legacyNote(QStringLiteral("Same\ntwo")),
                          legacyNote(QStringLiteral("\n\n## only a sub")), legacyNote(QStringLiteral("# Same\nthree")),
                          legacyNote(QString())}));

    migrate();

    EXPECT_EQ(vaultEntries(), QStringList({QStringLiteral("Same 2.md"), QStringLiteral("Same 3.md"),
                                           QStringLiteral("Same.md"), QStringLiteral("Untitled 2.md"),
                                           QStringLiteral("Untitled.md")}));
    EXPECT_EQ(readFile(vault() + QStringLiteral("/Same.md")), QByteArray("# Same\none"));
    EXPECT_EQ(readFile(vault() + QStringLiteral("/Same 2.md")), QByteArray("Same\ntwo"));
    EXPECT_EQ(readFile(vault() + QStringLiteral("/Same 3.md")), QByteArray("# Same\nthree"));
    EXPECT_EQ(readFile(vault() + QStringLiteral("/Untitled.md")), QByteArray("\n\n## only a sub"));
}

TEST_F(LegacyNoteImportTest, HostileTitlesLandInsideTheVault)
{
    const QString twoByte = QStringLiteral("é").repeated(300);
    const QString thumbs = QStringLiteral("👍🏽").repeated(100); // eight bytes per character
    struct Case {
        const char* label;
        QString content;
        QString expectedName;
    };
    // Slashes and NULs become "-", then leading dots go: "../../escape" turns into "..-..-escape"
    // and then "-..-escape". With ".md" taking 3 of the 255 bytes, 252 remain: 126 two-byte
    // letters, or 31 whole thumbs of 8 bytes (248), since a 32nd would need 256. Each thumb is 4
    // UTF-16 units, hence left(31 * 4).
    const std::vector<Case> cases{
        {"climbing heading", QStringLiteral("# ../x"), QStringLiteral("-x.md")},
        {"climbing twice", QStringLiteral("../../escape"), QStringLiteral("-..-escape.md")},
        {"absolute path", QStringLiteral("/etc/passwd"), QStringLiteral("-etc-passwd.md")},
        {"slash alone", QStringLiteral("/"), QStringLiteral("-.md")},
        {"separator inside", QStringLiteral("# a/b"), QStringLiteral("a-b.md")},
        {"NUL", QStringLiteral("x") + QChar(0) + QStringLiteral("y"), QStringLiteral("x-y.md")},
        {"hidden", QStringLiteral(".hidden"), QStringLiteral("hidden.md")},
        {"dots only", QStringLiteral("..."), QStringLiteral("Untitled.md")},
        {"dot-dot heading", QStringLiteral("# .."), QStringLiteral("Untitled.md")},
        {"long heading cut at 255 bytes", QStringLiteral("# ") + twoByte, twoByte.left(126) + QStringLiteral(".md")},
        {"cut between characters", QStringLiteral("# ") + thumbs, thumbs.left(31 * 4) + QStringLiteral(".md")},
    };
    for (const Case& test : cases) {
        const LegacyFolders fresh;
        fresh.writeNotes(notesJson({legacyNote(test.content)}));

        fresh.migrate();

        EXPECT_EQ(fresh.vaultEntries(), QStringList{test.expectedName}) << test.label;
        EXPECT_EQ(readFile(fresh.vault() + u'/' + test.expectedName), test.content.toUtf8()) << test.label;
        // A name that climbed one level, such as "../x", would leave a third entry here.
        EXPECT_EQ(QDir(fresh.root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({QStringLiteral("Tidewrack"), QStringLiteral("vault")}))
            << test.label;
        EXPECT_EQ(QDir(fresh.legacy()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("notes.json.migrated")})
            << test.label;
    }
}

// The counter takes its room from the title: 125 letters are 250 bytes, and " 2" and ".md" bring
// that to 255, while the uncounted name has room for 126.
TEST_F(LegacyNoteImportTest, CountedNamesOfLongTitlesStayWithinTheLimit)
{
    const QString title = QStringLiteral("é").repeated(300);
    const Note note = legacyNote(QStringLiteral("# ") + title);
    // The three notes share even their id, and still each gets its own file.
    writeNotes(notesJson({note, note, note}));

    migrate();

    EXPECT_EQ(vaultEntries(), QStringList({title.left(125) + QStringLiteral(" 2.md"),
                                           title.left(125) + QStringLiteral(" 3.md"),
                                           title.left(126) + QStringLiteral(".md")}));
    for (const QString& name : vaultEntries())
        EXPECT_LE(name.toUtf8().size(), LegacyNoteImport::maxNameBytes) << name.toStdString();
}

// The stem comes without ".md". Only leading dots are dropped; inner and trailing ones stay. In
// the last case the whole title is one visible character of 401 bytes, so cutting between
// characters would leave nothing: the "e" and 125 two-byte marks make 251 bytes, and one more
// would pass 252.
TEST(LegacyNoteImportNames, SafeStemMakesOnePlainName)
{
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("Plain"), QStringLiteral("Plain")},
        {QStringLiteral("a/b/c"), QStringLiteral("a-b-c")},
        {QStringLiteral(".."), QStringLiteral("Untitled")},
        {QStringLiteral("."), QStringLiteral("Untitled")},
        {QString(), QStringLiteral("Untitled")},
        {QStringLiteral("..config"), QStringLiteral("config")},
        {QStringLiteral("keep.inner.dots."), QStringLiteral("keep.inner.dots.")},
        // A first character longer than the limit is cut between its code points.
        {QStringLiteral("e") + QStringLiteral("\u0301").repeated(200), QStringLiteral("e") + QStringLiteral("\u0301").repeated(125)},
    };
    for (const auto& [title, expected] : cases)
        EXPECT_EQ(LegacyNoteImport::safeStem(title), expected) << title.left(20).toStdString();
}

TEST_F(LegacyNoteImportTest, AFileWhoseNotesWereNotWrittenStaysInPlace)
{
    const QByteArray json = notesJson({legacyNote(QStringLiteral("First")), legacyNote(QStringLiteral("Second"))});
    writeNotes(json);
    // A vault that is a plain file takes no note, even from root.
    ASSERT_TRUE(QDir(vault()).removeRecursively());
    writeFile(vault(), "not a folder");

    migrate();

    // The JSON still holds the only copy of the notes, so it must keep both its name and its bytes
    // when writing fails.
    EXPECT_EQ(readFile(jsonPath()), json);
    EXPECT_FALSE(QFileInfo::exists(migratedPath()));
}

TEST_F(LegacyNoteImportTest, AnUnsettableDateStillWritesTheNote)
{
    // No calendar date can hold 1e300 seconds. The note's text matters more than its date, so the
    // import still counts as done and the JSON file is renamed.
    writeNotes(notesJson({legacyNote(QStringLiteral("Far future"), 1e300)}));

    migrate();

    EXPECT_EQ(readFile(vault() + QStringLiteral("/Far future.md")), QByteArray("Far future"));
    EXPECT_TRUE(QFileInfo::exists(migratedPath()));
}

} // namespace
