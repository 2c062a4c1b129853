/*
 * Drives a real editor pane over a note store on temporary files and checks what the user, the
 * store and the disk get when notes are opened, typed in, renamed, refused or changed from
 * outside. A test opens its notes through the fixture, acts by keys, mouse or store calls, then
 * reads the pane, the app state and often the file. The pane builds a new editor one turn after
 * the selection changes, so settle() must stand between such a change and a look at the new
 * editor. Tests that type before settle() check the keys that fall into that gap. The conflict
 * tests share a derived fixture that brings the conflict about.
 */
#include "EditorPaneTestFixture.h"

#include "MirelNotes/Editor/Conflict/ConflictBanner.h"
#include "MirelNotes/Editor/Conflict/ConflictDiffModel.h"
#include "MirelNotes/Editor/Conflict/ConflictDiffView.h"
#include "MirelNotes/Editor/EditorPlaceholder.h"
#include "MirelNotes/Editor/HeavyNoteRule.h"
#include "MirelNotes/Ui/ToastOverlay.h"
#include "MirelNotes/Ui/ToastView.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotesCore/Notes/ExternalChangeCheck.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QUuid>

namespace {

using EditorPaneTest = EditorPaneFixture;

TEST_F(EditorPaneTest, APlugInTabAndNoSelectionShowThePlaceholder)
{
    // The placeholder is saved as a picture below, so the theme is set here and not left to the
    // stored preference.
    appState->setIsDarkTheme(false);
    openNotes({{QStringLiteral("a.md"), "alpha"}});
    ASSERT_NE(pane->editor(), nullptr);
    EXPECT_TRUE(pane->placeholder()->isHidden());

    store->tabs().openTab(TabAddress::pluginURL(QStringLiteral("builtin.recent"), QStringLiteral("Recent Notes")));
    settle();
    // A plug-in tab has no note text to edit, so the pane drops its editor altogether and the
    // placeholder takes the full 800 × 600.
    EXPECT_EQ(pane->editor(), nullptr);
    EXPECT_TRUE(pane->placeholder()->isVisible());
    EXPECT_EQ(pane->placeholder()->geometry().size(), QSize(800, 600));
    EXPECT_TRUE(pane->grab().save(MirelTest::screenshotPath(QStringLiteral("editor-pane-placeholder"))));
}

TEST_F(EditorPaneTest, ImagesMayComeFromTheVault)
{
    openNotes({{QStringLiteral("a.md"), "![[pic.png]]\n"}});
    ASSERT_NE(pane->editor(), nullptr);
    // Without roots the renderer's resolver refuses every embed.
    EXPECT_EQ(view().renderer().imageRoots(), QStringList{store->vaultURL().toLocalFile()});
}

TEST_F(EditorPaneTest, AnImageWrittenIntoANewSubfolderReachesTheEditorWithTheRescan)
{
    // Without a file tree naming it, the temporary folder is not the store's vault.
    FileTreeConfig tree;
    tree.id = QUuid::createUuid();
    tree.rootPath = vault.root();
    tree.slug = QStringLiteral("vault");
    prefs->setFileTrees({tree});
    openNotes({{QStringLiteral("a.md"), "text\n"}});
    // The steps below write into the temporary folder and expect the store to find the file there,
    // which holds only if that folder is its vault.
    ASSERT_EQ(store->vaultURL(), fileUrl(vault.root()));
    // The folders are made after the store has started, so the image can enter the index only
    // through the rescan.
    ASSERT_TRUE(QDir().mkpath(vault.path(QStringLiteral("new/deeper"))));
    writeFile(QStringLiteral("new/deeper/shot.png"), "png");
    store->rescan();
    settle();
    const QUrl shot = vault.url(QStringLiteral("new/deeper/shot.png"));
    // The index is keyed by the bare file name: "shot.png" leads to new/deeper/shot.png without
    // the note naming the folders.
    EXPECT_EQ(store->imageIndex().value(QStringLiteral("shot.png")), shot);
    // The pane takes the index when the tree changes: the index must be new by then.
    EXPECT_EQ(view().renderer().imageIndex().value(QStringLiteral("shot.png")), shot);
}

TEST_F(EditorPaneTest, InsertAtCursorReachesOnlyThePanesEditor)
{
    openNotes({{QStringLiteral("a.md"), "pane\n"}});
    ASSERT_TRUE(QDir().mkpath(vault.path(QStringLiteral("Camera"))));
    writeFile(QStringLiteral("Camera/pic.png"), "pic");
    // Another editor, as a sticky note holds one, never takes the image.
    MarkdownEditorView other(*appState, textViews(), QStringLiteral("other\n"), EditorOptions{});
    // The second editor gets a note address in the same vault, so a missing address cannot be the
    // reason why it ignores the insertion.
    other.setDocumentURL(vault.url(QStringLiteral("other.md")));
    caret(view(), 4);
    // Posted to the whole application, with both editors alive. The text is compared straight
    // after, without a turn of the event loop, so the pane's editor has to act on it during the
    // post.
    NotificationCenter::defaultCenter().post(Notifications::insertImageAtCursor,
                                             {{NotificationUserInfo::url, vault.url(QStringLiteral("Camera/pic.png"))}});
    // The caret stood at 4, after "pane". The embed brings one line break with it, and the second
    // one is the note's own.
    EXPECT_EQ(view().text(), QStringLiteral("pane![[_img/pic.png|400]]\n\n"));
    EXPECT_EQ(other.text(), QStringLiteral("other\n"));
    // The picture was in Camera, and the embed names _img, so the file has to be there for the
    // link to lead anywhere.
    EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("_img/pic.png"))));
}

TEST_F(EditorPaneTest, EachSelectedNoteGetsItsOwnEditorAndTheOldOneGoes)
{
    openNotes({{QStringLiteral("a.md"), "alpha"}, {QStringLiteral("b.md"), "beta"}});
    // A QPointer turns null when its object is destroyed, so the check after the switch proves
    // that the old editor is really gone and not just hidden.
    QPointer<MarkdownEditorView> first = pane->editor();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(), QStringLiteral("alpha"));
    store->tabs().openTab(vault.url(QStringLiteral("b.md")));
    settle();
    ASSERT_NE(pane->editor(), nullptr);
    EXPECT_EQ(pane->editor()->text(), QStringLiteral("beta"));
    EXPECT_TRUE(first.isNull());
    // The store's note is the editor's: typing reaches b, never a.
    caret(view(), 4);
    type(view(), QStringLiteral("!"));
    EXPECT_EQ(store->editingContent(), QStringLiteral("beta!"));
    // Writes the edit now; otherwise the files could be read before the store's own save has run.
    store->flushSave();
    EXPECT_EQ(readFile(QStringLiteral("a.md")), QByteArray("alpha"));
    EXPECT_EQ(readFile(QStringLiteral("b.md")), QByteArray("beta!"));
}

// The editor widget is replaced at each switch, so the undo steps have to be kept outside it and
// given back to the new one.
TEST_F(EditorPaneTest, UndoHistorySurvivesATabSwitch)
{
    openNotes({{QStringLiteral("a.md"), "note"}, {QStringLiteral("b.md"), "other"}});
    // openNotes opens a tab for its first note only; b needs a tab of its own before the test can
    // go back and forth.
    store->tabs().openTab(vault.url(QStringLiteral("b.md")));
    select(QStringLiteral("a.md"));
    caret(view(), 4);
    type(view(), QStringLiteral(" kept"));
    select(QStringLiteral("b.md"));
    select(QStringLiteral("a.md"));
    ASSERT_EQ(view().text(), QStringLiteral("note kept"));
    // One undo takes back the five characters of " kept" together. The store has to follow the
    // undo as it follows typing, or the next save would bring the words back to the file.
    view().undo();
    EXPECT_EQ(view().text(), QStringLiteral("note"));
    EXPECT_EQ(store->editingContent(), QStringLiteral("note"));
}

TEST_F(EditorPaneTest, ASettingsChangeReachesTheOpenEditorWithoutANewOne)
{
    openNotes({{QStringLiteral("a.md"), "alpha"}});
    // Kept only to compare addresses: the same pointer after the changes means that the settings
    // reached the living editor, with its caret and undo steps, and no new one was built.
    MarkdownEditorView* editor = pane->editor();
    EXPECT_FALSE(view().options().lineNumbersInEdit);
    EXPECT_TRUE(view().options().isShadeEditor);
    EXPECT_EQ(view().options().editorVerticalInset, 24);
    prefs->setLineNumbersInEdit(true);
    prefs->setEditorMargin(30);
    EXPECT_EQ(pane->editor(), editor);
    EXPECT_TRUE(view().options().lineNumbersInEdit);
    EXPECT_EQ(view().options().editorMargin, 30);
    // No settle() follows, so the switch has to work within the call. The typed "x" then must not
    // reach the store's text either.
    appState->setReadOnly(true);
    EXPECT_TRUE(view().isReadOnly());
    type(view(), QStringLiteral("x"));
    EXPECT_EQ(store->editingContent(), QStringLiteral("alpha"));
    appState->setReadOnly(false);
    EXPECT_FALSE(view().isReadOnly());
}

TEST_F(EditorPaneTest, ANoteThatIsNoTextOpensReadOnly)
{
    // The length 5 is given because the bytes contain a zero; without it QByteArray would stop
    // there and keep only the first two.
    openNotes({{QStringLiteral("a.md"), "text"}, {QStringLiteral("binary.md"), QByteArray("\xff\xfe\x00\xc3(", 5)}});
    EXPECT_FALSE(view().isReadOnly());
    // The notice label may not exist yet for a plain text note, so both no label and a hidden one
    // are right here. Once made, it is hidden again rather than deleted, as the last check shows.
    EXPECT_TRUE(!pane->fileNotice() || pane->fileNotice()->isHidden());
    select(QStringLiteral("binary.md"));
    ASSERT_TRUE(store->isReadOnly());
    EXPECT_TRUE(view().isReadOnly());
    // The pane says why, and keeps saying it after the toast is gone.
    ASSERT_NE(pane->fileNotice(), nullptr);
    EXPECT_TRUE(pane->fileNotice()->isVisible());
    EXPECT_TRUE(pane->fileNotice()->text().contains(QStringLiteral("binary.md"))) << pane->fileNotice()->text().toStdString();
    EXPECT_TRUE(pane->fileNotice()->text().contains(QStringLiteral("read-only")));
    // An empty message clears the toast; the label in the pane does not depend on it.
    appState->toast(QString(), 0);
    EXPECT_TRUE(pane->fileNotice()->isVisible());
    type(view(), QStringLiteral("x"));
    store->flushSave();
    // The unreadable bytes must come back exactly. Saving text decoded from them would have put
    // other bytes in their place.
    EXPECT_EQ(readFile(QStringLiteral("binary.md")), QByteArray("\xff\xfe\x00\xc3(", 5));
    select(QStringLiteral("a.md"));
    EXPECT_FALSE(view().isReadOnly());
    EXPECT_TRUE(pane->fileNotice()->isHidden());
}

// The note a tab shows may fail to load before the pane is made (the shade
// builds its content after the store opened the last note): the pane still
// says why, and hands the notice back.
TEST_F(EditorPaneTest, ANoteThatIsNoTextOpenBeforeThePaneIsMadeSaysWhy)
{
    // The binary note stands first because openNotes opens the first note before it makes the
    // pane, so the load has already failed when the pane starts to listen.
    openNotes({{QStringLiteral("binary.md"), QByteArray("\xff\xfe\x00\xc3(", 5)}, {QStringLiteral("a.md"), "text"}});
    ASSERT_TRUE(store->isReadOnly());
    ASSERT_NE(pane->fileNotice(), nullptr);
    EXPECT_TRUE(pane->fileNotice()->isVisible());
    EXPECT_TRUE(pane->fileNotice()->text().contains(QStringLiteral("binary.md")));
    EXPECT_TRUE(appState->toastMessage().contains(QStringLiteral("binary.md")));
    // The pane has taken the notice out of the store; left there, it could be shown a second time.
    EXPECT_FALSE(store->fileErrorNotice());
}

// Notes whose shape stalls a text view that edits and styles them in place.
QList<std::pair<const char*, QByteArray>> heavyShapes()
{
    // Each row carries bold text, so the table is heavy by its markup as well as by its 10,000
    // rows.
    QByteArray table = "| Name | Value |\n|---|---|\n";
    for (int row = 0; row < 10'000; ++row)
        table += "| row " + QByteArray::number(row) + " | **" + QByteArray::number(row * 7) + "** |\n";
    // The shapes are large in different ways: line length, number of lines, or markup. The last
    // has ten emphasis marks in each 30-byte line, 10,000 times, which gives 100,000 marks in
    // about 300 KB. No blank line parts them, so they form one paragraph.
    return {{"a 1 MB line with no break", QByteArray(1 << 20, 'a')},
            {"a 10 MB line of one character", QByteArray(10 << 20, 'x')},
            {"100,000 empty lines", QByteArray(100'000, '\n')},
            {"a table of 10,000 rows", table},
            {"a paragraph of 100,000 emphasis marks", QByteArray("*a _b *c _d *e _f *g _h *i _j\n").repeated(10'000)}};
}

// Each opens read-only and unstyled, its lines broken for display, with a
// notice; typing changes nothing and no byte of the file is written.
TEST_F(EditorPaneTest, AHeavyNoteOpensReadOnlyUnstyledAndItsFileStaysAsItWas)
{
    const QList<std::pair<const char*, QByteArray>> shapes = heavyShapes();
    // The light note comes first and gets the first editor, so each heavy note is reached by a
    // switch, as a user would reach it.
    QList<std::pair<QString, QByteArray>> notes{{QStringLiteral("light.md"), "# Light\n\nSome *text*.\n"}};
    for (int n = 0; n < shapes.size(); ++n)
        notes.append({QStringLiteral("heavy%1.md").arg(n), shapes[n].second});
    openNotes(notes);
    for (int n = 0; n < shapes.size(); ++n) {
        SCOPED_TRACE(shapes[n].first);
        const QString name = QStringLiteral("heavy%1.md").arg(n);
        // The shapes share the start of their message, so a toast left from the previous round
        // would satisfy the check below.
        appState->toast(QString(), 0);
        select(name);
        ASSERT_NE(pane->editor(), nullptr);
        EXPECT_TRUE(pane->editor()->isShownHeavy());
        EXPECT_TRUE(view().isReadOnly());
        EXPECT_TRUE(appState->toastMessage().startsWith(QStringLiteral("This note is too large to edit here")));
        // No value means that the renderer has made no styling pass at all on this editor.
        EXPECT_FALSE(view().renderer().lastPassKind().has_value());
        // The editor still answers with the whole note, although its document holds only a limited
        // part with extra line breaks. Code that needs the note's text must ask the editor, not
        // the document.
        EXPECT_EQ(pane->editor()->text(), QString::fromUtf8(shapes[n].second));
        int longestBlock = 0;
        // QTextBlock::length() counts the block's closing separator, which is no character of the
        // line, hence the minus one.
        for (QTextBlock block = view().document()->begin(); block.isValid(); block = block.next())
            longestBlock = std::max(longestBlock, block.length() - 1);
        EXPECT_LE(longestBlock, HeavyNoteRule::displayLineLength);
        EXPECT_LE(view().document()->characterCount(), 2 * HeavyNoteRule::shownCharacters);
        // Each shown line of the note gives one block, and each cut after a full displayLineLength
        // adds one more. The shown characters allow at most shownCharacters / displayLineLength
        // such cuts, which gives the sum.
        EXPECT_LE(view().document()->blockCount(),
                  HeavyNoteRule::shownLines + HeavyNoteRule::shownCharacters / HeavyNoteRule::displayLineLength);
        view().setFocus();
        type(view(), QStringLiteral("typed"));
        // Return is sent as a key of its own, since a line break may take another path through the
        // view than printable characters.
        QTest::keyClick(&view(), Qt::Key_Return);
        store->flushSave();
        EXPECT_EQ(readFile(name), shapes[n].second);
        // One picture is enough, so only the first shape is saved.
        if (n == 0) {
            EXPECT_TRUE(pane->grab().save(MirelTest::screenshotPath(QStringLiteral("editor-pane-heavy-note"))));
        }
    }
    // Being heavy belongs to the note and not to the pane: the light note must come back editable
    // and with a styling pass.
    select(QStringLiteral("light.md"));
    EXPECT_FALSE(pane->editor()->isShownHeavy());
    EXPECT_FALSE(view().isReadOnly());
    EXPECT_TRUE(view().renderer().lastPassKind().has_value());
}

// A note that another program makes heavy while it is open turns read-only
// at the reload; made light again, it is edited and styled again.
TEST_F(EditorPaneTest, ANoteMadeHeavyWhileOpenTurnsReadOnlyAndBackWhenLight)
{
    openNotes({{QStringLiteral("a.md"), "short note\n"}});
    const QByteArray heavy = QByteArray(100'000, '\n');
    writeFile(QStringLiteral("a.md"), heavy);
    // Runs the store's check of the open file directly, so the test does not depend on when a file
    // watcher reports the change.
    NoteStoreTestAccess::checkOpenFile(*store);
    settle();
    ASSERT_TRUE(pane->editor()->isShownHeavy());
    EXPECT_TRUE(view().isReadOnly());
    type(view(), QStringLiteral("x"));
    store->flushSave();
    // Typing into the heavy view left nothing to save, so the flush keeps the other program's
    // bytes.
    EXPECT_EQ(readFile(QStringLiteral("a.md")), heavy);

    writeFile(QStringLiteral("a.md"), "light\n", 5);
    NoteStoreTestAccess::checkOpenFile(*store);
    settle();
    EXPECT_FALSE(pane->editor()->isShownHeavy());
    EXPECT_FALSE(view().isReadOnly());
    EXPECT_EQ(view().text(), QStringLiteral("light\n"));
    // Position 5 is the end of "light", before the line break, so the words join that line. That
    // they reach the file shows the store takes edits again after the heavy spell.
    caret(view(), 5);
    type(view(), QStringLiteral(" again"));
    store->flushSave();
    EXPECT_EQ(readFile(QStringLiteral("a.md")), QByteArray("light again\n"));
}

// Adds a merge conflict that waits for an answer, a way to press the banner's buttons, and the
// check of the copy that an answer leaves behind.
class EditorPaneConflictTest : public EditorPaneFixture {
protected:
    // A local edit, then another program's change of the same line.
    void makeConflict()
    {
        // Must be set before the store notices the change. In the notify mode the store settles
        // the conflict by itself, and no banner would be there to answer.
        prefs->setConflictResolutionMode(ConflictResolutionMode::alwaysAsk);
        openNotes({{QStringLiteral("a.md"), "one line\nsame\n"}});
        // Position 8 is the end of "one line", so the local text becomes "one line mine".
        caret(view(), 8);
        type(view(), QStringLiteral(" mine"));
        // Written while the local edit is still unsaved. Both sides now change line one, which no
        // merge can join; "added" stands only on disk and tells the two versions apart later.
        writeFile(QStringLiteral("a.md"), "one line theirs\nsame\nadded\n");
        NoteStoreTestAccess::checkOpenFile(*store);
        ASSERT_TRUE(store->mergeConflict());
    }

    void click(const QString& title) const
    {
        // The banner is asked for anew at each click, because the pane drops it once the conflict
        // is settled. The ASSERT macros return from the function they stand in, so these helpers
        // must return void.
        ASSERT_NE(pane->banner(), nullptr);
        QPushButton* button = pane->banner()->button(title);
        ASSERT_NE(button, nullptr) << qPrintable(title);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // The side an answer left out is in the one conflict copy beside the
    // note, and the toast names that copy's file with the warning sign.
    void expectCopyNamedInAWarningToast(const QByteArray& leftOut)
    {
        // The pattern leaves the rest of the copy's name open. Exactly one match is required: none
        // would mean the left out text is lost, two that it was saved twice.
        const QStringList copies = QDir(vault.root()).entryList({QStringLiteral("a (conflict *")}, QDir::Files);
        ASSERT_EQ(copies.size(), 1) << copies.join(u',').toStdString();
        EXPECT_EQ(readFile(copies.first()), leftOut);
        EXPECT_TRUE(appState->toastMessage().contains(copies.first()))
            << "the toast names no copy: " << appState->toastMessage().toStdString();
        EXPECT_EQ(appState->toastKind(), ToastKind::warning);
        // The overlay shows itself some turns after the message is set, so its visibility is
        // waited for and not read at once.
        ASSERT_TRUE(QTest::qWaitFor([this] { return toast()->isVisible(); }));
        EXPECT_EQ(toast()->toastView()->symbolName(), QStringLiteral("exclamationmark.triangle.fill"));
    }
};

TEST_F(EditorPaneConflictTest, TheBannerShowsAndTheEditorIsReadOnlyUntilKeepMine)
{
    makeConflict();
    ASSERT_NE(pane->banner(), nullptr);
    EXPECT_TRUE(pane->banner()->isVisible());
    // QRect::bottom() is the last row inside the banner. A banner 40 rows high at the top ends at
    // 39 and the editor may begin at 40, so the banner covers none of the text.
    EXPECT_LT(pane->banner()->geometry().bottom(), pane->editor()->mapTo(pane.get(), QPoint(0, 0)).y() + 1);
    EXPECT_TRUE(view().isReadOnly());
    type(view(), QStringLiteral("Z"));
    EXPECT_EQ(view().text(), QStringLiteral("one line mine\nsame\n"));
    EXPECT_TRUE(pane->grab().save(MirelTest::screenshotPath(QStringLiteral("editor-pane-conflict-banner"))));

    click(QStringLiteral("Keep mine"));
    EXPECT_EQ(pane->banner(), nullptr);
    EXPECT_FALSE(store->mergeConflict());
    EXPECT_FALSE(view().isReadOnly());
    // Keeping mine must leave the text as it was before the answer, without the "Z" typed in
    // between.
    EXPECT_EQ(view().text(), QStringLiteral("one line mine\nsame\n"));
    caret(view(), 0);
    type(view(), QStringLiteral("# "));
    EXPECT_EQ(store->editingContent(), QStringLiteral("# one line mine\nsame\n"));
}

// A key typed while the conflict waits reaches no file: the user is told so
// in a warning toast, rather than seeing the key vanish.
TEST_F(EditorPaneConflictTest, AKeyTypedWhileTheConflictWaitsIsToldToGoNowhere)
{
    makeConflict();
    // Clears whatever the conflict itself has put up, so the message checked below can come only
    // from the key.
    appState->toast(QString(), 0);
    type(view(), QStringLiteral("Z"));
    EXPECT_EQ(view().text(), QStringLiteral("one line mine\nsame\n"));
    EXPECT_EQ(appState->toastMessage(), ExternalChangeCheck::conflictTakesNoKeysNotice);
    EXPECT_EQ(appState->toastKind(), ToastKind::warning);

    click(QStringLiteral("Keep mine"));
    appState->toast(QString(), 0);
    type(view(), QStringLiteral("Z"));
    EXPECT_NE(appState->toastMessage(), ExternalChangeCheck::conflictTakesNoKeysNotice) << "settled: keys go in again";
    // The caret was never moved: it still stands at 13, after "one line mine", through the
    // conflict and the answer, and the "Z" lands there.
    EXPECT_EQ(store->editingContent(), QStringLiteral("one line mineZ\nsame\n"));
}

TEST_F(EditorPaneConflictTest, KeepTheirsTakesTheDiskVersionAndReenablesEditing)
{
    makeConflict();
    click(QStringLiteral("Keep theirs"));
    EXPECT_EQ(pane->banner(), nullptr);
    // The disk version is taken whole and not merged: " mine" is gone and the added line has come
    // in.
    EXPECT_EQ(view().text(), QStringLiteral("one line theirs\nsame\nadded\n"));
    EXPECT_FALSE(view().isReadOnly());
}

// The banner comes in above the editor while the caret is near the top of a
// long note: the editor stays where it was, with the caret's line in view.
TEST_F(EditorPaneConflictTest, TheBannerLeavesTheCaretsLineInView)
{
    prefs->setConflictResolutionMode(ConflictResolutionMode::alwaysAsk);
    QByteArray lines;
    for (int line = 1; line <= 120; ++line)
        lines += "line " + QByteArray::number(line) + '\n';
    openNotes({{QStringLiteral("a.md"), lines}});
    caret(view(), QStringLiteral("line 1\nline 2\nline 3").size());
    type(view(), QStringLiteral(" mine"));
    settle();
    const int scrolled = view().verticalScrollBar()->value();
    // Without this the later check could fail for a line that was never in view.
    ASSERT_TRUE(view().viewport()->rect().contains(view().cursorRect()));

    writeFile(QStringLiteral("a.md"), QByteArray(lines).replace("line 3\n", "line 3 theirs\n") + "added\n");
    NoteStoreTestAccess::checkOpenFile(*store);
    ASSERT_TRUE(store->mergeConflict());
    settle();
    ASSERT_NE(pane->banner(), nullptr);
    EXPECT_EQ(view().verticalScrollBar()->value(), scrolled) << "the editor scrolled as the banner came";
    EXPECT_TRUE(view().viewport()->rect().contains(view().cursorRect())) << "the caret's line went out of view";
    // Block numbers start at 0, so 2 is the third line.
    EXPECT_EQ(view().textCursor().blockNumber(), 2) << "the caret left its line";
}

TEST_F(EditorPaneConflictTest, KeepMineTellsWhichCopyHoldsTheirVersion)
{
    makeConflict();
    // Called only for its side effect: it makes the overlay, which is then on the pane before the
    // answer brings its message.
    toast();
    click(QStringLiteral("Keep mine"));
    expectCopyNamedInAWarningToast("one line theirs\nsame\nadded\n");
}

TEST_F(EditorPaneConflictTest, KeepTheirsTellsWhichCopyHoldsMyVersion)
{
    makeConflict();
    toast();
    click(QStringLiteral("Keep theirs"));
    // The mirror of the test above: the disk version wins, so the copy must hold the local text
    // with " mine", which had not been saved before.
    expectCopyNamedInAWarningToast("one line mine\nsame\n");
}

// A conflict settled without asking (the "notify" answer keeps the local
// text) is told with the warning sign: it is no success of the user's.
TEST_F(EditorPaneConflictTest, AConflictSettledWithoutAskingIsToldAsAWarning)
{
    prefs->setConflictResolutionMode(ConflictResolutionMode::notify);
    openNotes({{QStringLiteral("a.md"), "one line\nsame\n"}});
    toast();
    caret(view(), 8);
    type(view(), QStringLiteral(" mine"));
    writeFile(QStringLiteral("a.md"), "one line theirs\nsame\nadded\n");
    // The store settles the conflict within this call, so the toast's message and kind can be read
    // without settle().
    NoteStoreTestAccess::checkOpenFile(*store);
    ASSERT_TRUE(appState->toastMessage().contains(QStringLiteral("Conflict"))) << appState->toastMessage().toStdString();
    EXPECT_EQ(appState->toastKind(), ToastKind::warning);
    ASSERT_TRUE(QTest::qWaitFor([this] { return toast()->isVisible(); }));
    EXPECT_EQ(toast()->toastView()->symbolName(), QStringLiteral("exclamationmark.triangle.fill"));
}

TEST_F(EditorPaneConflictTest, ViewDiffOpensOneWindowBackAtMyChanges)
{
    makeConflict();
    click(QStringLiteral("View diff"));
    QWidget* window = conflictWindow.window();
    ASSERT_NE(window, nullptr) << "made on the first \"View diff\"";
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Merge Conflict"));
    EXPECT_EQ(window->size(), QSize(660, 500));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    ConflictDiffView* view = conflictWindow.view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->selection(), 0);
    using Kind = DiffLine::Kind;
    // Both sides are compared with the text as it was before either change, so "one line" counts
    // as removed in each. The empty last line comes from the final line break, after which the
    // split still yields one piece.
    EXPECT_EQ(view->model().lines(), (QList<DiffLine>{{Kind::removed, QStringLiteral("one line")},
                                                      {Kind::added, QStringLiteral("one line mine")},
                                                      {Kind::unchanged, QStringLiteral("same")},
                                                      {Kind::unchanged, QString()}}));

    QTest::mouseClick(view->button(QStringLiteral("Their changes")), Qt::LeftButton);
    EXPECT_EQ(view->selection(), 1);
    EXPECT_EQ(view->model().lines(), (QList<DiffLine>{{Kind::removed, QStringLiteral("one line")},
                                                      {Kind::added, QStringLiteral("one line theirs")},
                                                      {Kind::unchanged, QStringLiteral("same")},
                                                      {Kind::added, QStringLiteral("added")},
                                                      {Kind::unchanged, QString()}}));

    // The second click must reuse the window and bring it back from "Their changes" (1) to my
    // changes (0). One view among the children shows that no second one was put into it.
    click(QStringLiteral("View diff"));
    EXPECT_EQ(conflictWindow.window(), window);
    EXPECT_EQ(window->findChildren<ConflictDiffView*>().size(), 1);
    EXPECT_EQ(conflictWindow.view()->selection(), 0);

    // Resolving leaves the open window as it is.
    QPointer<ConflictDiffView> shown = conflictWindow.view();
    // The conflict is gone from the store after this, yet the user may still be reading, so window
    // and view must both stay the same objects.
    click(QStringLiteral("Keep mine"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(conflictWindow.view(), shown.data());
    // "Close" hides the window; it is made again by nobody.
    QTest::mouseClick(conflictWindow.view()->button(QStringLiteral("Close")), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    // The window is hidden and not destroyed, so the pointer held by the test stays valid.
    EXPECT_EQ(conflictWindow.window(), window);
}

TEST_F(EditorPaneConflictTest, TheWindowCanBeMadeSmallerThanItsContent)
{
    makeConflict();
    click(QStringLiteral("View diff"));
    QWidget* window = conflictWindow.window();
    ASSERT_NE(window, nullptr);
    // Far below the 660 × 500 it opens with. A minimum size asked for by the content would stop
    // the window from getting this small.
    window->resize(120, 90);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(120, 90));
    EXPECT_EQ(conflictWindow.view()->size(), QSize(120, 90));
}

TEST_F(EditorPaneTest, AHeadingRenamesAnUntitledNoteWhenTheCaretLeavesLineOne)
{
    openNotes({{QStringLiteral("Untitled.md"), "# Shopping\nmilk\neggs\n"}});
    // The caret is first put into the heading, so that the next move really leaves line one; that
    // leaving sets off the rename.
    caret(view(), 3);
    // "# Shopping" and its line break take 11 characters, so 14 lies inside "milk".
    caret(view(), 14); // line 2
    settle();
    const QUrl renamed = vault.url(QStringLiteral("Shopping.md"));
    ASSERT_EQ(store->selectedURL(), renamed);
    EXPECT_TRUE(QFile::exists(vault.path(QStringLiteral("Shopping.md"))));
    EXPECT_FALSE(QFile::exists(vault.path(QStringLiteral("Untitled.md"))));
    EXPECT_EQ(appState->toastMessage(), QStringLiteral("Renamed to Shopping"));
    EXPECT_TRUE(appState->showToast());
    ASSERT_NE(pane->editor(), nullptr);
    EXPECT_EQ(pane->editor()->text(), QStringLiteral("# Shopping\nmilk\neggs\n"));
    // The rename gives the note a new address and with it a new editor, so the caret has to be
    // carried over through the store.
    EXPECT_EQ(view().selection(), TextSelection::caret(14));
    // The carried caret must be used up, or the next note to load would take it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !store->restoreCursorOnNextLoad(); })); // applied once
}

// Return on the heading renames the note and its editor is built a turn later;
// the keys the keyboard delivers before that turn still reach the note.
TEST_F(EditorPaneTest, KeysTypedStraightAfterARenameReachTheRenamedNote)
{
    openNotes({{QStringLiteral("Untitled.md"), "# Daily\n\n"}});
    pane->activateWindow();
    view().setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return view().hasFocus(); }));
    // Position 7 is the end of "# Daily", so Return opens a new line two and moves the caret off
    // the heading, which starts the rename.
    caret(view(), 7);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // No turn of the event loop yet: the typist's next keys go where the focus is.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The focus widget is asked for before each key because the rename may move the focus; a
    // pointer kept from earlier could send the keys to the editor that is going away.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xyz"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("q"));
    settle();

    ASSERT_EQ(store->selectedURL(), vault.url(QStringLiteral("Daily.md")));
    ASSERT_NE(pane->editor(), nullptr);
    // The typed lines stand between the heading and the note's own two line breaks, in the order
    // typed: no key is lost, doubled or overtaken while the editor is replaced.
    EXPECT_EQ(pane->editor()->text(), QStringLiteral("# Daily\nxyz\nq\n\n"));
    EXPECT_TRUE(view().hasFocus());
    EXPECT_TRUE(store->flushPendingWrites().isEmpty());
    EXPECT_EQ(readFile(QStringLiteral("Daily.md")), QByteArray("# Daily\nxyz\nq\n\n"));
}

// A new note's keys come at once after the command, before its editor is
// built a turn later: they reach the note whether the focus was in another
// field (the sidebar's search) or nowhere (a group without an open note).
TEST_F(EditorPaneTest, KeysTypedStraightAfterANewNoteReachIt)
{
    for (const bool fromField : {true, false}) {
        SCOPED_TRACE(fromField ? "focus in a field" : "no note open");
        // The pane works on the store that openNotes is about to make anew, so it has to go first.
        // In the first round there is no pane yet and the reset does nothing.
        pane.reset();
        openNotes({{QStringLiteral("old.md"), "old text\n"}});
        pane->activateWindow();
        // A child of the pane, so it is deleted with it. It is there in both rounds, which lets
        // the check below find stray keys in either case.
        auto* field = new QLineEdit(pane.get());
        field->show();
        if (fromField) {
            field->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
        } else {
            // With its only tab closed the pane has no editor, so nothing is there that could take
            // the keys when the new note is made.
            ASSERT_TRUE(store->tabs().closeTab(vault.url(QStringLiteral("old.md"))));
            settle();
            ASSERT_EQ(pane->editor(), nullptr);
        }
        const QUrl url = store->operations().addNote();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Work"));
        // Ctrl+End has to work in the gap too: it carries the caret from the heading to the end of
        // the note, so "to do" does not run on after "Work".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("to do"));
        settle();

        EXPECT_TRUE(field->text().isEmpty()) << field->text().toStdString();
        ASSERT_NE(pane->editor(), nullptr);
        // Only "Work" and "to do" are typed; the heading mark and the line breaks belong to the
        // new note.
        EXPECT_EQ(pane->editor()->text(), QStringLiteral("# Work\n\nto do"));
        EXPECT_TRUE(view().hasFocus());
        EXPECT_TRUE(store->flushPendingWrites().isEmpty());
        ASSERT_TRUE(store->selectedURL());
        // The address comes from the store and not from the temporary folder, as the two need not
        // be the same place. For that reason the test also deletes the note itself, and the next
        // round starts without it.
        QFile note(store->selectedURL()->toLocalFile()); // in the store's vault, where new notes go
        ASSERT_TRUE(note.open(QIODevice::ReadOnly)) << url.toString().toStdString();
        EXPECT_EQ(note.readAll(), QByteArray("# Work\n\nto do"));
        note.close();
        EXPECT_TRUE(note.remove());
    }
}

// A note opened for the first time shows its start, caret and view, however
// long it is.
TEST_F(EditorPaneTest, ALongNoteOpensAtItsTop)
{
    QByteArray text = "# Welcome\n\n";
    for (int line = 0; line < 300; ++line)
        text += "A line of the note that the user reads from the top.\n";
    openNotes({{QStringLiteral("long.md"), text}});
    ASSERT_NE(pane->editor(), nullptr);
    EXPECT_EQ(view().selection(), TextSelection::caret(0));
    // A note that fits the pane would have its scroll value at 0 in any case; only a range above 0
    // gives the next check a meaning.
    EXPECT_GT(view().verticalScrollBar()->maximum(), 0) << "the note is longer than the pane";
    EXPECT_EQ(view().verticalScrollBar()->value(), 0);
    pane->grab().save(MirelTest::screenshotPath(QStringLiteral("editor-pane-long-note-opens-at-top")));
}

TEST_F(EditorPaneTest, NoRenameLeavesNoCaretForTheNextNote)
{
    struct Row {
        const char* name;
        QByteArray text;
    };
    // Neither row may rename: the first note already has a name of its own, and the second has a
    // heading that would give a name with a leading dot.
    for (const Row& row : {Row{"plain.md", "# Title\nbody line\n"}, Row{"Untitled.md", "# .plan\nbody line\n"}}) {
        SCOPED_TRACE(row.name);
        pane.reset();
        openNotes({{QString::fromLatin1(row.name), row.text}, {QStringLiteral("other.md"), "x\ny\nz\nlonger text here"}});
        caret(view(), 2);
        // Both headings take 8 characters with their line break, so 12 is in the body and the
        // caret leaves line one. The other note is 22 characters long, so a wrongly kept 12 would
        // fit there and show up.
        caret(view(), 12);
        settle();
        EXPECT_EQ(store->selectedURL(), vault.url(QString::fromLatin1(row.name)));
        // A caret is stored only for a rename. One left here without it would be applied to
        // whichever note loads next.
        EXPECT_EQ(store->restoreCursorOnNextLoad(), std::nullopt);
        select(QStringLiteral("other.md"));
        // A new editor's own caret (the top of the note), not the stale 12.
        EXPECT_EQ(view().selection(), TextSelection::caret(0));
    }
    EXPECT_FALSE(QFile::exists(vault.path(QStringLiteral(".plan.md"))));
}

TEST_F(EditorPaneTest, NoticesBecomeToastsAndAreHandedBack)
{
    openNotes({{QStringLiteral("a.md"), "alpha"}});
    const QString notice = QStringLiteral("File changed externally — your edits saved");
    // The pane passes the notice on within the call and then empties it in the store, so nothing
    // has to settle before the checks.
    store->setExternalReloadNotice(notice);
    EXPECT_EQ(appState->toastMessage(), notice);
    EXPECT_EQ(appState->toastKind(), ToastKind::success);
    EXPECT_EQ(store->externalReloadNotice(), std::nullopt);
    // The overlay is first made here, after the message was set, and must still show it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return toast()->isVisible(); }));
    EXPECT_EQ(toast()->toastView()->symbolName(), QStringLiteral("checkmark.circle.fill"));

    // Puts another message in between, so that the same notice coming again counts as a change.
    // Since the store was emptied after the first time, an equal text is a new notice to it.
    appState->toast(QStringLiteral("something else"), 3.0);
    QSignalSpy shown(appState.get(), &AppState::toastMessageChanged);
    store->setExternalReloadNotice(notice);
    // Exactly one signal: the notice must come through again, but not twice.
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(appState->toastMessage(), notice);

    const QString failure = QStringLiteral("Could not save a.md: No space left on device");
    store->setFileErrorNotice(failure);
    EXPECT_EQ(appState->toastMessage(), failure);
    EXPECT_EQ(appState->toastKind(), ToastKind::warning);
    EXPECT_EQ(store->fileErrorNotice(), std::nullopt);
    // Read without waiting: the overlay is already up and takes the new sign and text when the
    // message changes.
    EXPECT_EQ(toast()->toastView()->symbolName(), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(toast()->toastView()->message(), failure);
}

TEST_F(EditorPaneTest, TheToastRestsInTheBottomRightCornerAndLeavesWhenHidden)
{
    openNotes({{QStringLiteral("a.md"), "alpha"}});
    // Nearly no animation, so the capsule soon reaches its resting place.
    toast()->setAnimationDuration(1);
    // About 2,100 characters, far more than one line can hold, so the width limit and the wrapping
    // come into play.
    appState->toast(QStringLiteral("a long notice ").repeated(150), 0.2);
    ASSERT_TRUE(QTest::qWaitFor([this] { return toast()->isVisible(); }));
    ToastView* capsule = toast()->toastView();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QRect shown(capsule->mapTo(pane.get(), QPoint(0, 0)), capsule->size());
        // QRect::right() and bottom() name the last pixel inside, so in a pane of 800 × 600 the
        // outer edges are 799 and 599, each less the inset. The position is waited for because the
        // capsule may still be moving.
        return shown.right() == 800 - 1 - ToastOverlay::edgeInset && shown.bottom() == 600 - 1 - ToastOverlay::edgeInset;
    }));
    EXPECT_LE(capsule->width(), ToastView::maximumMessageWidth + 12 * 2 + 8 + 14); // capped, wrapped
    EXPECT_TRUE(QTest::qWaitFor([this] { return !toast()->isVisible(); }));
}

} // namespace
