/*
 * Drives the sticky notes of a shade controller through notifications, the menu, the coordinator
 * and the note windows, and checks the open windows against the list kept in the preferences.
 * Opening, moving, collapsing, regrouping and closing a note must show up in that list, and make()
 * reads it back. A restart is therefore played by calling make() again on the same preferences and
 * vault, while tests of damaged data write the list before the first make(). Tabs and notes share
 * the note store, so several tests also follow a file from its tab to a window or back.
 */
#include "MirelNotes/ShadeController/StickyNotes.h"

#include "ShadeFixture.h"
#include "App/Shell/ShellTestDoubles.h"

#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Shell/AppDelegate.h"
#include "MirelNotes/Shell/AppMenus.h"
#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Windows/StickyNoteContentView.h"
#include "MirelNotes/Windows/StickyNoteWindow.h"
#include "MirelNotes/Windows/StickyNoteWindowController.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/StickyNoteState.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

using ShadeFixtures::post;

class StickyNotesTest : public ShadeFixture {
protected:
    // The controller goes while the vault, preferences and services of the fixture still exist,
    // since it works on them.
    void TearDown() override { controller.reset(); }

    // Creates the file in the vault or overwrites it. The check on open is an EXPECT because a
    // fatal assertion needs a function returning void. The bytes are on disk at return, as the
    // QFile closes when it goes out of scope.
    QUrl noteFile(const QString& name, const QByteArray& bytes = "text\n") const
    {
        QFile file(vault.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(vault.filePath(name));
    }

    StickyNotes& sticky() const { return controller->stickyNotes(); }
    QList<StickyNoteWindowController*> notes() const { return sticky().stickyNotes(); }
    // Read afresh from the preferences at each call, so a test sees what was saved and not what
    // the controller holds. A missing value or one that is no list gives an empty list.
    QVariantList stored() const { return prefs->defaults().object(StickyNotes::settingsKey).toList(); }
    // An index past the end gives an empty map, so a missing entry fails a comparison instead of
    // crashing the test.
    QVariantMap storedAt(qsizetype i) const { return stored().value(i).toMap(); }

    // What a note saved by an earlier run looks like.
    static QVariantMap entry(const QString& path, const QString& frame, qint64 group)
    {
        // Holds just the three keys an entry cannot do without. The float and collapse flags and
        // the expanded height are left to their defaults.
        return {{QStringLiteral("fileURL"), path}, {QStringLiteral("frame"), frame}, {QStringLiteral("groupIndex"), group}};
    }
};

TEST_F(StickyNotesTest, HotKeyTearOffsCascadeFromUnderTheShadeAndSaveEachTime)
{
    make();
    const QRectF shade = controller->logicalFrame();
    for (int i = 0; i < 3; ++i) {
        // No release point is given, which is what selects the cascade. The stored list must have
        // grown by the time post() returns.
        post(Notifications::tearOffNote, {{NotificationUserInfo::groupIndex, 1}});
        ASSERT_EQ(stored().size(), i + 1);
    }
    ASSERT_EQ(notes().size(), 3);
    // Under the shade's left side, kept 20 px inside the screen's available area.
    const QPointF first(std::min(shade.left() + 40, 1440.0 - 340 - 20), std::min(shade.bottom() + 8, 900.0 - 20 - 300));
    // The limits above come to 1440 - 340 - 20 = 1080 and 900 - 20 - 300 = 580. Each later note is
    // 24 px further right and down, so the third lies at first + (48, 48).
    for (int i = 0; i < 3; ++i) {
        StickyNoteWindowController& note = *notes()[i];
        EXPECT_EQ(note.frame(), QRectF(first + QPointF(24, 24) * i, QSizeF(340, 300))) << i;
        EXPECT_EQ(note.groupIndex(), 1);
        EXPECT_TRUE(QFileInfo(note.fileURL().toLocalFile()).isFile());
        EXPECT_TRUE(note.window()->isVisible());
    }
    EXPECT_EQ(storedAt(2).value(QStringLiteral("frame")).toString(),
              StickyNoteGeometry::frameText(notes()[2]->frame()));
    EXPECT_EQ(storedAt(0).value(QStringLiteral("groupIndex")), QVariant(qint64(1)));

    // A moved note leads the cascade.
    notes()[1]->window()->move(500, 300);
    post(Notifications::tearOffNote, {{NotificationUserInfo::groupIndex, 0}});
    // The second note was moved, not the newest one, and still sets the origin: (500, 300) + (24,
    // 24) = (524, 324).
    EXPECT_EQ(notes().last()->frame().topLeft(), QPointF(524, 324));
}

TEST_F(StickyNotesTest, AnAwningReleaseCentresTheNewNoteAndMistypedInfoDoesNothing)
{
    make();
    // A group index given as text is refused, not converted, and a missing one does not fall back
    // to some group.
    post(Notifications::tearOffNote, {{NotificationUserInfo::groupIndex, QStringLiteral("1")}});
    post(Notifications::tearOffNote, {});
    EXPECT_TRUE(notes().isEmpty());
    post(Notifications::tearOffNote,
         {{NotificationUserInfo::groupIndex, 2}, {NotificationUserInfo::releasePoint, QPointF(700, 500)}});
    ASSERT_EQ(notes().size(), 1);
    // The 340 x 300 note is centred on the release point: 700 - 170 = 530 and 500 - 150 = 350.
    EXPECT_EQ(notes()[0]->frame(), QRectF(530, 350, 340, 300));
    EXPECT_EQ(notes()[0]->groupIndex(), 2);
    // A note placed by a release point does not become the start of a cascade.
    EXPECT_FALSE(sticky().lastStickyOrigin());
}

TEST_F(StickyNotesTest, TheMenuItemTearsOffTheSelectedNoteAndClosesItsTab)
{
    make();
    const QUrl url = noteFile(QStringLiteral("Current.md"));
    NoteStore& store = services->noteStore();
    store.tabs().openTab(url);
    ASSERT_EQ(store.selectedURL(), url);

    // Nothing here hands the delegate the controller, so the menu item has to reach the sticky
    // notes by itself.
    AppDelegate delegate{MirelTest::settings()};
    const auto mainMenus = AppMenus::buildMainMenus(delegate);
    findAction(*mainMenus[1], QStringLiteral("Tear Off as Sticky Note"))->trigger();
    ASSERT_EQ(notes().size(), 1);
    EXPECT_EQ(notes()[0]->fileURL(), url);
    EXPECT_EQ(notes()[0]->groupIndex(), store.activeGroup());
    EXPECT_FALSE(store.openTabs().contains(url));
    // The note existed before, so its heading is not offered for overtyping.
    EXPECT_FALSE(notes()[0]->contentView().shouldSelectHeading());
    EXPECT_FALSE(controller->isOpen()) << "the shade stays as it was";
}

// What cannot become a sticky note stays in its tab, and the user is told why.
TEST_F(StickyNotesTest, OnlyAnExistingNoteFileIsTornOff)
{
    make();
    NoteStore& store = services->noteStore();
    QTemporaryDir outside;
    // The link is made before its target; a symbolic link may dangle, and opening the target for
    // writing below creates it.
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("Away.md")), vault.filePath(QStringLiteral("Away.md"))));
    QFile away(outside.filePath(QStringLiteral("Away.md")));
    ASSERT_TRUE(away.open(QIODevice::WriteOnly));
    struct Case {
        const char* label;
        QUrl url;
        // Runs once the tab is open and selected, so a case can change the disk under a note that
        // was fine when opened.
        std::function<void()> before;
        const char* told;
    };
    // Must exist at first, since the case is about a selected note that vanishes; its `before`
    // step removes it.
    const QUrl gone = noteFile(QStringLiteral("Gone.md"));
    const std::vector<Case> cases{
        {"a plug-in page", QUrl(QStringLiteral("mirelplugin://builtin.recent?name=Recent%20Notes")), {},
         "Only a note file can be torn off as a sticky note"},
        {"a note gone from disk", gone, [&gone] { QFile::remove(gone.toLocalFile()); },
         "Only a note file can be torn off as a sticky note"},
        {"a link out of the vault", QUrl::fromLocalFile(vault.filePath(QStringLiteral("Away.md"))), {},
         "Away.md cannot be torn off as a sticky note: it leads outside the vault and the file trees"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        store.tabs().openTab(c.url);
        ASSERT_EQ(store.selectedURL(), c.url);
        if (c.before)
            c.before();
        // Clears the toast of the previous case. The first two cases expect the same text, so a
        // leftover message would let the second pass without a new one.
        appState.toast(QString(), 0);
        post(Notifications::tearOffCurrentNote);
        EXPECT_TRUE(notes().isEmpty());
        EXPECT_TRUE(store.openTabs().contains(c.url));
        EXPECT_EQ(appState.toastMessage(), QString::fromUtf8(c.told));
        EXPECT_TRUE(appState.showToast());
        EXPECT_EQ(appState.toastKind(), ToastKind::warning);
    }
}

// A link in the vault is the note it leads to: torn off, it is a sticky note
// on the same document as the note's own name, and it comes back at the next
// launch.
TEST_F(StickyNotesTest, ALinkInTheVaultIsTornOffAsTheNoteItLeadsTo)
{
    make();
    const QUrl target = noteFile(QStringLiteral("Target.md"), "# Target\n");
    const QUrl link = QUrl::fromLocalFile(vault.filePath(QStringLiteral("Alias.md")));
    // A relative target is resolved from the link's own directory, here the vault.
    ASSERT_TRUE(QFile::link(QStringLiteral("Target.md"), link.toLocalFile()));
    NoteStore& store = services->noteStore();
    store.tabs().openTab(link);
    post(Notifications::tearOffCurrentNote);
    ASSERT_EQ(notes().size(), 1);
    // The note keeps the link's name as its URL while its text comes from the target, so the name
    // and the document have to be told apart.
    EXPECT_EQ(notes()[0]->fileURL(), link);
    EXPECT_FALSE(store.openTabs().contains(link));
    EXPECT_EQ(notes()[0]->fileContent().text(), QStringLiteral("# Target\n"));

    store.tabs().openTab(target);
    EXPECT_TRUE(notes()[0]->fileContent().sharedDocument()->isManaged()) << "the note's own name opens the same document";

    // Stands for the next launch: the note comes back from the stored list, again under the link's
    // name.
    make();
    ASSERT_EQ(notes().size(), 1);
    EXPECT_EQ(notes()[0]->fileURL(), link);
}

TEST_F(StickyNotesTest, TheNavigatorOpensANoteThroughTheCoordinator)
{
    make();
    // Goes through the ShadeControl interface and not the concrete controller; the coordinator it
    // returns must be the very object the other tests use.
    StickyNoteCoordinator* coordinator = static_cast<ShadeControl&>(*controller).stickyNoteCoordinator();
    ASSERT_EQ(coordinator, &sticky());
    const QUrl url = noteFile(QStringLiteral("Nav.md"));
    coordinator->openURLAsFloatingNote(url, 4);
    ASSERT_EQ(notes().size(), 1);
    EXPECT_EQ(notes()[0]->groupIndex(), 4);
    // The stored value is a plain local path, although its key speaks of a URL.
    EXPECT_EQ(storedAt(0).value(QStringLiteral("fileURL")).toString(), url.toLocalFile());
}

TEST_F(StickyNotesTest, RestoreReopensTheTabInItsGroupAndKeepsASecondWindowOnTheFile)
{
    make(std::chrono::milliseconds(1));
    const QUrl url = noteFile(QStringLiteral("Twice.md"));
    sticky().openURLAsFloatingNote(url, 3);
    // A second call for the same file opens a second window instead of bringing the first forward.
    sticky().openURLAsFloatingNote(url, 3);
    StickyNoteWindowController* first = notes()[0];
    StickyNoteWindowController* second = notes()[1];

    // Restoring turns the note back into a tab: its group becomes active, the tab is selected, the
    // shade opens and this one window leaves the list. `first` must not be used after this.
    first->restore();
    NoteStore& store = services->noteStore();
    EXPECT_EQ(store.activeGroup(), 3);
    EXPECT_EQ(prefs->activeTabGroup(), 3);
    EXPECT_EQ(store.selectedURL(), url);
    EXPECT_TRUE(appState.isShadeOpen());
    // Only the restored window goes; the other one on the same file stays open and stored.
    ASSERT_EQ(notes(), (QList<StickyNoteWindowController*>{second}));
    ASSERT_EQ(stored().size(), 1);

    // An out-of-range group changes nothing.
    store.tabs().switchToGroup(0);
    // The URL is valid and group 0 was made active just before, so only the group 25 can be the
    // reason that nothing changes.
    post(Notifications::restoreStickyNote, {{NotificationUserInfo::fileURL, url}, {NotificationUserInfo::groupIndex, 25}});
    EXPECT_EQ(store.activeGroup(), 0);

    // Closing, unlike restoring, also drops the last stored entry without opening anything in
    // exchange.
    second->close();
    EXPECT_TRUE(notes().isEmpty());
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(StickyNotesTest, ClosingHandsTheFocusToTheNewestNoteThenPulsesThePullTab)
{
    make();
    QObject context;
    int pulses = 0;
    // Counts the pulses. The observer is bound to `context`, a local of this test.
    NotificationCenter::defaultCenter().addObserver(Notifications::pulsePullTab, &context,
                                                    [&pulses](const QVariantMap&, QObject*) { ++pulses; });
    sticky().openURLAsFloatingNote(noteFile(QStringLiteral("a.md")), 0);
    sticky().openURLAsFloatingNote(noteFile(QStringLiteral("b.md")), 0);
    sticky().openURLAsFloatingNote(noteFile(QStringLiteral("c.md")), 0);
    // Guarded pointers, because a closed note may delete its window at any later turn of the event
    // loop.
    QPointer<StickyNoteWindow> a = notes()[0]->window();
    QPointer<StickyNoteWindow> b = notes()[1]->window();
    // Closing takes the note out of the list at once, so the same index names b here and c in the
    // next line.
    notes()[1]->close();
    notes()[1]->close(); // c: the newest left after b went
    // With b and c gone, a is the only note left to take the focus. Activation comes through the
    // event loop, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&a] { return a && QApplication::activeWindow() == a; }, 3000));
    EXPECT_TRUE(b.isNull() || !b->isVisible());
    notes()[0]->close();
    // Exactly one pulse: closing b and c, while other notes remained, must not have caused any.
    EXPECT_TRUE(QTest::qWaitFor([&pulses] { return pulses == 1; }, 3000));
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(StickyNotesTest, TheOpenNotesComeBackWithFrameAndState)
{
    make();
    const QUrl a = noteFile(QStringLiteral("a.md"));
    const QUrl b = noteFile(QStringLiteral("b.md"));
    sticky().openURLAsFloatingNote(a, 1);
    sticky().openURLAsFloatingNote(b, 2);
    notes()[0]->window()->setGeometry(100, 200, 300, 250);
    // New notes float, so one toggle makes this one stay unfloated after the restart.
    notes()[0]->toggleFloat();
    notes()[1]->window()->setGeometry(400, 300, 360, 420);
    notes()[1]->toggleCollapse(false);
    // A collapsed note keeps its corner and width and is 14 px high. The height of 420 is stored
    // apart, as the frame no longer holds it.
    EXPECT_EQ(storedAt(1).value(QStringLiteral("frame")).toString(), QStringLiteral("{{400, 300}, {360, 14}}"));
    EXPECT_EQ(storedAt(1).value(QStringLiteral("expandedHeight")), QVariant(420.0));
    // The first controller is gone before the second is made, so everything below can come only
    // from the preferences.
    controller.reset();

    make();
    ASSERT_EQ(notes().size(), 2);
    StickyNoteWindowController& first = *notes()[0];
    EXPECT_EQ(first.fileURL(), a);
    EXPECT_EQ(first.frame(), QRectF(100, 200, 300, 250));
    EXPECT_FALSE(first.stickyState().isFloating());
    EXPECT_FALSE(first.stickyState().isCollapsed());
    EXPECT_EQ(first.groupIndex(), 1);
    StickyNoteWindowController& second = *notes()[1];
    EXPECT_EQ(second.frame(), QRectF(400, 300, 360, 14));
    EXPECT_TRUE(second.stickyState().isCollapsed());
    EXPECT_TRUE(second.stickyState().isFloating());
    // A note restored collapsed has no editor yet, so callers have to expect null here.
    EXPECT_EQ(second.contentView().editor(), nullptr);
    second.toggleCollapse(false);
    // The height returns from the stored 420, not from the 14 px of the restored frame.
    EXPECT_EQ(second.frame(), QRectF(400, 300, 360, 420));
    EXPECT_TRUE(QTest::qWaitFor([&second] { return QApplication::activeWindow() == second.window(); }, 3000))
        << "the last restored note is key";
}

TEST_F(StickyNotesTest, BadStoredEntriesAreSkippedAndDroppedAtTheNextSave)
{
    const QString good = vault.filePath(QStringLiteral("good.md"));
    noteFile(QStringLiteral("good.md"));
    QTemporaryDir outside;
    QFile outsideNote(outside.filePath(QStringLiteral("target.md")));
    // Opening creates the target, so the link leads to a real file and its entry can fail only for
    // leading out of the vault.
    ASSERT_TRUE(outsideNote.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(outsideNote.fileName(), vault.filePath(QStringLiteral("outward.md"))));
    ASSERT_TRUE(QDir(vault.path()).mkdir(QStringLiteral("folder.md")));
    // Url, frame and group are good here and just the optional values are wrong. Such an entry is
    // kept, with defaults in place of what cannot be used.
    QVariantMap wrongKinds = entry(good, QStringLiteral("{{1, 2}, {300, 200}}"), 0);
    wrongKinds[QStringLiteral("isFloating")] = QStringLiteral("no");
    wrongKinds[QStringLiteral("isCollapsed")] = qint64(1);
    wrongKinds[QStringLiteral("expandedHeight")] = -50.0;
    // The numbers parse but lie far off any screen, and the height is negative. The entry is kept
    // and its frame corrected.
    QVariantMap huge = entry(good, QStringLiteral("{{-5000000, 1e9}, {1e12, -3}}"), 0);
    // Of the twelve entries three survive: the first, wrongKinds and huge. The others lack a URL
    // or frame, hold a value of the wrong type, name a deleted file, a folder, a link leading out
    // or a web address, or give a group of 2 to the power of 40, which is out of range.
    const QVariantList list{
        entry(good, QStringLiteral("{{10, 40}, {300, 200}}"), 2),
        QVariantMap{{QStringLiteral("frame"), QStringLiteral("{{0, 0}, {1, 1}}")}, {QStringLiteral("groupIndex"), qint64(0)}},
        QVariantMap{{QStringLiteral("fileURL"), good}, {QStringLiteral("frame"), QStringLiteral("{{1, 2}, {3, 4}}")}, {QStringLiteral("groupIndex"), QStringLiteral("0")}},
        QVariantMap{{QStringLiteral("fileURL"), good}, {QStringLiteral("groupIndex"), qint64(0)}},
        QVariantMap{{QStringLiteral("fileURL"), qint64(7)}, {QStringLiteral("frame"), QStringLiteral("{}")}, {QStringLiteral("groupIndex"), qint64(0)}},
        entry(vault.filePath(QStringLiteral("deleted.md")), QStringLiteral("{{1, 2}, {3, 4}}"), 0),
        entry(vault.filePath(QStringLiteral("folder.md")), QStringLiteral("{{1, 2}, {3, 4}}"), 0),
        entry(vault.filePath(QStringLiteral("outward.md")), QStringLiteral("{{1, 2}, {3, 4}}"), 0),
        entry(QStringLiteral("https://example.com/note.md"), QStringLiteral("{{1, 2}, {3, 4}}"), 0),
        entry(good, QStringLiteral("{{1, 2}, {3, 4}}"), qint64(1) << 40),
        wrongKinds,
        huge,
    };
    // Has to be in place before make(), which restores the notes.
    ASSERT_TRUE(prefs->defaults().set(StickyNotes::settingsKey, list));
    make();
    ASSERT_EQ(notes().size(), 3);
    EXPECT_EQ(notes()[0]->frame(), QRectF(10, 40, 300, 200));
    EXPECT_EQ(notes()[0]->groupIndex(), 2);
    EXPECT_TRUE(notes()[0]->stickyState().isFloating()) << "absent means floating";
    // Without a stored height the default of 300 applies, not the 200 of the frame.
    EXPECT_EQ(notes()[0]->expandedHeight(), 300);
    StickyNoteWindowController& defaults = *notes()[1];
    EXPECT_TRUE(defaults.stickyState().isFloating()) << "a text is no flag";
    EXPECT_FALSE(defaults.stickyState().isCollapsed()) << "a number is no flag";
    // The stored -50 is raised to 1 instead of being replaced by the default of 300.
    EXPECT_EQ(defaults.expandedHeight(), 1) << "sizes are at least 1 px";
    EXPECT_EQ(defaults.frame(), QRectF(1, 2, 300, 200));
    StickyNoteWindowController& moved = *notes()[2];
    EXPECT_EQ(moved.frame().topLeft(), QPointF(60, 85)) << "kept on a screen";
    // The list has already been written again without the nine bad entries.
    EXPECT_EQ(stored().size(), 3);
}

// A stored note whose path became a link leading out of the vault is not
// restored (it could be neither read nor written), and the user reads why
// with the start's other notices once the shade is open.
TEST_F(StickyNotesTest, ANoteNotRestoredOnALinkLeadingOutSaysWhy)
{
    const QString good = vault.filePath(QStringLiteral("good.md"));
    noteFile(QStringLiteral("good.md"));
    QTemporaryDir outside;
    QFile outsideNote(outside.filePath(QStringLiteral("target.md")));
    ASSERT_TRUE(outsideNote.open(QIODevice::WriteOnly));
    outsideNote.write("outside words\n");
    outsideNote.close();
    ASSERT_TRUE(QFile::link(outsideNote.fileName(), vault.filePath(QStringLiteral("outward.md"))));
    // The refused entry comes first, so the good one behind it also shows that a refusal does not
    // end the restore.
    ASSERT_TRUE(prefs->defaults().set(StickyNotes::settingsKey,
                                      QVariantList{entry(vault.filePath(QStringLiteral("outward.md")), QStringLiteral("{{1, 2}, {300, 200}}"), 0),
                                                   entry(good, QStringLiteral("{{10, 40}, {300, 200}}"), 0)}));
    make();
    ASSERT_EQ(notes().size(), 1);
    EXPECT_EQ(notes()[0]->fileURL(), QUrl::fromLocalFile(good));
    // The notice goes to the note store's start-up list rather than to a toast, because the shade
    // is still closed while notes are restored.
    const QStringList notices = services->noteStore().startUpNotices();
    EXPECT_TRUE(notices.contains(
        QStringLiteral("The sticky note outward.md was not restored: it leads outside the vault and the file trees")))
        << notices.join(u'\n').toStdString();
}

TEST_F(StickyNotesTest, ARestoreIsAllOrNothing)
{
    const QString good = vault.filePath(QStringLiteral("good.md"));
    noteFile(QStringLiteral("good.md"));
    // One element that is no map spoils the whole list, even with a good entry before it. A map
    // with bad contents, by contrast, costs only itself.
    const QVariantList mixed{entry(good, QStringLiteral("{{10, 40}, {300, 200}}"), 0), QStringLiteral("not a note")};
    for (const QVariant& value : {QVariant(mixed), QVariant(QStringLiteral("text")), QVariant(QVariantList())}) {
        ASSERT_TRUE(prefs->defaults().set(StickyNotes::settingsKey, value));
        make();
        EXPECT_TRUE(notes().isEmpty());
        // Leaving the value as it was keeps data that could not be read from being replaced by an
        // empty list.
        EXPECT_EQ(prefs->defaults().object(StickyNotes::settingsKey), value) << "nothing is rewritten";
        // Removes the controller before the next value is set, so none is alive to react to it or
        // save over it.
        controller.reset();
    }
}

TEST_F(StickyNotesTest, NotesFollowTheirWorkspacesWhenGroupsAreReordered)
{
    prefs->setTabGroupVisibleCount(3);
    make();
    sticky().openURLAsFloatingNote(noteFile(QStringLiteral("a.md")), 0);
    sticky().openURLAsFloatingNote(noteFile(QStringLiteral("b.md")), 2);
    const auto accentBefore = notes()[1]->contentView().accent();
    QList<qint64> order = prefs->tabGroupOrder();
    // The swap below reaches index 2 and needs at least three groups.
    ASSERT_GE(order.size(), 3);
    std::swap(order[0], order[2]);
    prefs->setTabGroupOrder(order);
    // The notes follow within setTabGroupOrder itself, with no wait: a goes from position 0 to 2
    // and b from 2 to 0.
    EXPECT_EQ(notes()[0]->groupIndex(), 2);
    EXPECT_EQ(notes()[1]->groupIndex(), 0);
    // A workspace keeps its colour wherever it moves.
    EXPECT_EQ(notes()[1]->contentView().accent(), accentBefore);
    // The accent differs from the colour of position 0, where b now stands, so it cannot have been
    // looked up by position.
    EXPECT_NE(accentBefore, groupColor(0));
    EXPECT_EQ(storedAt(0).value(QStringLiteral("groupIndex")), QVariant(qint64(2)));
}

// The second note is replaced by a link leading out of the vault while its
// key waits for its save: that save is reported, the other one made.
TEST_F(StickyNotesTest, QuitFlushesEveryStickySaveAndReportsFailures)
{
    make();
    const QUrl inside = noteFile(QStringLiteral("in.md"), "in");
    const QUrl linked = noteFile(QStringLiteral("linked.md"), "linked");
    QTemporaryDir outsideDir;
    const QString outside = outsideDir.filePath(QStringLiteral("out.md"));
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("out");
    file.close();
    sticky().openURLAsFloatingNote(inside, 0);
    sticky().openURLAsFloatingNote(linked, 0);
    // Types one key into each note, which leaves a save pending in both. The focus and the cursor
    // are set first so that the key lands at the end: "in" becomes "in!".
    for (StickyNoteWindowController* note : notes()) {
        EditorTextView* view = note->contentView().editor()->textView();
        view->setFocus();
        view->moveCursor(QTextCursor::End);
        QTest::keyClicks(view, QStringLiteral("!"));
    }
    // The swap happens after the typing and before the flush, so the save has to look at the path
    // again when it writes.
    ASSERT_TRUE(QFile::remove(linked.toLocalFile()));
    ASSERT_TRUE(QFile::link(outside, linked.toLocalFile()));
    // Writes what is pending at once and returns one text per failed file, starting with its path
    // and a colon. A failure does not keep the other note from being saved.
    const QStringList failures = controller->flushPendingSaves();
    QFile saved(inside.toLocalFile());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("in!"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().startsWith(linked.toLocalFile() + QStringLiteral(": "))) << failures.first().toStdString();
    QFile untouched(outside);
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    // The link's target must not have received the typed key.
    EXPECT_EQ(untouched.readAll(), QByteArray("out"));
    // Done here because outsideDir ends with the test body, before TearDown runs; the controller
    // would otherwise outlive the link's target.
    controller.reset();
}

} // namespace
