/*
 * Drives pasting, dropping and notification-posted inserting of images through a real editor
 * widget on a temporary vault. An accepted image ends up as a file in the _img folder beside the
 * note, or is found already present, and as an embed of width 400 in the text. The tests compare
 * the three places this touches: the view's text and undo stack, the files on disk, and the toast
 * that reports a refusal. The fixture first points the preferences at the vault, then openEditor
 * opens the note and gives the editor its URL, from which the image folder follows.
 */
#include "../EditorTestFixture.h"
#include "../TestImages.h"

#include "MirelNotes/Editor/Images/EditorImageInserter.h"
#include "MirelNotes/Editor/EditorGeometry.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotesCore/Notes/SharedDocument.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextEdit>

namespace {

// Supplies the vault folders, an opened note and the clipboard and drag events. Camera stands for
// a place outside the note's folder, so images dropped from there have to be copied.
class EditorImageInsertTest : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        vault.folder(QStringLiteral("Notes"));
        vault.folder(QStringLiteral("Camera"));
        FileTreeConfig tree; // the store's vault is the temporary one
        tree.id = QUuid::createUuid();
        tree.rootPath = vault.root();
        tree.slug = QStringLiteral("vault");
        prefs->setFileTrees({tree});
    }

    // Marks the editor as the shade pane's whatever the caller passes, which the insert-at-cursor
    // tests depend on. The document URL is set last, as without it an image has no folder to go
    // to.
    EditorTextView& openEditor(const QByteArray& text, EditorOptions options = {})
    {
        options.isShadeEditor = true;
        openNote(QStringLiteral("Notes/Ideas.md"), text);
        MarkdownEditorView& editor = storeEditor(options);
        editor.setDocumentURL(vault.url(QStringLiteral("Notes/Ideas.md")));
        return *editor.textView();
    }

    // Makes the parent folders first, so a test can name a path in a folder that does not exist
    // yet, such as Notes/pics.
    void putFile(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(vault.path(relative)).path());
        writeFile(relative, bytes);
    }

    // The clipboard takes ownership of data, so it must come from new and must not be deleted or
    // used again by the caller. The key press takes the same road as a user's Ctrl+V.
    static void paste(EditorTextView& view, QMimeData* data)
    {
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    }

    // Offers the encoded bytes under their MIME type instead of a decoded image, so a test can
    // tell whether they were written unchanged.
    static QMimeData* pngClipboard(const QByteArray& png)
    {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), png);
        return data;
    }

    // A drag of `data` that enters, moves and drops at a character.
    static bool drop(QTextEdit& view, qsizetype position, const QMimeData& data)
    {
        // Takes a plain QTextEdit so that the same gesture can be played on the editor and on an
        // ordinary text view for comparison.
        QTextCursor cursor(view.document());
        cursor.setPosition(int(position));
        // cursorRect is in viewport coordinates, as the drop events are. One pixel to the right
        // keeps the point on the far side of the cursor line, so it resolves to this position and
        // not the one before.
        const QPoint point = view.cursorRect(cursor).center() + QPoint(1, 0);
        // A scroll area receives drag events on its viewport, and a drop is preceded by an enter
        // and a move as in a real drag. The events hold only a pointer to data, which must outlive
        // this call.
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        QDropEvent dropped(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &dropped);
        return dropped.isAccepted();
    }

    // Ownership stays with the caller here, unlike with paste, because drag events do not take
    // over their data.
    static std::unique_ptr<QMimeData> fileDrag(const QList<QUrl>& urls)
    {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }
};

TEST_F(EditorImageInsertTest, APastedPngIsWrittenAndEmbeddedAsOneUndoStep)
{
    EditorTextView& view = openEditor("Hello\n");
    // Position 5 lies between "Hello" and its newline, so the embed continues the line.
    caret(view, 5);
    const qsizetype stepsBefore = view.undoHandle().stack().count();
    const QByteArray png = TestImages::png({20, 10}, Qt::red);
    paste(view, pngClipboard(png));

    // The embed brings a newline of its own, which together with the note's original one gives the
    // two at the end. The default name is "screenshot-" and eight hex digits.
    static const QRegularExpression embed(QStringLiteral("^Hello!\\[\\[_img/(screenshot-[0-9a-f]{8}\\.png)\\|400\\]\\]\n\n$"));
    const QRegularExpressionMatch match = embed.match(view.text());
    ASSERT_TRUE(match.hasMatch()) << view.text().toStdString();
    const QString name = match.captured(1);
    EXPECT_EQ(readFile(QStringLiteral("Notes/_img/") + name), png) << "the bytes as the clipboard held them";
    EXPECT_EQ(store->editingContent(), view.text()) << "reaches the note like typing";
    EXPECT_EQ(view.undoHandle().stack().count(), stepsBefore + 1);
    EXPECT_TRUE(store->imageIndex().contains(name)) << "the vault was rescanned";
    EXPECT_TRUE(view.renderer().imageIndex().contains(name));
    // One before the end is between the two newlines: the caret waits on the empty line below the
    // embed.
    EXPECT_EQ(view.selection(), TextSelection::caret(view.text().size() - 1));

    // Undo takes back the text alone; deleting the file too would leave a later redo pointing at
    // nothing.
    view.undo();
    EXPECT_EQ(view.text(), QStringLiteral("Hello\n"));
    EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("Notes/_img/") + name))) << "the file stays";
}

TEST_F(EditorImageInsertTest, ASecondPasteOfTheSameNameGetsTheNextFreeName)
{
    EditorTextView& view = openEditor("");
    // A fixed name forces the clash that the default names would hardly ever produce.
    view.imageInserter().setNameSource([] { return QStringLiteral("screenshot-0000beef.png"); });
    paste(view, pngClipboard(TestImages::png({4, 4}, Qt::red)));
    paste(view, pngClipboard(TestImages::png({4, 4}, Qt::blue)));
    paste(view, pngClipboard(TestImages::png({4, 4}, Qt::green)));
    // The caret lands after each embed's newline, so the next paste starts a new line. A taken
    // name gets -2, then -3 before its extension.
    EXPECT_EQ(view.text(), QStringLiteral("![[_img/screenshot-0000beef.png|400]]\n"
                                          "![[_img/screenshot-0000beef-2.png|400]]\n"
                                          "![[_img/screenshot-0000beef-3.png|400]]\n"));
    // The three pastes differ in colour, so equal bytes prove that the first file was not
    // overwritten by a later paste.
    EXPECT_EQ(readFile(QStringLiteral("Notes/_img/screenshot-0000beef.png")), TestImages::png({4, 4}, Qt::red));
    EXPECT_EQ(readFile(QStringLiteral("Notes/_img/screenshot-0000beef-3.png")), TestImages::png({4, 4}, Qt::green));
}

// Whatever name the source gives, nothing is written outside the attachment
// folder: a name that is no plain file name inserts nothing and says so.
TEST_F(EditorImageInsertTest, APastedNameThatIsNoPlainFileNameIsRefused)
{
    EditorTextView& view = openEditor("Hello\n");
    // Covers climbing out by relative paths, an absolute path, a bare parent folder, a null name
    // and a name holding a NUL character.
    for (const QString& name : {QStringLiteral("../evil.png"), QStringLiteral("../../x.png"), vault.path(QStringLiteral("abs.png")),
                                QStringLiteral(".."), QString(), QString(QChar(0))}) {
        // The name is captured by value, since the inserter keeps the source after this pass of
        // the loop has ended.
        view.imageInserter().setNameSource([name] { return name; });
        // A new spy in each pass starts from zero, so the count below belongs to this one paste.
        QSignalSpy toasts(appState.get(), &AppState::toastMessageChanged);
        paste(view, pngClipboard(TestImages::png({4, 4}, Qt::red)));
        EXPECT_EQ(view.text(), QStringLiteral("Hello\n")) << name.toStdString();
        EXPECT_EQ(toasts.count(), 1) << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("evil.png"))));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("abs.png"))));
    // A refused name leaves not even an empty attachment folder behind.
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Notes/_img"))));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(vault.root()).path() + QStringLiteral("/x.png")));
}

TEST_F(EditorImageInsertTest, AFolderThatCannotBeMadeInsertsNothingAndSaysSo)
{
    EditorTextView& view = openEditor("Hello\n");
    // A plain file at the folder's path makes creating the folder fail without any change of
    // permissions, which would not stop an administrator account.
    writeFile(QStringLiteral("Notes/_img"), "a file where the folder belongs");
    caret(view, 5);
    const qsizetype stepsBefore = view.undoHandle().stack().count();
    QSignalSpy toasts(appState.get(), &AppState::toastMessageChanged);
    paste(view, pngClipboard(TestImages::png({4, 4}, Qt::red)));
    EXPECT_EQ(view.text(), QStringLiteral("Hello\n"));
    // The failure has to come before the edit: an insertion that was made and taken back could
    // still leave a step on the stack.
    EXPECT_EQ(view.undoHandle().stack().count(), stepsBefore);
    ASSERT_EQ(toasts.count(), 1);
    // The message names both the file and the folder. The default name source is at work here, so
    // just the fixed start of the name can be checked.
    EXPECT_TRUE(appState->toastMessage().contains(QStringLiteral("screenshot-")));
    EXPECT_TRUE(appState->toastMessage().contains(QStringLiteral("_img")));
    EXPECT_EQ(appState->toastKind(), ToastKind::warning);
}

TEST_F(EditorImageInsertTest, APasteWithoutANoteFileInsertsNothingAndSaysSo)
{
    EditorTextView& view = openEditor("Hello\n");
    // Takes away the note's location that openEditor had set. The image folder is derived from it,
    // so there is nowhere to write.
    view.renderer().setDocumentURL(std::nullopt);
    caret(view, 5);
    paste(view, pngClipboard(TestImages::png({4, 4}, Qt::red)));
    EXPECT_EQ(view.text(), QStringLiteral("Hello\n"));
    EXPECT_TRUE(appState->showToast());
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Notes/_img"))));
}

TEST_F(EditorImageInsertTest, TextAndHtmlClipboardsPastePlainText)
{
    EditorTextView& view = openEditor("");
    auto* text = new QMimeData;
    // Windows line ends must become single newlines, or stray carriage returns would get into the
    // note.
    text->setText(QStringLiteral("plain\r\nlines"));
    paste(view, text);
    auto* html = new QMimeData;
    html->setHtml(QStringLiteral("<b>bold</b>"));
    // The plain form starts with a space that the HTML form lacks, so the result shows which of
    // the two was pasted.
    html->setText(QStringLiteral(" bold"));
    paste(view, html);
    EXPECT_EQ(view.text(), QStringLiteral("plain\nlines bold"));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Notes/_img"))));
}

TEST_F(EditorImageInsertTest, ADecodableClipboardImageIsSavedAsPng)
{
    EditorTextView& view = openEditor("");
    view.imageInserter().setNameSource([] { return QStringLiteral("screenshot-12345678.png"); });
    auto* data = new QMimeData;
    // This clipboard holds a decoded image and no PNG bytes, so the inserter has to encode it.
    // Unequal sides would reveal swapped dimensions.
    QImage image(6, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    data->setImageData(image);
    paste(view, data);
    // The embed says 400 although the picture is 6 wide: the width is not taken from the image.
    EXPECT_EQ(view.text(), QStringLiteral("![[_img/screenshot-12345678.png|400]]\n"));
    QImage written;
    // Naming the format makes loading fail for anything but PNG data, whatever the file is called.
    ASSERT_TRUE(written.loadFromData(readFile(QStringLiteral("Notes/_img/screenshot-12345678.png")), "PNG"));
    EXPECT_EQ(written.size(), QSize(6, 3));
}

TEST_F(EditorImageInsertTest, DroppedImageFilesAreEmbeddedAtTheDropPoint)
{
    EditorTextView& view = openEditor("one two\n");
    putFile(QStringLiteral("Camera/a.png"), TestImages::png({4, 4}, Qt::red));
    // Neither this nor the GIF holds real image data, so the drop must go by the file name and
    // copy the bytes without decoding. The capital extension has to be recognised and kept.
    putFile(QStringLiteral("Camera/b.JPG"), "jpeg bytes");
    putFile(QStringLiteral("Notes/_img/c.gif"), "gif bytes");
    const std::unique_ptr<QMimeData> data = fileDrag({vault.url(QStringLiteral("Camera/a.png")), vault.url(QStringLiteral("Camera/b.JPG")),
                                     vault.url(QStringLiteral("Notes/_img/c.gif"))});
    const qsizetype stepsBefore = view.undoHandle().stack().count();
    EXPECT_TRUE(drop(view, 4, *data));
    // Position 4 is just before "two". Blank lines part the embeds in the default mode, and one
    // newline after the last pushes "two" onto its own line.
    EXPECT_EQ(view.text(), QStringLiteral("one ![[_img/a.png|400]]\n\n![[_img/b.JPG|400]]\n\n![[_img/c.gif|400]]\ntwo\n"));
    EXPECT_EQ(view.undoHandle().stack().count(), stepsBefore + 1);
    EXPECT_EQ(readFile(QStringLiteral("Notes/_img/a.png")), TestImages::png({4, 4}, Qt::red));
    EXPECT_EQ(readFile(QStringLiteral("Notes/_img/b.JPG")), "jpeg bytes");
    // Two copies and the file that was there make three; a needless copy of c.gif would be a
    // fourth.
    EXPECT_EQ(QDir(vault.path(QStringLiteral("Notes/_img"))).entryList(QDir::Files).size(), 3)
        << "a file already in the folder is not copied again";
}

TEST_F(EditorImageInsertTest, TheSeparatorFollowsTheDropMode)
{
    EditorOptions options;
    // In this mode a single space stands between the embeds in place of the blank line.
    options.multiImageDropMode = MultiImageDropMode::sameLine;
    EditorTextView& view = openEditor("", options);
    putFile(QStringLiteral("Camera/a.png"), "a");
    putFile(QStringLiteral("Camera/b.png"), "b");
    drop(view, 0, *fileDrag({vault.url(QStringLiteral("Camera/a.png")), vault.url(QStringLiteral("Camera/b.png"))}));
    EXPECT_EQ(view.text(), QStringLiteral("![[_img/a.png|400]] ![[_img/b.png|400]]\n"));
}

TEST_F(EditorImageInsertTest, NonImageFilesAndTextTakeThePlainPath)
{
    putFile(QStringLiteral("Camera/notes.txt"), "text");
    QMimeData remote;
    // The address ends like an image file but is not a local one, so there is nothing to copy and
    // it goes in as text.
    remote.setUrls({QUrl(QStringLiteral("https://example.org/a.png"))});
    QMimeData text;
    text.setText(QStringLiteral("new "));
    const std::unique_ptr<QMimeData> file = fileDrag({vault.url(QStringLiteral("Camera/notes.txt"))});
    EditorTextView& view = openEditor("one two\n");
    // What a plain text view makes of the same drops.
    QTextEdit plain;
    plain.setPlainText(QStringLiteral("one two\n"));
    plain.resize(640, 480);
    // The plain view needs a size and a layout before cursorRect can give a usable drop point.
    plain.show();
    // The drops pile up in both views. Position 4 means the same place in each because their texts
    // are compared after every pass.
    for (const QMimeData* data : std::initializer_list<const QMimeData*>{file.get(), &remote, &text}) {
        const QString before = view.text();
        EXPECT_EQ(drop(view, 4, *data), drop(plain, 4, *data)) << data->formats().join(u' ').toStdString();
        EXPECT_EQ(view.text(), plain.toPlainText());
        EXPECT_NE(view.text(), before) << "the drop went in as text";
    }
    EXPECT_TRUE(view.text().contains(QStringLiteral("new ")));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Notes/_img"))));
}

TEST_F(EditorImageInsertTest, ADroppedNameClashEmbedsACopyNotTheOlderImage)
{
    EditorTextView& view = openEditor("");
    // Same name but other contents than the Camera file, while the two same.png files match byte
    // for byte. The first pair must lead to a renamed copy, the second to reuse.
    putFile(QStringLiteral("Notes/_img/IMG_0001.jpg"), "last year's photo");
    putFile(QStringLiteral("Camera/IMG_0001.jpg"), "today's photo");
    putFile(QStringLiteral("Camera/same.png"), "same");
    putFile(QStringLiteral("Notes/pics/same.png"), "same");
    // These files were written after the note was opened, so the index has to be rebuilt and
    // handed to the renderer before the drop can find them.
    store->rescan();
    view.renderer().setImageIndex(store->imageIndex());
    // The file is found under its name in lower case. Without it in the index, the clash below
    // would not be put to the test.
    ASSERT_TRUE(view.renderer().imageIndex().contains(QStringLiteral("img_0001.jpg")));

    drop(view, 0, *fileDrag({vault.url(QStringLiteral("Camera/IMG_0001.jpg")), vault.url(QStringLiteral("Camera/same.png")),
                            vault.url(QStringLiteral("Notes/_img/IMG_0001.jpg"))}));
    // Embed paths are relative to the note's folder: the identical picture is linked where it
    // lies, in pics, and the file dropped from _img itself is linked as it is.
    EXPECT_EQ(view.text(), QStringLiteral("![[_img/IMG_0001-2.jpg|400]]\n\n![[pics/same.png|400]]\n\n"
                                          "![[_img/IMG_0001.jpg|400]]\n"));
    EXPECT_EQ(readFile(QStringLiteral("Notes/_img/IMG_0001.jpg")), "last year's photo");
    EXPECT_EQ(readFile(QStringLiteral("Notes/_img/IMG_0001-2.jpg")), "today's photo");
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Notes/_img/same.png")))) << "identical: not copied";
}

TEST_F(EditorImageInsertTest, AMissingDroppedFileIsReportedAndTheOthersGoIn)
{
    EditorTextView& view = openEditor("");
    putFile(QStringLiteral("Camera/a.png"), "a");
    // The missing file comes first, so the test also shows that a failure does not end the run or
    // leave a separator behind.
    drop(view, 0, *fileDrag({vault.url(QStringLiteral("Camera/gone.png")), vault.url(QStringLiteral("Camera/a.png"))}));
    EXPECT_EQ(view.text(), QStringLiteral("![[_img/a.png|400]]\n"));
    EXPECT_TRUE(appState->toastMessage().contains(QStringLiteral("gone.png")));
}

TEST_F(EditorImageInsertTest, InsertAtCursorChangesOnlyTheShadePanesEditor)
{
    EditorTextView& pane = openEditor("pane\n");
    writeFile(QStringLiteral("Notes/Other.md"), "other\n");
    auto document = std::make_shared<SharedDocument>(vault.url(QStringLiteral("Notes/Other.md")), QStringLiteral("other\n"));
    // This editor belongs to a shared document and not to the store, and does not go through
    // openEditor, which sets the shade flag.
    MarkdownEditorView& sticky = documentEditor(document);
    sticky.setDocumentURL(vault.url(QStringLiteral("Notes/Other.md")));
    putFile(QStringLiteral("Camera/pic.png"), "pic");
    caret(pane, 4);
    // The second editor gets a caret too, so having one is not what decides where the image goes.
    caret(*sticky.textView(), 5);

    NotificationCenter::defaultCenter().post(Notifications::insertImageAtCursor,
                                             {{NotificationUserInfo::url, vault.url(QStringLiteral("Camera/pic.png"))}});
    // The image is inserted at position 4, after "pane", with its own newline before the note's.
    EXPECT_EQ(pane.text(), QStringLiteral("pane![[_img/pic.png|400]]\n\n"));
    EXPECT_EQ(sticky.textView()->text(), QStringLiteral("other\n"));
    // The document is checked besides the view, as an edit could reach either without the other.
    EXPECT_EQ(document->text(), QStringLiteral("other\n"));
}

TEST_F(EditorImageInsertTest, AReadOnlyEditorIgnoresInsertAtCursor)
{
    EditorOptions options;
    // openEditor still marks this as the shade editor, so it is the read-only option that must
    // stop the insertion.
    options.readOnly = true;
    EditorTextView& view = openEditor("text\n", options);
    putFile(QStringLiteral("Camera/pic.png"), "pic");
    NotificationCenter::defaultCenter().post(Notifications::insertImageAtCursor,
                                             {{NotificationUserInfo::url, vault.url(QStringLiteral("Camera/pic.png"))}});
    // A payload that is no URL must be passed over quietly as well.
    NotificationCenter::defaultCenter().post(Notifications::insertImageAtCursor, {{NotificationUserInfo::url, 42}});
    EXPECT_EQ(view.text(), QStringLiteral("text\n"));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Notes/_img"))));
}

} // namespace
