/*
 * Checks two rules of the file list that need neither widget nor store. The click rule turns the
 * modifiers, the selection and the open note into an outcome for the caller to apply. The sibling
 * rule looks through the visible rows for the note directly after a given one in the same folder.
 */
#include "MirelNotes/Sidebar/FileListRules.h"

#include <gtest/gtest.h>

namespace {

QUrl at(const char* path)
{
    return QUrl::fromLocalFile(QStringLiteral("/v/") + QString::fromUtf8(path));
}

struct ClickCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    QSet<QUrl> selected;
    // The note that is open now. With Shift it serves as the starting selection when the set is
    // empty.
    std::optional<QUrl> selectedNote;
    const char* clicked;
    // In order: the new selection, the note to open if there is one, and whether to reveal the
    // clicked file.
    FileListRules::ClickOutcome outcome;
};

TEST(FileListRulesTest, TheClickRule)
{
    const QUrl a = at("a.md"), b = at("b.md"), c = at("c.md");
    const Qt::KeyboardModifiers none, shift(Qt::ShiftModifier), alt(Qt::AltModifier),
        both(Qt::ShiftModifier | Qt::AltModifier);
    // Shift toggles the clicked note. Removing a from {a, b} leaves b alone and opens it, whereas
    // adding b to an empty selection also leaves one note but opens nothing. With a open and
    // nothing selected, Shift starts from {a}: clicking b gives {a, b} and clicking a gives the
    // empty set. Alt is looked at before Shift and leaves the selection as it was.
    const ClickCase cases[] = {
        {"plain opens and selects alone", none, {a, b}, a, "c.md", {{c}, c, false}},
        {"plain with nothing selected", none, {}, std::nullopt, "a.md", {{a}, a, false}},
        {"alt reveals, selection kept", alt, {a, b}, a, "c.md", {{a, b}, std::nullopt, true}},
        {"alt wins over shift", both, {a}, a, "c.md", {{a}, std::nullopt, true}},
        {"shift adds", shift, {a}, std::nullopt, "b.md", {{a, b}, std::nullopt, false}},
        {"shift starts from the open note", shift, {}, a, "b.md", {{a, b}, std::nullopt, false}},
        {"shift on the open note ends empty", shift, {}, a, "a.md", {{}, std::nullopt, false}},
        {"shift with nothing at all", shift, {}, std::nullopt, "b.md", {{b}, std::nullopt, false}},
        {"shift removes and opens the one left", shift, {a, b}, a, "a.md", {{b}, b, false}},
        {"shift removes one of three", shift, {a, b, c}, a, "a.md", {{b, c}, std::nullopt, false}},
    };
    for (const ClickCase& test : cases)
        EXPECT_EQ(FileListRules::handleFileClick(test.modifiers, test.selected, test.selectedNote, at(test.clicked)),
                  test.outcome)
            << test.name;
}

TEST(FileListRulesTest, TheNextSibling)
{
    const auto item = [](const char* path, bool folder, int depth) {
        return TreeItem{FileNode{at(path), QString(), folder, {}, {}}, depth};
    };
    // The flat order of the list with folders opened in place, so y.md at depth 1 is followed by
    // z.md at depth 0, which is no sibling.
    const QList<TreeItem> rows = {item("a.md", false, 0), item("b.md", false, 0),      item("F", true, 0),
                                  item("F/x.md", false, 1), item("F/y.md", false, 1), item("z.md", false, 0),
                                  item("G", true, 0)};
    EXPECT_EQ(FileListRules::nextSiblingURL(rows, at("a.md")), at("b.md"));
    EXPECT_EQ(FileListRules::nextSiblingURL(rows, at("F/x.md")), at("F/y.md"));
    EXPECT_FALSE(FileListRules::nextSiblingURL(rows, at("b.md")));   // a folder next
    EXPECT_FALSE(FileListRules::nextSiblingURL(rows, at("F/y.md"))); // another folder's note next
    EXPECT_FALSE(FileListRules::nextSiblingURL(rows, at("z.md")));   // a folder next
    EXPECT_FALSE(FileListRules::nextSiblingURL(rows, at("missing.md")));
    // Cutting the list to its first two rows leaves nothing after b.
    EXPECT_FALSE(FileListRules::nextSiblingURL(rows.mid(0, 2), at("b.md"))); // the last row
}

} // namespace
