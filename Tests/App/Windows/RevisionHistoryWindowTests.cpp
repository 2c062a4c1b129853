// The revision-history window driven offscreen as a user drives it, over the
// note store's real revision store.
#include "RevisionHistoryWindowFixture.h"

#include "MirelNotes/Platform/UpdaterService.h"
#include "MirelNotes/Shade/ShadeToolbar.h"
#include "MirelNotes/Shade/ToolbarButton.h"
#include "MirelNotes/Ui/MessageBoxTitleRoom.h"
#include "MirelNotes/Ui/RevisionHistoryOpener.h"
#include "MirelNotes/Ui/RevisionWindowControl.h"
#include "Support/SaveDelay.h"
#include "Support/TestEnvironment.h"

#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

namespace {

using RevisionHistoryWindow = RevisionWindowFixture;

// Reads the text in the editor widget itself. Tests compare it apart from the store's
// editingContent, since a restore has to bring both to the same text.
QString revisionEditorText(const MarkdownEditorView& editor)
{
    return editor.textView()->text();
}

TEST_F(RevisionHistoryWindow, TheToolbarButtonOpensTheNewestSnapshotOnceTheWindowIsRegistered)
{
    seed({QStringLiteral("one\n"), QStringLiteral("two\n"), QStringLiteral("three\n")});
    // The fixture has already made a controller. Dropping it leaves no registered opener, so the
    // button can be seen disabled first and enabled once the new controller exists.
    controller.reset();
    prefs->setRevisionHistoryEnabled(true); // the button shows with the history on
    QWidget strip;
    auto* row = new QHBoxLayout(&strip);
    UpdaterService updater;
    ShadeToolbar toolbar(*appState, *prefs, *store, updater, [] {}, *row, strip);
    strip.show();
    ToolbarButton* history = toolbar.actionButtons().first();
    // The button is taken by position, so its icon is checked first; a reordered toolbar then
    // fails here and not in a misleading way further down.
    ASSERT_EQ(history->iconName(), QStringLiteral("clock.arrow.circlepath"));
    EXPECT_FALSE(history->isEnabled());

    controller.emplace(TextViewServices{*prefs, imageLoader});
    // One controller is registered under two interfaces, one for opening the window and one for
    // controlling it. Both pointers must lead to the object now held in the optional.
    EXPECT_EQ(RevisionHistoryOpener::registered(), &*controller);
    EXPECT_EQ(RevisionWindowControl::registered(), &*controller);
    prefs->setLineNumbersInEdit(true); // any change refreshes the toolbar
    ASSERT_TRUE(history->isEnabled());
    QTest::mouseClick(history, Qt::LeftButton);

    ASSERT_TRUE(controller->isWindowVisible());
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Revision History"));
    EXPECT_EQ(window().size(), QSize(660, 540));
    const Qt::WindowFlags flags = window().windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    RevisionHistoryView& view = *controller->view();
    EXPECT_EQ(shownPreview(view), QStringLiteral("three\n"));
    EXPECT_EQ(view.content()->currentWidget(), view.preview());
    EXPECT_TRUE(view.previewButton()->isChecked());
    EXPECT_EQ(view.triggerLabel()->text(), QStringLiteral("(save)"));
    EXPECT_FALSE(view.dateLabel()->text().isEmpty());
    EXPECT_TRUE(view.versionLabel()->text().startsWith(QStringLiteral("3 versions · oldest: ")));
    EXPECT_TRUE(view.olderButton()->isEnabled());
    EXPECT_FALSE(view.newerButton()->isEnabled());
    EXPECT_TRUE(view.restoreButton()->isEnabled());
    EXPECT_TRUE(view.timeline()->isVisible());
    EXPECT_EQ(view.timeline()->count(), 3);
    window().close();
    EXPECT_FALSE(controller->isWindowVisible());
    EXPECT_NE(controller->window(), nullptr) << "closing only hides it";
}

TEST_F(RevisionHistoryWindow, ChevronsAndTheTimelineStepThroughTheSnapshots)
{
    seed({QStringLiteral("one\n"), QStringLiteral("two\n"), QStringLiteral("three\n")});
    RevisionHistoryView& view = showWindow();
    // Connected after the window is shown, so the first load is not counted: three chevron clicks,
    // from index 2 to 1, 0 and back to 1, give exactly three signals.
    QSignalSpy shown(&view, &RevisionHistoryView::contentShown);

    QTest::mouseClick(view.olderButton(), Qt::LeftButton);
    EXPECT_EQ(shownPreview(view), QStringLiteral("two\n"));
    QTest::mouseClick(view.olderButton(), Qt::LeftButton);
    EXPECT_EQ(shownPreview(view), QStringLiteral("one\n"));
    EXPECT_FALSE(view.olderButton()->isEnabled());
    QTest::mouseClick(view.newerButton(), Qt::LeftButton);
    EXPECT_EQ(view.model().currentIndex(), 1);
    EXPECT_EQ(view.timeline()->current(), 1);
    EXPECT_EQ(shown.count(), 3);

    RevisionTimeline& timeline = *view.timeline();
    const double width = timeline.trackWidth();
    // The drag to x = 10 further down relies on this width. With three dots, the first one owns
    // the first quarter of the track, which is at least 25 pixels here, so 10 stays on index 0.
    ASSERT_GT(width, 100);
    // 0.3 × 2 = 0.6 rounds to 1, the index already selected, so the press must not load anything.
    pointerOnTimeline(timeline, RevisionTimeline::endInset + width * 0.3, QEvent::MouseButtonPress);
    EXPECT_EQ(view.model().currentIndex(), 1) << "0.3 of the way rounds to the middle dot";
    EXPECT_EQ(shown.count(), 3) << "the same index reloads nothing";
    // A drag may leave the widget: an x left of the track is held at the first dot, and one past
    // the right end, as below, at the last. This move does change the index and brings the signal
    // count to four.
    pointerOnTimeline(timeline, -200, QEvent::MouseMove);
    EXPECT_EQ(view.model().currentIndex(), 0);
    EXPECT_EQ(shownPreview(view), QStringLiteral("one\n"));
    pointerOnTimeline(timeline, 10, QEvent::MouseMove);
    EXPECT_EQ(shown.count(), 4) << "a drag within one index does not reload";
    pointerOnTimeline(timeline, timeline.width() + 300, QEvent::MouseMove);
    EXPECT_EQ(view.model().currentIndex(), 2);
    EXPECT_EQ(shownPreview(view), QStringLiteral("three\n"));
    EXPECT_FALSE(view.newerButton()->isEnabled());
}

TEST_F(RevisionHistoryWindow, PreviewAndDiffRecomputeEachTime)
{
    seed({QStringLiteral("one\nkept\n"), QStringLiteral("two\nkept\n")});
    RevisionHistoryView& view = showWindow();
    QTest::mouseClick(view.diffButton(), Qt::LeftButton);
    EXPECT_EQ(view.content()->currentWidget(), view.diffList()->parentWidget());
    // Both texts share "kept" and end in a newline, so the diff has the removed "one", the added
    // "two", the common "kept" and a last empty line after the newline. shownDiff gives the texts
    // of the rows, not their kinds.
    EXPECT_EQ(shownDiff(view), (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("kept"),
                                            QString()}));

    // The older snapshot's file goes away: the next diff counts it as empty.
    const Snapshot older = revisions().snapshots(notePath(), vault.root()).first();
    const QString folder = QFileInfo(RevisionStore::defaultFolder(false)).absoluteFilePath();
    QStringList removed;
    // The file is looked for in every note's folder, so the test need not know how the store names
    // them. The fixture empties the store beforehand, so exactly one removal must succeed; with
    // none, the checks below would run against an intact history.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = file.absoluteFilePath() + QStringLiteral("/snapshots/") + older.filename;
        if (QFile::remove(path))
            removed << path;
    }
    ASSERT_EQ(removed.size(), 1) << folder.toStdString();
    // Leaving the diff and coming back is what makes it be computed again. With the older text now
    // counted as empty, "one" is gone from the rows and the newer snapshot's lines remain.
    QTest::mouseClick(view.previewButton(), Qt::LeftButton);
    EXPECT_EQ(shownPreview(view), QStringLiteral("two\nkept\n"));
    QTest::mouseClick(view.diffButton(), Qt::LeftButton);
    EXPECT_EQ(shownDiff(view), (QStringList{QStringLiteral("two"), QStringLiteral("kept"), QString()}));
    // Selected while the diff is showing, the first snapshot has neither a predecessor nor a
    // readable text, so an empty text is compared with an empty text and one empty row is left.
    QTest::mouseClick(view.olderButton(), Qt::LeftButton);
    EXPECT_EQ(shownDiff(view), QStringList{QString()}) << "an unreadable first snapshot counts as empty";
    QTest::mouseClick(view.previewButton(), Qt::LeftButton);
    EXPECT_EQ(shownPreview(view), QStringLiteral("two\nkept\n")) << "an unreadable snapshot keeps the preview";
}

TEST_F(RevisionHistoryWindow, ASecondShowStartsAgainAtTheNewestPreview)
{
    seed({QStringLiteral("one\n"), QStringLiteral("two\n")});
    RevisionHistoryView& first = showWindow();
    QTest::mouseClick(first.olderButton(), Qt::LeftButton);
    QTest::mouseClick(first.diffButton(), Qt::LeftButton);
    // Added while the window is still open with the older snapshot and the diff selected. The next
    // show has to reset all three: list, index and mode.
    seed({QStringLiteral("three\n")});

    RevisionHistoryView& second = showWindow();
    EXPECT_EQ(second.model().currentIndex(), 2);
    EXPECT_TRUE(second.previewButton()->isChecked());
    EXPECT_EQ(second.content()->currentWidget(), second.preview());
    EXPECT_EQ(shownPreview(second), QStringLiteral("three\n"));
    // The second show replaces the view instead of adding one beside it. References from an
    // earlier showWindow, such as first, must not be used after it.
    EXPECT_EQ(window().findChildren<RevisionHistoryView*>().size(), 1);
}

TEST_F(RevisionHistoryWindow, WithoutSnapshotsTheEmptyStateShowsAndNothingCanBeDone)
{
    RevisionHistoryView& view = showWindow();
    EXPECT_EQ(view.content()->currentWidget(), view.emptyState());
    QStringList texts;
    // The labels are collected at any depth, so the check holds however the empty state is laid
    // out.
    for (const QLabel* label : view.emptyState()->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("No revision history")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Snapshots are saved automatically as you edit.")));
    EXPECT_EQ(view.versionLabel()->text(), QStringLiteral("0 versions"));
    EXPECT_FALSE(view.restoreButton()->isEnabled());
    EXPECT_FALSE(view.olderButton()->isEnabled());
    EXPECT_FALSE(view.newerButton()->isEnabled());
    // isHidden asks whether the timeline itself was hidden, whereas a false isVisible could also
    // come from a hidden parent.
    EXPECT_TRUE(view.timeline()->isHidden());
}

TEST_F(RevisionHistoryWindow, EscapeInTheEditorClosesTheWindow)
{
    seed({QStringLiteral("one\n")});
    showWindow();
    // The key goes to the main editor's text view, not to the revision window, so the window has
    // to close although it does not have the keys. The editor's text must come through unchanged.
    QTest::keyClick(editor->textView(), Qt::Key_Escape);
    EXPECT_FALSE(controller->isWindowVisible());
    EXPECT_EQ(revisionEditorText(*editor), QStringLiteral("current\n"));
}

// Ctrl+W and Escape close the window whatever inside it has the keys: the
// window, the preview, the diff list, a chevron, the timeline.
TEST_F(RevisionHistoryWindow, CtrlWAndEscapeCloseTheWindowFromAnyPartOfIt)
{
    seed({QStringLiteral("one\n"), QStringLiteral("two\n")});
    for (const QKeyCombination chord : {QKeyCombination(Qt::ControlModifier, Qt::Key_W), QKeyCombination(Qt::Key_Escape)}) {
        SCOPED_TRACE(QKeySequence(chord).toString().toStdString());
        for (int part = 0; part < 5; ++part) {
            RevisionHistoryView& view = showWindow(); // a new view each time
            // Shortcuts bound to a window are matched while that window is active, so the chord is
            // sent after the activation has really taken place. Sent earlier, it could be lost and
            // the test would fail by chance.
            window().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
            // Built anew in every round, because the previous round's view has been replaced and
            // pointers to its parts would no longer be valid.
            QWidget* const parts[] = {&window(), view.preview(), view.diffList(), view.olderButton(), view.timeline()};
            QWidget* keys = parts[part];
            QTest::keyClick(keys, chord.key(), chord.keyboardModifiers());
            EXPECT_FALSE(controller->isWindowVisible()) << keys->metaObject()->className();
        }
    }
    EXPECT_EQ(revisionEditorText(*editor), QStringLiteral("current\n"));
}

TEST_F(RevisionHistoryWindow, RestoreAfterConfirmingPutsTheSnapshotBackAndKeepsTheEditorsText)
{
    seed({QStringLiteral("one\n"), QStringLiteral("two\n")});
    RevisionHistoryView& view = showWindow();
    QTest::mouseClick(view.olderButton(), Qt::LeftButton);
    // Read before restoring, since a successful restore closes the window and the toast has to
    // name this same date.
    const QString date = view.dateLabel()->text();

    // The click returns while the confirmation is still open, which is what lets the test read its
    // texts and then press a button. A box that blocked until it was answered would hang here.
    QTest::mouseClick(view.restoreButton(), Qt::LeftButton);
    QMessageBox* box = view.confirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Restore this version?"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("The current content will be replaced with this snapshot. "
                                                     "A snapshot of the current version will be saved first."));
    answer(view, QStringLiteral("Restore"));

    EXPECT_EQ(readFile(QStringLiteral("a.md")), "one\n");
    EXPECT_EQ(store->editingContent(), QStringLiteral("one\n"));
    EXPECT_EQ(revisionEditorText(*editor), QStringLiteral("one\n"));
    // The text being replaced is captured under its own trigger after the two seeded ones. Saves
    // take no snapshots in this fixture, so the restored "one" does not appear a second time.
    EXPECT_EQ(snapshotLog(), (QStringList{QStringLiteral("save: one\n"), QStringLiteral("save: two\n"),
                                          QStringLiteral("preRestore: current\n")}));
    EXPECT_EQ(appState->toastMessage(), QStringLiteral("Restored to ") + date);
    EXPECT_EQ(appState->toastKind(), ToastKind::success);
    EXPECT_FALSE(controller->isWindowVisible());
    MirelTest::waitPastSaveDelay(); // past the save delay: nothing writes the old text back
    EXPECT_EQ(readFile(QStringLiteral("a.md")), "one\n");
}

// A box only as wide as its text and buttons has its title shortened by the
// window manager; the box leaves room for the whole title, drawn bold, beside
// the frame's icon and buttons.
TEST_F(RevisionHistoryWindow, TheConfirmationIsWideEnoughForItsTitle)
{
    seed({QStringLiteral("one\n"), QStringLiteral("two\n")});
    RevisionHistoryView& view = showWindow();
    QTest::mouseClick(view.olderButton(), Qt::LeftButton);
    QTest::mouseClick(view.restoreButton(), Qt::LeftButton);
    QMessageBox* box = view.confirmation();
    ASSERT_NE(box, nullptr);
    // The width is measured once the box is on screen, as showing it can still change its size.
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->isVisible(); }, 3000));
    QFont bold = box->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Restore this version?"));
    EXPECT_GE(box->width(),
              metrics.horizontalAdvance(box->windowTitle()) + titleBarFrameRoom(metrics.height()));
    // Answered so that the box does not stay open when the fixture takes the window down.
    answer(view, QStringLiteral("Cancel"));
}

TEST_F(RevisionHistoryWindow, CancelChangesNothing)
{
    seed({QStringLiteral("one\n"), QStringLiteral("two\n")});
    RevisionHistoryView& view = showWindow();
    QTest::mouseClick(view.olderButton(), Qt::LeftButton);
    QTest::mouseClick(view.restoreButton(), Qt::LeftButton);
    answer(view, QStringLiteral("Cancel"));
    EXPECT_EQ(readFile(QStringLiteral("a.md")), "current\n");
    EXPECT_EQ(revisionEditorText(*editor), QStringLiteral("current\n"));
    // Still the two seeded snapshots: the capture before a restore belongs to the confirmed
    // action, not to opening the question.
    EXPECT_EQ(snapshotLog().size(), 2);
    EXPECT_TRUE(appState->toastMessage().isEmpty());
    EXPECT_TRUE(controller->isWindowVisible());
}

TEST_F(RevisionHistoryWindow, AnEditTypedJustBeforeRestoreDoesNotOverwriteTheRestoredFile)
{
    seed({QStringLiteral("one\n"), QStringLiteral("two\n")});
    RevisionHistoryView& view = showWindow();
    QTest::mouseClick(view.olderButton(), Qt::LeftButton);
    caret(*editor->textView(), 0);
    type(*editor->textView(), QStringLiteral("typed "));
    // The edit is in the store but its delayed save may still be waiting. That is the case under
    // test: the restore has to settle this save first, or it would later write the typed text over
    // the restored file.
    ASSERT_EQ(store->editingContent(), QStringLiteral("typed current\n"));

    QTest::mouseClick(view.restoreButton(), Qt::LeftButton);
    answer(view, QStringLiteral("Restore"));
    EXPECT_EQ(readFile(QStringLiteral("a.md")), "one\n");
    // The capture holds the text with the edit, "typed current", so what was typed a moment ago
    // can still be brought back from the history.
    EXPECT_EQ(snapshotLog().last(), QStringLiteral("preRestore: typed current\n"));
    MirelTest::waitPastSaveDelay(); // past the save delay of the typed text
    EXPECT_EQ(readFile(QStringLiteral("a.md")), "one\n");
    EXPECT_EQ(revisionEditorText(*editor), QStringLiteral("one\n"));
}

TEST_F(RevisionHistoryWindow, SwitchingTheShadesNoteStillRestoresTheNoteShown)
{
    seed({QStringLiteral("one\n"), QStringLiteral("two\n")});
    RevisionHistoryView& view = showWindow();
    QTest::mouseClick(view.olderButton(), Qt::LeftButton);
    store->tabs().openTab(vault.url(QStringLiteral("b.md")));
    ASSERT_EQ(store->selectedURL(), vault.url(QStringLiteral("b.md")));
    EXPECT_EQ(shownPreview(view), QStringLiteral("one\n"));
    // Written after the switch, so the file differs from the text the editor last held for this
    // note. The capture checked below can then have come from nowhere but the file.
    writeFile(QStringLiteral("a.md"), "changed elsewhere\n");

    QTest::mouseClick(view.restoreButton(), Qt::LeftButton);
    answer(view, QStringLiteral("Restore"));
    EXPECT_EQ(readFile(QStringLiteral("a.md")), "one\n");
    EXPECT_EQ(readFile(QStringLiteral("b.md")), "note b\n");
    // The other note is open in the editor while this one is restored, so neither its file, its
    // text nor its history may change.
    EXPECT_EQ(store->editingContent(), QStringLiteral("note b\n"));
    EXPECT_EQ(snapshotLog().last(), QStringLiteral("preRestore: changed elsewhere\n")) << "a's own text, from its file";
    EXPECT_TRUE(snapshotLog(QStringLiteral("b.md")).isEmpty());
    EXPECT_FALSE(controller->isWindowVisible());
}

TEST_F(RevisionHistoryWindow, AMissingSnapshotFileFailsAndLeavesEverythingAsItWas)
{
    seed({QStringLiteral("one\n"), QStringLiteral("two\n")});
    RevisionHistoryView& view = showWindow();
    QTest::mouseClick(view.olderButton(), Qt::LeftButton);
    // Taken as a copy after stepping back, so the preview has already been read and the file
    // disappears between showing the snapshot and restoring it.
    const Snapshot older = view.model().currentSnapshot().value();
    const QString folder = RevisionStore::defaultFolder(false);
    // Tries the name in each note's folder; where there is no such file, remove just returns
    // false.
    for (const QFileInfo& note : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        QFile::remove(note.absoluteFilePath() + QStringLiteral("/snapshots/") + older.filename);

    QTest::mouseClick(view.restoreButton(), Qt::LeftButton);
    answer(view, QStringLiteral("Restore"));
    EXPECT_EQ(appState->toastMessage(), QStringLiteral("Restore failed"));
    EXPECT_EQ(appState->toastKind(), ToastKind::warning);
    // The window stays open after a failure, so the user can pick another snapshot, and the
    // warning toast is the sign that nothing was replaced.
    EXPECT_TRUE(controller->isWindowVisible());
    EXPECT_EQ(readFile(QStringLiteral("a.md")), "current\n");
    EXPECT_EQ(revisionEditorText(*editor), QStringLiteral("current\n"));
    EXPECT_FALSE(store->isReadOnly());
}

TEST_F(RevisionHistoryWindow, ARestoreIntoAReadOnlyFolderFailsAndLeavesEverythingAsItWas)
{
    // Permission bits do not hold back a privileged user such as root, for whom the restore would
    // succeed and the test would show nothing.
    if (MirelTest::rerunUnprivileged())
        return;
    seed({QStringLiteral("one\n"), QStringLiteral("two\n")});
    RevisionHistoryView& view = showWindow();
    QTest::mouseClick(view.olderButton(), Qt::LeftButton);
    const QFile::Permissions writable = QFile(vault.root()).permissions();
    // Without write permission on the folder no file can be created or renamed in it, while a.md
    // keeps its own mode and stays readable. The failure therefore comes from the folder alone.
    ASSERT_TRUE(QFile(vault.root()).setPermissions(QFile::ReadOwner | QFile::ExeOwner));

    QTest::mouseClick(view.restoreButton(), Qt::LeftButton);
    answer(view, QStringLiteral("Restore"));
    // Given back before the checks, so that the temporary vault can be cleaned up whatever they
    // find. An ASSERT failing inside answer leaves just that helper, so this line is still
    // reached.
    QFile(vault.root()).setPermissions(writable);
    EXPECT_EQ(appState->toastMessage(), QStringLiteral("Restore failed"));
    EXPECT_TRUE(controller->isWindowVisible());
    EXPECT_EQ(readFile(QStringLiteral("a.md")), "current\n");
    EXPECT_EQ(revisionEditorText(*editor), QStringLiteral("current\n"));
    EXPECT_EQ(store->editingContent(), QStringLiteral("current\n"));
}

TEST_F(RevisionHistoryWindow, ARestoredFileThatCannotBeReadBackKeepsTheEditorsTextReadOnly)
{
    if (MirelTest::rerunUnprivileged())
        return;
    seed({QStringLiteral("one\n"), QStringLiteral("two\n")});
    RevisionHistoryView& view = showWindow();
    QTest::mouseClick(view.olderButton(), Qt::LeftButton);
    // The restore keeps the file's mode: written, it cannot be read back.
    QFile note(notePath());
    // The note is open and not yet read-only, so the text for the capture comes from the editor
    // and the restore can go ahead. What fails is the reading back afterwards.
    ASSERT_TRUE(note.setPermissions(QFile::WriteOwner));

    QTest::mouseClick(view.restoreButton(), Qt::LeftButton);
    answer(view, QStringLiteral("Restore"));
    // The editor now holds the old text while the file holds the restored one. Read-only keeps a
    // later save from writing "current" over "one", which the wait and the last check confirm.
    EXPECT_TRUE(store->isReadOnly());
    EXPECT_EQ(store->editingContent(), QStringLiteral("current\n"));
    EXPECT_EQ(revisionEditorText(*editor), QStringLiteral("current\n"));
    MirelTest::waitPastSaveDelay(); // past any save delay
    // Read permission is needed again for the test itself to look into the file.
    ASSERT_TRUE(note.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_EQ(readFile(QStringLiteral("a.md")), "one\n");
}

} // namespace
