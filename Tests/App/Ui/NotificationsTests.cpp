/*
 * Pins the text of the notification name constants against a table written out by hand. Both tests
 * walk the same rows: one compares every value with its literal and checks the shared prefix and
 * uniqueness, the other compares the part after the prefix with the constant's own identifier.
 * Changing a constant's text therefore fails here until the table is changed as well.
 */
#include "MirelNotes/Ui/Notifications.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

namespace {

// Pairs a constant's identifier, spelled as text, with its real value and the literal expected of
// it. The identifier labels failures and also serves as data in the short name test, so it must
// match the spelling in the code.
struct NameRow {
    const char* constant;
    QLatin1String value;
    const char* expected;
};

// A new constant needs its own row here, and both counts of 43 below must then grow with it. If
// its short name differs from its identifier, it also belongs in the set of exceptions in the last
// test.
const NameRow rows[] = {
    {"shadeWindowShouldClose", Notifications::shadeWindowShouldClose, "dev.kmarlo.tidewrack.shouldClose"},
    {"shadeResizeDragging", Notifications::shadeResizeDragging, "dev.kmarlo.tidewrack.resizeDragging"},
    {"shadeResizeEnded", Notifications::shadeResizeEnded, "dev.kmarlo.tidewrack.resizeEnded"},
    {"toggleWindowMode", Notifications::toggleWindowMode, "dev.kmarlo.tidewrack.toggleWindowMode"},
    {"shadeWindowShouldToggle", Notifications::shadeWindowShouldToggle, "dev.kmarlo.tidewrack.shouldToggle"},
    {"shadeEdgeResizeEnded", Notifications::shadeEdgeResizeEnded, "dev.kmarlo.tidewrack.edgeResizeEnded"},
    {"globalHotkeyChanged", Notifications::globalHotkeyChanged, "dev.kmarlo.tidewrack.globalHotkeyChanged"},
    {"stickyNoteHotkeyChanged", Notifications::stickyNoteHotkeyChanged, "dev.kmarlo.tidewrack.stickyNoteHotkeyChanged"},
    {"sidebarResizeDragging", Notifications::sidebarResizeDragging, "dev.kmarlo.tidewrack.sidebarResizeDragging"},
    {"sidebarResizeEnded", Notifications::sidebarResizeEnded, "dev.kmarlo.tidewrack.sidebarResizeEnded"},
    {"switchToNextTab", Notifications::switchToNextTab, "dev.kmarlo.tidewrack.switchToNextTab"},
    {"switchToPreviousTab", Notifications::switchToPreviousTab, "dev.kmarlo.tidewrack.switchToPreviousTab"},
    {"switchToTabByIndex", Notifications::switchToTabByIndex, "dev.kmarlo.tidewrack.switchToTabByIndex"},
    {"toolbarDragging", Notifications::toolbarDragging, "dev.kmarlo.tidewrack.toolbarDragging"},
    {"toolbarDragEnded", Notifications::toolbarDragEnded, "dev.kmarlo.tidewrack.toolbarDragEnded"},
    {"pullTabHorizDragging", Notifications::pullTabHorizDragging, "dev.kmarlo.tidewrack.pullTabHorizDragging"},
    {"pullTabHorizDragEnded", Notifications::pullTabHorizDragEnded, "dev.kmarlo.tidewrack.pullTabHorizDragEnded"},
    {"showPreferences", Notifications::showPreferences, "dev.kmarlo.tidewrack.showPreferences"},
    {"newNote", Notifications::newNote, "dev.kmarlo.tidewrack.newNote"},
    {"newFolder", Notifications::newFolder, "dev.kmarlo.tidewrack.newFolder"},
    {"renameNote", Notifications::renameNote, "dev.kmarlo.tidewrack.renameNote"},
    {"resizeShade", Notifications::resizeShade, "dev.kmarlo.tidewrack.resizeShade"},
    {"findNext", Notifications::findNext, "dev.kmarlo.tidewrack.findNext"},
    {"findPrevious", Notifications::findPrevious, "dev.kmarlo.tidewrack.findPrevious"},
    {"replaceOne", Notifications::replaceOne, "dev.kmarlo.tidewrack.replaceOne"},
    {"replaceAll", Notifications::replaceAll, "dev.kmarlo.tidewrack.replaceAll"},
    {"findQueryChanged", Notifications::findQueryChanged, "dev.kmarlo.tidewrack.findQueryChanged"},
    {"focusFindField", Notifications::focusFindField, "dev.kmarlo.tidewrack.focusFindField"},
    {"focusReplaceField", Notifications::focusReplaceField, "dev.kmarlo.tidewrack.focusReplaceField"},
    {"switchToTabGroup", Notifications::switchToTabGroup, "dev.kmarlo.tidewrack.switchToTabGroup"},
    {"insertImageAtCursor", Notifications::insertImageAtCursor, "dev.kmarlo.tidewrack.insertImageAtCursor"},
    {"tearOffNote", Notifications::tearOffNote, "dev.kmarlo.tidewrack.tearOffNote"},
    {"tearOffCurrentNote", Notifications::tearOffCurrentNote, "dev.kmarlo.tidewrack.tearOffCurrentNote"},
    {"restoreStickyNote", Notifications::restoreStickyNote, "dev.kmarlo.tidewrack.restoreStickyNote"},
    {"rawModeToggled", Notifications::rawModeToggled, "dev.kmarlo.tidewrack.rawModeToggled"},
    {"pulsePullTab", Notifications::pulsePullTab, "dev.kmarlo.tidewrack.pulsePullTab"},
    {"closeActiveTab", Notifications::closeActiveTab, "dev.kmarlo.tidewrack.closeActiveTab"},
    {"focusHomePage", Notifications::focusHomePage, "dev.kmarlo.tidewrack.focusHomePage"},
    {"showNavigator", Notifications::showNavigator, "dev.kmarlo.tidewrack.showNavigator"},
    {"navigatorHotkeyChanged", Notifications::navigatorHotkeyChanged, "dev.kmarlo.tidewrack.navigatorHotkeyChanged"},
    {"navigatorWindowModeChanged", Notifications::navigatorWindowModeChanged, "dev.kmarlo.tidewrack.navigatorWindowModeChanged"},
    {"rendererDidRender", Notifications::rendererDidRender, "dev.kmarlo.tidewrack.rendererDidRender"},
    {"navigatorWillDispose", Notifications::navigatorWillDispose, "dev.kmarlo.tidewrack.navigatorWillDispose"},
};

// The closing dot is part of the prefix, so cutting off this many characters leaves just the short
// name.
const QString prefix = QStringLiteral("dev.kmarlo.tidewrack.");

TEST(Notifications, AllFortyThreeValuesAreExactAndDistinct)
{
    // Catches a row added or dropped without the counts being updated, and stops the test before
    // the loop.
    ASSERT_EQ(std::size(rows), 43u);
    QSet<QString> seen;
    for (const NameRow& row : rows) {
        // The literal is typed out in full instead of being built from the prefix, so a change to
        // either part of a value is noticed. The identifier is streamed because every row fails on
        // this same line.
        EXPECT_EQ(QString(row.value), QString::fromLatin1(row.expected)) << row.constant;
        EXPECT_TRUE(QString(row.value).startsWith(prefix)) << row.constant;
        seen.insert(QString(row.value));
    }
    // A set keeps equal strings once, so two constants sharing a value would leave 42 entries or
    // fewer.
    EXPECT_EQ(seen.size(), 43);
}

TEST(Notifications, ShortNameEqualsTheConstantExceptForFiveShadeControls)
{
    // Gathers the mismatches instead of checking row by row, so that the whole set of exceptions
    // can be compared at once.
    QSet<QString> differing;
    for (const NameRow& row : rows) {
        // For newNote the rest after the prefix is "newNote", which matches. For
        // shadeWindowShouldClose it is "shouldClose", so that identifier goes into the set.
        if (QString(row.value).mid(prefix.size()) != QLatin1String(row.constant))
            differing.insert(QLatin1String(row.constant));
    }
    const QSet<QString> expected{QStringLiteral("shadeWindowShouldClose"), QStringLiteral("shadeResizeDragging"),
                                 QStringLiteral("shadeResizeEnded"), QStringLiteral("shadeWindowShouldToggle"),
                                 QStringLiteral("shadeEdgeResizeEnded")};
    // Equality works both ways: a sixth mismatch fails, and so does one of these five starting to
    // match its identifier.
    EXPECT_EQ(differing, expected);
}

} // namespace
