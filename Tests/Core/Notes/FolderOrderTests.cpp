/*
 * Checks the order in which FolderOrder arranges the folders and files of one folder for each sort
 * mode. The helpers build nodes and settings in memory, so nothing is read from disk, and arranged
 * runs one FolderOrder and returns plain file names to compare. In the expected lists folders come
 * before files, and the input order is mixed on purpose so that a result cannot be right by
 * accident.
 */
#include "MirelNotesCore/Notes/FolderOrder.h"

#include "NotesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using NotesTest::fileNames;

// Serves both as the key of the stored order and as the folder handed to arrange; the two must be
// equal for a stored order to apply.
const QString folderPath = QStringLiteral("/vault/sub");

QDateTime at(int seconds)
{
    return QDateTime::fromSecsSinceEpoch(1'000 + seconds, Qt::UTC);
}

// A node as the scan makes it: notes are named without ".md".
FileNode entry(const QString& fileName, int seconds = 0)
{
    // "Banana.md" becomes the name "Banana", while "z.png" keeps its ending. The URL holds the
    // full file name in both cases.
    const bool note = fileName.endsWith(QStringLiteral(".md"));
    const QString name = note ? fileName.chopped(3) : fileName;
    return {QUrl::fromLocalFile(folderPath + u'/' + fileName), name, false, {}, at(seconds)};
}

// Folders all carry the same date, so a date sort cannot tell them apart and their order has to
// come from their names.
FileNode folder(const QString& name)
{
    return {QUrl::fromLocalFile(folderPath + u'/' + name), name, true, {}, at(0)};
}

FolderScanSettings settings(FileSortMode mode, const QStringList& stored = {})
{
    ManualOrders orders;
    // Without stored names the map gets no entry for the folder, which is how the manual mode is
    // tested without a list.
    if (!stored.isEmpty())
        orders.insert(folderPath, stored);
    return {mode, orders};
}

QStringList arranged(const std::optional<FolderScanSettings>& settings, const QList<FileNode>& folders,
                     const QList<FileNode>& files)
{
    return fileNames(FolderOrder(settings).arrange(folderPath, folders, files));
}

struct ModeCase {
    const char* label;
    std::optional<FolderScanSettings> settings;
    QStringList expected;
};

TEST(FolderOrder, EachSortModeWithTiesInListingOrder)
{
    // Listing order as the file system gave it; "Note" and "note" tie by name,
    // x.md and y.md by date.
    const QList<FileNode> folders{folder(QStringLiteral("beta")), folder(QStringLiteral("Alpha"))};
    const QList<FileNode> files{
        entry(QStringLiteral("cherry.md"), 1), entry(QStringLiteral("Banana.md"), 2),
        entry(QStringLiteral("z.png"), 9),     entry(QStringLiteral("apple.md"), 3),
        entry(QStringLiteral("Note.md"), 4),   entry(QStringLiteral("a.gif"), 0),
        entry(QStringLiteral("note.md"), 4),
    };
    // z.png is the newest file at 9, yet dateDesc puts it last: there the notes go by date and the
    // other files follow by name. Manual mode without a list dates all files alike, so z.png leads
    // and a.gif at 0 ends. Missing settings give the same result as dateDesc. nameDesc turns the
    // names round but leaves Note.md before note.md, as listed.
    const QList<ModeCase> cases{
        {"nameAsc", settings(FileSortMode::nameAsc),
         {"Alpha", "beta", "a.gif", "apple.md", "Banana.md", "cherry.md", "Note.md", "note.md", "z.png"}},
        {"nameDesc", settings(FileSortMode::nameDesc),
         {"beta", "Alpha", "z.png", "Note.md", "note.md", "cherry.md", "Banana.md", "apple.md", "a.gif"}},
        {"dateDesc", settings(FileSortMode::dateDesc),
         {"Alpha", "beta", "Note.md", "note.md", "apple.md", "Banana.md", "cherry.md", "a.gif", "z.png"}},
        {"manual without a list", settings(FileSortMode::manual),
         {"Alpha", "beta", "z.png", "Note.md", "note.md", "apple.md", "Banana.md", "cherry.md", "a.gif"}},
        {"preferences gone", std::nullopt,
         {"Alpha", "beta", "Note.md", "note.md", "apple.md", "Banana.md", "cherry.md", "a.gif", "z.png"}},
    };
    for (const ModeCase& test : cases)
        EXPECT_EQ(arranged(test.settings, folders, files), test.expected) << test.label;
}

// A folder listed again and a folder whose new dates were taken in alone
// hand the same notes over in other orders: notes of one date come out in
// one order whichever way they came in, by name.
TEST(FolderOrder, NotesOfOneDateGoByNameWhateverOrderTheyCameIn)
{
    // By date new.md (7) comes first and old.md (1) last; only N1.md and n2.md, both at 5, need
    // their names to decide.
    const QList<FileNode> listed{entry(QStringLiteral("n2.md"), 5), entry(QStringLiteral("old.md"), 1),
                                 entry(QStringLiteral("N1.md"), 5), entry(QStringLiteral("new.md"), 7)};
    QList<FileNode> reversed = listed;
    std::reverse(reversed.begin(), reversed.end());
    const QStringList expected{"new.md", "N1.md", "n2.md", "old.md"};
    for (const FileSortMode mode : {FileSortMode::dateDesc, FileSortMode::manual}) {
        EXPECT_EQ(arranged(settings(mode), {}, listed), expected) << int(mode);
        EXPECT_EQ(arranged(settings(mode), {}, reversed), expected) << int(mode);
    }
    // old.md leads because it is stored, though it is the oldest; the rest keep the date and name
    // order from above.
    EXPECT_EQ(arranged(settings(FileSortMode::manual, {"old.md"}), {}, reversed),
              QStringList({"old.md", "new.md", "N1.md", "n2.md"}))
        << "the notes no stored order places";
}

TEST(FolderOrder, NamesFollowTheCurrentLocale)
{
    // Has to be set before arranged builds its FolderOrder, as no locale is passed in. In this
    // locale É sorts as a form of E, between cherry and fig, whereas by code point it would come
    // after both.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QList<FileNode> files{entry(QStringLiteral("fig.md")), entry(QStringLiteral("Éclair.md")),
                                entry(QStringLiteral("cherry.md")), entry(QStringLiteral("Apple.md"))};
    EXPECT_EQ(arranged(settings(FileSortMode::nameAsc), {}, files),
              QStringList({"Apple.md", "cherry.md", "Éclair.md", "fig.md"}));
}

TEST(FolderOrder, ManualOrderPlacesStoredFilesThenTheRestNewestFirst)
{
    const QList<FileNode> folders{folder(QStringLiteral("Sub"))};
    const QList<FileNode> files{entry(QStringLiteral("a.md"), 1), entry(QStringLiteral("b.md"), 2),
                                entry(QStringLiteral("c.md"), 3)};
    // In the first case b.md and a.md take their stored places, Sub and gone.md match no file, the
    // second b.md adds nothing, and c.md is left over. In the last, "A.md" differs in case and "b"
    // lacks its ending, so neither matches and all three files go by date: 3, 2, 1.
    const QList<ModeCase> cases{
        // Folders are never placed; missing and repeated names pass.
        {"stale and repeated names",
         settings(FileSortMode::manual, {"b.md", "Sub", "a.md", "b.md", "gone.md"}),
         {"Sub", "b.md", "a.md", "c.md"}},
        {"leftovers newest first", settings(FileSortMode::manual, {"a.md"}), {"Sub", "a.md", "c.md", "b.md"}},
        {"names compare exactly", settings(FileSortMode::manual, {"A.md", "b"}), {"Sub", "c.md", "b.md", "a.md"}},
    };
    for (const ModeCase& test : cases)
        EXPECT_EQ(arranged(test.settings, folders, files), test.expected) << test.label;
}

TEST(FolderOrder, ManualOrdersOfOtherFoldersAreNotUsed)
{
    FolderScanSettings other{FileSortMode::manual, {}};
    // The list belongs to the parent of the arranged folder. If it were used, a.md would come
    // first; without it the newer b.md does.
    other.manualOrders.insert(QStringLiteral("/vault"), {QStringLiteral("a.md")});
    const QList<FileNode> files{entry(QStringLiteral("a.md"), 1), entry(QStringLiteral("b.md"), 2)};
    EXPECT_EQ(arranged(other, {}, files), QStringList({"b.md", "a.md"}));
}

} // namespace
