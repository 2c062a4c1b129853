/*
 * Checks the actions behind the global hot keys: which chord belongs to which id, where a new
 * sticky note is sent, and how the home page is brought up. Chords are read straight from the
 * preferences, so that test needs no session. The other tests first call openSession, then run an
 * action and look at the posted notifications, the fake shade's calls and the store. Preferences,
 * state and shade are shared by the session and the tab group commands, so a change made through
 * one is seen by the others.
 */
#include "MirelNotes/Shell/HotKeyActions.h"

#include "MirelNotes/Ui/AppServices.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Shell/TabGroupCommands.h"
#include "ShellTestDoubles.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/KeyBinding.h"
#include "Support/TestEnvironment.h"
#include "Support/TreeWalks.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr quint64 shift = KeyBinding::shift;
constexpr quint64 control = KeyBinding::control;
constexpr quint64 option = KeyBinding::option;
constexpr quint64 command = KeyBinding::command;

class HotKeyActionsTest : public ::testing::Test {
protected:
    // The vault session on the test's private home, its store showing `group`.
    NoteStore& openSession(int group)
    {
        // Written before the session is made, so that its store comes up on this group.
        prefs.setActiveTabGroup(group);
        session = std::make_unique<AppServices>(MirelTest::settings(), state, prefs);
        MirelTest::waitForTreeWalks(session->noteStore());
        session->noteStore().tabs().restoreTabs();
        return session->noteStore();
    }

    // The group of every tearOffNote posted while `action` runs; -1 for one without it.
    static QList<int> tearOffGroups(const std::function<void()>& action)
    {
        QList<int> groups;
        // The callback writes to the local list by reference, so the observer is tied to a context
        // object of the same scope.
        QObject context;
        NotificationCenter::defaultCenter().addObserver(Notifications::tearOffNote, &context,
                                                        [&](const QVariantMap& userInfo, QObject*) {
            // A post without a group still adds an entry, so the list's length is also the number
            // of posts.
            groups << NotificationUserInfo::intValue(userInfo, NotificationUserInfo::groupIndex).value_or(-1);
            // A note asked for by key was not dragged anywhere, so no release point may be sent
            // along.
            EXPECT_FALSE(userInfo.contains(NotificationUserInfo::releasePoint));
        });
        action();
        return groups;
    }

    AppPreferences prefs{MirelTest::settings(), QStringLiteral("HotKeyActionsTests")};
    AppState state;
    FakeShade shade{state};
    // Empty until openSession runs. The commands below fetch it through a callback only when they
    // need it, so a test must open the session before using them.
    std::unique_ptr<AppServices> session;
    TabGroupCommands commands{state, prefs, [this]() -> AppServices& { return *session; }, [this] { return &shade; }};
};

TEST_F(HotKeyActionsTest, ChordsComeFromTheSettingsExceptTheFixedHomeChord)
{
    using HotKeyActions::chordFor;
    // Each row is the hot key's id, its key code and its modifiers, as fresh preferences give
    // them.
    const std::vector<std::tuple<int, qint64, quint64>> defaults{
        {1, 125, control | option | command}, {2, 16, option | command}, {3, 16, shift | command}, {4, 31, option | command}};
    for (const auto& [id, keyCode, modifiers] : defaults) {
        EXPECT_EQ(chordFor(id, prefs).keyCode, keyCode) << id;
        EXPECT_EQ(chordFor(id, prefs).modifiers, modifiers) << id;
    }

    prefs.setToggleShadeKeyCode(49);
    prefs.setToggleShadeModifiers(shift);
    // Zero is a key code like any other and must come back as 0, not be taken for "not set".
    prefs.setStickyNoteKeyCode(0);
    prefs.setStickyNoteModifiers(control);
    prefs.setNavigatorKeyCode(-5);
    prefs.setNavigatorModifiers(command);
    EXPECT_EQ(chordFor(1, prefs).keyCode, 49);
    EXPECT_EQ(chordFor(1, prefs).modifiers, shift);
    EXPECT_EQ(chordFor(2, prefs).keyCode, 0);
    EXPECT_EQ(chordFor(2, prefs).modifiers, control);
    EXPECT_EQ(chordFor(3, prefs).keyCode, 16) << "the home chord is no setting";
    EXPECT_EQ(chordFor(4, prefs).keyCode, -5) << "passed on for the hot keys to refuse and log";
    // Ids run from 1 to 4; the neighbours on both sides, 0 and 5, give key code -1 for "no chord".
    EXPECT_EQ(chordFor(0, prefs).keyCode, -1);
    EXPECT_EQ(chordFor(5, prefs).keyCode, -1);
}

TEST_F(HotKeyActionsTest, NewStickyNoteGoesToTheStoresActiveGroup)
{
    NoteStore& notes = openSession(2);
    EXPECT_EQ(tearOffGroups([&] { HotKeyActions::postNewStickyNote(notes); }), (QList<int>{2}));
    // Moves the store from group 2 to 0, so the second post shows that the group is read at each
    // press and not remembered.
    notes.tabs().switchToGroup(0);
    ASSERT_EQ(notes.activeGroup(), 0);
    EXPECT_EQ(tearOffGroups([&] { HotKeyActions::postNewStickyNote(notes); }), (QList<int>{0}));
    EXPECT_TRUE(shade.calls.isEmpty());
}

TEST_F(HotKeyActionsTest, HomeOpensTheShadeOnGroupZerosHomePage)
{
    NoteStore& notes = openSession(2);
    const std::optional<QUrl> home = prefs.homePage(0);
    ASSERT_TRUE(home.has_value());

    HotKeyActions::showHomePage(shade, notes, prefs, commands);
    // Starting on group 2, the action has to slide the shade open and switch the group, and the
    // switch refreshes the pull tab.
    EXPECT_EQ(shade.calls, (QStringList{"expand animated", "refresh pull tab"}));
    EXPECT_EQ(notes.activeGroup(), 0);
    EXPECT_EQ(prefs.activeTabGroup(), 0);
    EXPECT_EQ(notes.selectedURL(), home);

    // Already open on group 0: only the home page is selected again.
    const QUrl other = QUrl::fromLocalFile(notes.vaultURL().toLocalFile() + QStringLiteral("/other.md"));
    // Puts another tab in front in group 0, since otherwise the home page would still be selected
    // and the second call would prove nothing.
    notes.tabs().openTab(other);
    ASSERT_EQ(notes.selectedURL(), std::optional<QUrl>(other));
    shade.calls.clear();
    HotKeyActions::showHomePage(shade, notes, prefs, commands);
    EXPECT_TRUE(shade.calls.isEmpty());
    EXPECT_EQ(notes.selectedURL(), home);
}

} // namespace
