/*
 * Fixes the wording of the sidebar's help texts, symbols and delete questions. The functions map a
 * count, a flag, a sort mode or a list of URLs to a string, so the tests need no window and
 * compare the results directly.
 */
#include "MirelNotes/Sidebar/SidebarTexts.h"

#include "MirelNotes/Platform/KeyNames.h"
#include "MirelNotesCore/Settings/KeyBinding.h"

#include <gtest/gtest.h>

namespace {

TEST(SidebarTextsTest, BottomBarHelpTexts)
{
    // The shortcut part is built by shortcutDisplayString() as well, so this check fixes the words
    // around it and not how the keys are written.
    EXPECT_EQ(SidebarTexts::newNoteHelp(),
              QStringLiteral("New Note (") + shortcutDisplayString(45, KeyBinding::command) + QStringLiteral(")"));
    // Zero and one share the text with the Alt hint. From two on the count takes its place, so the
    // hint is no longer shown.
    const std::pair<qsizetype, const char*> deletes[] = {
        {0, "Delete selected (Alt+click to skip confirmation)"},
        {1, "Delete selected (Alt+click to skip confirmation)"},
        {2, "Delete 2 items"},
        {3, "Delete 3 items"},
    };
    for (const auto& [count, text] : deletes)
        EXPECT_EQ(SidebarTexts::deleteHelp(count), QString::fromUtf8(text)) << count;
    // The flag says what is shown now and the text says what a click will do, so true gives "Hide"
    // and false gives "Show".
    EXPECT_EQ(SidebarTexts::previewsHelp(true), QStringLiteral("Hide Previews"));
    EXPECT_EQ(SidebarTexts::previewsHelp(false), QStringLiteral("Show Previews"));
    EXPECT_EQ(SidebarTexts::datesHelp(true), QStringLiteral("Hide Dates"));
    EXPECT_EQ(SidebarTexts::datesHelp(false), QStringLiteral("Show Dates"));
    EXPECT_EQ(SidebarTexts::previewsSymbol(true), QStringLiteral("eye"));
    EXPECT_EQ(SidebarTexts::previewsSymbol(false), QStringLiteral("eye.slash"));
    EXPECT_EQ(SidebarTexts::datesSymbol(true), QStringLiteral("clock"));
    EXPECT_EQ(SidebarTexts::datesSymbol(false), QStringLiteral("clock.fill"));
    EXPECT_EQ(SidebarTexts::sortHelp(FileSortMode::manual), QStringLiteral("Sort order: Manual"));
    EXPECT_EQ(SidebarTexts::sortHelp(FileSortMode::nameAsc), QStringLiteral("Sort order: Name A\u2192Z"));
}

// Deletions go to the trash, so the questions say so rather than "cannot be undone".
TEST(SidebarTextsTest, DeleteQuestionsTellWhereItemsGo)
{
    // A count of zero reads like a single item; there is no "0 selected items" text.
    EXPECT_EQ(SidebarTexts::deleteMessage(0), QStringLiteral("Delete this item? It will be moved to the trash."));
    EXPECT_EQ(SidebarTexts::deleteMessage(1), QStringLiteral("Delete this item? It will be moved to the trash."));
    EXPECT_EQ(SidebarTexts::deleteMessage(3),
              QStringLiteral("Delete 3 selected items? They will be moved to the trash."));
    EXPECT_EQ(SidebarTexts::deleteAllMessage(),
              QStringLiteral("This will move all .md files in the vault to the trash and create a fresh empty note."));
}

TEST(SidebarTextsTest, ThePermanentQuestionNamesTheItemOrTheCount)
{
    // The name itself contains straight quotes. They must appear as they are, inside the curly
    // quotes that the message puts around the name.
    const QUrl one = QUrl::fromLocalFile(QStringLiteral("/vault/Plan \"B\".md"));
    const QString single = SidebarTexts::permanentDeleteMessage({one});
    // Only the start and the end are fixed, so the words between them can change without breaking
    // the test.
    EXPECT_TRUE(single.startsWith(QStringLiteral("\u201CPlan \"B\".md\u201D cannot be moved to the trash."))) << single.toStdString();
    EXPECT_TRUE(single.endsWith(QStringLiteral("This cannot be undone.")));
    // With two URLs the message gives the count and no names.
    const QString many = SidebarTexts::permanentDeleteMessage({one, QUrl::fromLocalFile(QStringLiteral("/vault/x.md"))});
    EXPECT_TRUE(many.startsWith(QStringLiteral("2 items cannot be moved to the trash."))) << many.toStdString();
    EXPECT_TRUE(many.endsWith(QStringLiteral("This cannot be undone.")));
}

} // namespace
