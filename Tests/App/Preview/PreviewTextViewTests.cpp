/*
 * Drives a shown preview with real key, mouse and drop events and checks that it can be selected,
 * copied from and clicked, but not edited. The fixture puts a note in a vault, starts a store on
 * it and shows a view of the same text, so a stray edit would show up in the view, in the signals
 * or on disk. Other tests replace the text through setProps and cover the raw mode key, the
 * question before a link opens a script, the theme's background and the hidden caret.
 */
#include "MirelNotes/Drawing/LinkOpener.h"
#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Preview/WholeNotePreviewView.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "PreviewFixture.h"
#include "Support/StoreTestFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString noteText = QStringLiteral("# Note\n\nSome **bold** text and [a link](https://example.com).\n");

// A preview of a vault note, shown, with the store watching the vault.
class PreviewTextViewTest : public PreviewFixture {
protected:
    void SetUp() override
    {
        PreviewFixture::SetUp();
        stores = std::make_unique<StoreFixtureHolder>();
        // The vault path comes from the holder made just above, so the note cannot be written any
        // earlier.
        writeNote(noteText);
        stores->makeStore();
        view = std::make_unique<WholeNotePreviewView>(propsFor(noteText), appState, TextViewServices{*prefs, imageLoader});
        view->resize(600, 400);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->setProps(propsFor(noteText));
        view->textView().setFocus();
    }
    void TearDown() override
    {
        // The view goes first: it was built with the preferences, image loader and state of the
        // base fixture, which the last call tears down.
        view.reset();
        stores.reset();
        PreviewFixture::TearDown();
    }

    void writeNote(const QString& text)
    {
        QFile file(stores->vault.path(QStringLiteral("note.md")));
        // ASSERT_TRUE returns without a value on failure, so this helper has to stay void.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    QString noteOnDisk() const
    {
        QFile file(stores->vault.path(QStringLiteral("note.md")));
        // A file that cannot be opened reads as an empty string, which differs from the note's
        // text, so a lost file fails the comparison too.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    PreviewTextView& tv() const { return view->textView(); }

    void bindRawKey(qint64 keyCode, quint64 modifiers, bool enabled)
    {
        prefs->setBinding({keyCode, modifiers, enabled}, EditorAction::toggleRawMode);
    }

    // Lets one fixture own another as a plain member. The empty TestBody makes the class one that
    // can be created, and the using lines open the inherited members to the outer fixture.
    struct StoreFixtureHolder : StoreTestFixture {
        StoreFixtureHolder()
            : StoreTestFixture(QStringLiteral("PreviewTextViewTests"))
        {
        }
        void TestBody() override {}
        using StoreTestFixture::makeStore;
        using StoreTestFixture::store;
        using StoreTestFixture::vault;
    };

    std::unique_ptr<StoreFixtureHolder> stores;
    std::unique_ptr<WholeNotePreviewView> view;
};

TEST_F(PreviewTextViewTest, IsReadOnlySelectableWithoutUndo)
{
    EXPECT_TRUE(tv().isReadOnly());
    // The qualified call asks Qt's own flag, whatever the plain call above resolves to.
    EXPECT_TRUE(tv().QTextEdit::isReadOnly());
    EXPECT_TRUE(tv().textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(tv().textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_FALSE(tv().document()->isUndoRedoEnabled());
}

TEST_F(PreviewTextViewTest, TypingPasteDropAndDeleteChangeNothing)
{
    QSignalSpy edits(&tv(), &EditorTextView::textDidChange);
    QSignalSpy storeEdits(stores->store.get(), &NoteStore::editingContentChanged);
    // A selection is a start and a length: {2, 4} covers "Note". With text selected, typing,
    // deleting and cutting would each have something to remove.
    tv().setSelection({2, 4});
    QTest::keyClicks(&tv(), QStringLiteral("typed"));
    QTest::keyClick(&tv(), Qt::Key_Delete);
    QTest::keyClick(&tv(), Qt::Key_Backspace);
    QTest::keyClick(&tv(), Qt::Key_Return);
    QTest::keyClick(&tv(), Qt::Key_Tab);
    QTest::keyClick(&tv(), Qt::Key_B, Qt::ControlModifier); // the editor's bold command

    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(&tv(), Qt::Key_V, Qt::ControlModifier);
    // Runs the slot by name, so pasting is tried without going through the key handling as well.
    QMetaObject::invokeMethod(&tv(), "paste");
    tv().cut();

    QMimeData dropped;
    dropped.setText(QStringLiteral("dropped"));
    // The event is sent to the viewport, the widget that receives drops in a scroll area, rather
    // than to the text view itself.
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tv().viewport(), &drop);
    // Lets queued work run first, so an edit made with a delay would still be seen by the checks
    // below.
    QCoreApplication::processEvents();

    EXPECT_EQ(tv().text(), noteText);
    EXPECT_EQ(tv().toPlainText(), noteText);
    EXPECT_EQ(edits.count(), 0);
    EXPECT_EQ(noteOnDisk(), noteText);
    EXPECT_EQ(storeEdits.count(), 0);
    EXPECT_EQ(noteOnDisk(), noteText);
}

TEST_F(PreviewTextViewTest, CopyPutsTheSourceOnTheClipboard)
{
    // The selection starts at 8, after "# Note" and two line breaks, and runs 13 units to 21. The
    // asterisks are part of it, so the copy must hold the Markdown source and not the bare words.
    const qsizetype from = noteText.indexOf(QStringLiteral("Some"));
    const qsizetype to = noteText.indexOf(QStringLiteral(" text"));
    tv().setSelection({from, to - from});
    QApplication::clipboard()->clear();
    QTest::keyClick(&tv(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Some **bold**"));
}

TEST_F(PreviewTextViewTest, RawModeKeyIsConsumedWithAndWithoutClosure)
{
    bindRawKey(124, 0, true); // the Right arrow, which would move the caret
    // No closure is set yet. The bound key must still be swallowed: if it went on to the text
    // view, the caret would move from 3 to 4.
    tv().setSelection(TextSelection::caret(3));
    QTest::keyClick(&tv(), Qt::Key_Right);
    EXPECT_EQ(tv().selection(), TextSelection::caret(3));

    int toggles = 0;
    tv().onToggleRawMode = [&toggles] { ++toggles; };
    QTest::keyClick(&tv(), Qt::Key_Right);
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(tv().selection(), TextSelection::caret(3));

    // With a modifier the binding does not hold: the key moves the caret.
    QTest::keyClick(&tv(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(tv().selection(), (TextSelection{3, 1}));
}

TEST_F(PreviewTextViewTest, DisabledBindingPassesTheKeyOn)
{
    bindRawKey(124, 0, false);
    int toggles = 0;
    tv().onToggleRawMode = [&toggles] { ++toggles; };
    tv().setSelection(TextSelection::caret(3));
    // The same key as in the test above, now with its binding off, so it does its ordinary work
    // and moves the caret from 3 to 4.
    QTest::keyClick(&tv(), Qt::Key_Right);
    EXPECT_EQ(toggles, 0);
    EXPECT_EQ(tv().selection(), TextSelection::caret(4));
}

TEST_F(PreviewTextViewTest, DefaultRawKeyTogglesThroughTheClosure)
{
    int toggles = 0;
    tv().onToggleRawMode = [&toggles] { ++toggles; };
    // Control-E as stored is Super+E here.
    QTest::keyClick(&tv(), Qt::Key_E, Qt::MetaModifier);
    EXPECT_EQ(toggles, 1);
    // Ctrl+E must not count as the binding, so the number of toggles stays at 1.
    QTest::keyClick(&tv(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(toggles, 1);
}

// Stands in for the desktop: it records the links and questions it is given and opens nothing. The
// closures hold a pointer to this object, so it has to outlive the use of the opener. With the
// answer left false, each question is refused.
struct FakeDesktop {
    QList<QUrl> opened;
    QStringList questions;
    bool answer = false;
    LinkOpener opener()
    {
        return LinkOpener([this](const QUrl& url) { return opened.append(url), true; },
                          [this](const QString& question) { return questions.append(question), answer; });
    }
};

TEST_F(PreviewTextViewTest, LinkToAScriptAsksBeforeOpening)
{
    const QString script = stores->vault.path(QStringLiteral("run.sh"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho hi\n");
    }
    // The block above has closed the file by now. The owner's execute bit makes it a file that
    // could be run.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString text = QStringLiteral("intro\n\n[run it](%1) and more\n").arg(QUrl::fromLocalFile(script).toString());
    view->setProps(propsFor(text));
    FakeDesktop desktop;
    tv().setLinkOpener(desktop.opener());
    // One past the start, so the position lies inside the link: "run it" begins at 8, after the
    // bracket at 7, and this gives 9.
    const qsizetype at = text.indexOf(QStringLiteral("run it")) + 1;
    ASSERT_TRUE(tv().styles().value<QUrl>(at, AttributeKey::link));
    const QRectF from = tv().geometry().positionRect(at);
    const QRectF to = tv().geometry().positionRect(at + 1);
    // Clicks halfway between the left edges of characters 9 and 10, in the middle of the "u", so
    // rounding to whole pixels cannot push the click off the link.
    QTest::mouseClick(tv().viewport(), Qt::LeftButton, {},
                      QPoint(int((from.x() + to.x()) / 2), int(from.center().y())));
    // Stops the test here if nothing was asked, as first() must not be called on an empty list.
    ASSERT_EQ(desktop.questions.size(), 1);
    EXPECT_TRUE(desktop.questions.first().contains(script));
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_EQ(tv().text(), text);
}

// The theme's background, read at paint time, fills the view.
TEST_F(PreviewTextViewTest, PaintsTheThemeBackground)
{
    view->setProps(propsFor(QStringLiteral("x\n")));
    // Samples three pixels in from the bottom right corner, far from the single "x" at the top.
    // Each grab paints the viewport anew, so a theme set just before is already in the picture.
    const auto cornerColour = [this] {
        return tv().viewport()->grab().toImage().pixelColor(tv().viewport()->width() - 3,
                                                            tv().viewport()->height() - 3);
    };
    prefs->setTheme(Theme::light);
    const QColor light = cornerColour();
    prefs->setTheme(Theme::dark);
    const QColor dark = cornerColour();
    EXPECT_GT(light.lightness(), 200);
    EXPECT_LT(dark.lightness(), 80);
    screenshot(*view, QStringLiteral("PreviewTextViewDarkBackground"));
}

// Pixels around the caret that differ from the line's background far right.
int caretPixels(PreviewTextView& view)
{
    const QImage image = view.viewport()->grab().toImage();
    // Widened by two pixels on each side, so a caret drawn beside the reported rectangle is
    // counted too.
    const QRect caret = view.cursorRect().adjusted(-2, 0, 2, 0);
    const QColor background = image.pixelColor(image.width() - 5, caret.center().y());
    int differing = 0;
    for (int y = caret.top(); y <= caret.bottom(); ++y) {
        // The widening can reach left of the image, where there is no pixel to read, so x starts
        // at 0 at the least.
        for (int x = std::max(caret.left(), 0); x <= caret.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The comparison adds 1 or 0. Lightness runs from 0 to 255, and a difference of 40 or
            // less counts as background.
            differing += std::abs(pixel.lightness() - background.lightness()) > 40;
        }
    }
    return differing;
}

// A preview is selectable but shows no text caret: the focused view draws
// nothing where the caret is, yet keys still select and copy.
TEST_F(PreviewTextViewTest, ShowsNoCaretButSelectsAndCopiesByKeyboard)
{
    const QString text = QStringLiteral("abc\n\n\nxyz\n");
    view->setProps(propsFor(text));
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0); // a steady caret: what a grab sees does not depend on the blink
    view->activateWindow();
    tv().setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return tv().hasFocus(); }));
    tv().setSelection(TextSelection::caret(4)); // an empty line: nothing but the caret could be drawn there
    EXPECT_EQ(caretPixels(tv()), 0);
    tv().setCursorWidth(1); // the check sees a caret where one is drawn
    EXPECT_GT(caretPixels(tv()), 0);
    tv().setCursorWidth(0);
    // The flash time belongs to the whole application, so it is put back for the tests that
    // follow.
    QApplication::setCursorFlashTime(flashTime);

    tv().setSelection(TextSelection::caret(0));
    // Three steps with Shift from 0 extend the selection over "abc" and stop before the line
    // break.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&tv(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(tv().selection(), (TextSelection{0, 3}));
    QApplication::clipboard()->clear();
    QTest::keyClick(&tv(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abc"));
}

} // namespace
