/*
 * Tests the naming rules on their own, without a disk or a store. The rules get an Edit, the vault
 * URL and a function that tells whether a path is taken, and answer whether the name is valid,
 * which commit follows and which path it leads to. Here that function looks in a fixed set, so a
 * case depends only on its typed name and the paths listed in taken.
 */
#include "MirelNotes/Sidebar/RenameRules.h"

#include "MirelNotes/Ui/TreeItem.h"
#include "MirelNotesCore/Notes/FileNode.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

const QUrl vault = QUrl::fromLocalFile(QStringLiteral("/v"));

QUrl at(const char* path)
{
    return fileUrl(QStringLiteral("/v/") + QString::fromUtf8(path));
}

// The paths the injected existence test reports as taken.
const QSet<QString> taken = {QStringLiteral("/v/Plan.md"),  QStringLiteral("/v/Ideas.md"), QStringLiteral("/v/Ideas"),
                             QStringLiteral("/v/Archive"),  QStringLiteral("/v/F/New Folder"),
                             QStringLiteral("/v/Notes.md")};

bool exists(const QString& path)
{
    return taken.contains(path);
}

// Validity and commit are listed separately because one does not settle the other: the last case
// is valid and still abandoned.
struct NameCase {
    const char* name;
    RenameRules::Edit edit;
    bool valid;
    RenameRules::Commit commit;
};

TEST(RenameRulesTest, TheNameCheckAndTheCommitItLeadsTo)
{
    using RenameRules::Commit;
    const auto note = [](const char* typed) { return RenameRules::Edit{at("Plan.md"), QString::fromUtf8(typed), false, {}}; };
    const auto folder = [](const char* typed) { return RenameRules::Edit{at("Archive"), QString::fromUtf8(typed), true, {}}; };
    const auto pending = [](const char* typed, std::optional<QUrl> parent) {
        return RenameRules::Edit{pendingFolderSentinel(), QString::fromUtf8(typed), true, parent};
    };
    // Taken is judged on the full target path. A note typed "Archive" becomes /v/Archive.md, which
    // is free although the folder /v/Archive exists; a folder typed "Notes" becomes /v/Notes, free
    // beside Notes.md. "Plan" leads to the taken /v/Plan.md but is the item itself, so it stays
    // valid. The control character literal is split because a hex escape swallows every hex digit
    // after it, and the a of "an" is one. The last case finds /v/Fresh free but has no parent to
    // create it in.
    const NameCase cases[] = {
        {"unchanged note name", note("Plan"), true, Commit::renameNote},
        {"unchanged with spaces", note(" Plan\t"), true, Commit::renameNote},
        {"new name", note("Later"), true, Commit::renameNote},
        {"slash", note("a/b"), false, Commit::abandon},
        {"colon", note("a:b"), false, Commit::abandon},
        {"blank", note(" \t "), false, Commit::abandon},
        {"empty", note(""), false, Commit::abandon},
        {"leading dot", note(".Plan"), false, Commit::abandon},
        {"leading dot after spaces", note("  .Plan"), false, Commit::abandon},
        {"dot dot", note(".."), false, Commit::abandon},
        {"control character", note("Pl\x01" "an"), false, Commit::abandon},
        {"line break", note("Pl\nan"), false, Commit::abandon},
        {"taken by a note", note("Ideas"), false, Commit::abandon},
        {"a folder of the base name does not block a note", note("Archive"), true, Commit::renameNote},
        {"dot inside", note("v1.2"), true, Commit::renameNote},
        {"folder unchanged", folder("Archive"), true, Commit::renameFolder},
        {"folder taken by a folder", folder("Ideas"), false, Commit::abandon},
        {"folder beside a note of the same base name", folder("Notes"), true, Commit::renameFolder},
        {"no edit", RenameRules::Edit{}, false, Commit::abandon},
        {"new folder", pending("Fresh", at("F")), true, Commit::createFolder},
        {"new folder taken", pending("New Folder", at("F")), false, Commit::abandon},
        {"new folder at the top", pending("Archive", vault), false, Commit::abandon},
        {"new folder without a parent is checked in the vault", pending("Fresh", std::nullopt), true, Commit::abandon},
    };
    for (const NameCase& test : cases) {
        EXPECT_EQ(RenameRules::isValid(test.edit, vault, exists), test.valid) << test.name;
        EXPECT_EQ(RenameRules::commitAction(test.edit, vault, exists), test.commit) << test.name;
    }
}

TEST(RenameRulesTest, TheTargetUsesTheNameTheStoreWillUse)
{
    const RenameRules::Edit note{at("F/Plan.md"), QStringLiteral("  Trip\u00a0 "), false, {}};
    EXPECT_EQ(RenameRules::target(note, vault), QStringLiteral("/v/F/Trip.md")); // no-break space cleaned away
    const RenameRules::Edit fresh{pendingFolderSentinel(), QStringLiteral("Sub"), true, at("F")};
    EXPECT_EQ(RenameRules::target(fresh, vault), QStringLiteral("/v/F/Sub"));
    // Only spaces and tabs are cut, and only at the ends. From the back the space and the tab go,
    // then the line break stops the cut and stays with the space before it.
    EXPECT_EQ(RenameRules::trimmed(QStringLiteral(" \t a b \n\t ")), QStringLiteral("a b \n"));
}

} // namespace
