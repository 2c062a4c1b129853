#include "EditorTestFixture.h"

#include "MirelNotes/Editor/KeyEventDescriptor.h"
#include "Support/TestEnvironment.h"

#include <QKeyEvent>

namespace {

using EditorLookAndInputTest = EditorFixture;

// What a user sees of a note: headings, lists, a table, code, and the
// markers of the caret's paragraph shown.
TEST_F(EditorLookAndInputTest, AFixtureNoteAsTheUserSeesIt)
{
    openNote(QStringLiteral("a.md"),
             "# Groceries\n\nA list with **bold**, *italic* and `code`.\n\n## Items\n\n- [ ] apples\n- [x] pears\n"
             "1. first\n2. second\n\n> a quote\n\n| Item  | Qty |\n| ----- | --- |\n| apple | 3   |\n\n"
             "```swift\nlet x = 1\n```\n");
    EditorOptions options;
    options.editorMargin = 8;
    MarkdownEditorView& editor = storeEditor(options);
    editor.resize(640, 560);
    editor.setAutoFillBackground(true);
    QPalette background = editor.palette();
    background.setColor(QPalette::Window, Qt::white);
    editor.setPalette(background);
    EditorTextView& view = *editor.textView();
    caret(view, 30); // inside the paragraph with the bold word: its markers show
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.styles().isHidden(view.text().indexOf(QStringLiteral("**bold"))));
    EXPECT_TRUE(view.styles().isHidden(0)); // the heading's marker, away from the caret
    const QImage image = editor.grab().toImage();
    EXPECT_TRUE(image.save(MirelTest::screenshotPath(QStringLiteral("editor-fixture-note"))));
    EXPECT_EQ(image.width(), 640 * int(image.devicePixelRatio()));
}

// Any note content and any key: no crash, no silent change of characters.
TEST_F(EditorLookAndInputTest, HostileTextsAndUnknownKeysChangeNothing)
{
    // A megabyte on one line, with words; a long line without any break
    // opportunity is kept shorter: Qt's line breaking takes time quadratic in
    // such a line's length (minutes for a megabyte).
    QString megabyteLine;
    while (megabyteLine.size() < (1 << 20))
        megabyteLine += QStringLiteral("word ");
    const QString unbreakable = QString(64 * 1024, u'x');
    QString nul = QStringLiteral("nul ");
    nul.append(QChar(0));
    nul.append(QStringLiteral(" inside"));
    const QList<QString> texts{megabyteLine, unbreakable, nul, QStringLiteral("lone ") + QChar(0xDC00) + QStringLiteral(" low"),
                               QStringLiteral("high ") + QChar(0xD83D), QStringLiteral("\ufffc\ufeff\u200d")};
    for (const QString& text : texts) {
        openNote(QStringLiteral("a.md"), text.toUtf8());
        const QString loaded = store->editingContent();
        MarkdownEditorView& editor = storeEditor();
        EditorTextView& view = *editor.textView();
        EXPECT_EQ(editor.text(), loaded); // a heavy note's view shows it broken for display
        caret(view, view.text().size());
        for (const int key : {0x01ffffff, int(Qt::Key_unknown), int(Qt::Key_F35), int(Qt::Key_Launch0)}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier | Qt::AltModifier, QString());
            QCoreApplication::sendEvent(&view, &press);
        }
        QTest::keyClick(&view, Qt::Key_Backspace, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        EXPECT_EQ(store->editingContent(), editor.text());
        EXPECT_EQ(editor.text().size() <= loaded.size(), true);
        editors.clear();
    }
}

// A note holding a long run without a space (an embedded image's data, say)
// breaks anywhere, so laying it out does not take minutes; an ordinary note
// keeps word wrapping, and a note loses the fallback once the run is gone.
TEST_F(EditorLookAndInputTest, ALongUnbrokenRunBreaksAnywhereOrdinaryNotesWrapWords)
{
    const QByteArray blob = "![](data:image/png;base64," + QByteArray(20'000, 'A') + ")";
    openNote(QStringLiteral("a.md"), "# Title\n\nSome words.\n");
    MarkdownEditorView& editor = storeEditor();
    EditorTextView& view = *editor.textView();
    EXPECT_EQ(view.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    EXPECT_EQ(view.document()->defaultTextOption().wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    store->setEditingContent(QStringLiteral("# Title\n\n") + QString::fromLatin1(blob) + u'\n');
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.text().contains(QString::fromLatin1(blob)));
    EXPECT_EQ(view.document()->defaultTextOption().wrapMode(), QTextOption::WrapAnywhere);

    // Typing a space into the middle of the run: each half is still too long.
    caret(view, 9 + 10'000);
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(view.document()->defaultTextOption().wrapMode(), QTextOption::WrapAnywhere);
    view.selectAll();
    QTest::keyClick(&view, Qt::Key_Delete);
    QTest::keyClicks(&view, QStringLiteral("words"));
    EXPECT_EQ(view.text(), QStringLiteral("words"));
    EXPECT_EQ(view.document()->defaultTextOption().wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    // Another program's change that makes a run too long with the characters
    // beside it on its line, then one that takes the run away again.
    const QString halfRun(6'000, u'B');
    store->setEditingContent(QStringLiteral("# Title\n\n") + halfRun + QStringLiteral("\nend\n"));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.document()->defaultTextOption().wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    store->setEditingContent(QStringLiteral("# Title\n\n") + halfRun + QStringLiteral("C") + halfRun +
                             QStringLiteral("\nend\n"));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.document()->defaultTextOption().wrapMode(), QTextOption::WrapAnywhere);
    store->setEditingContent(QStringLiteral("# Title\n\n") + halfRun + QStringLiteral(" ") + halfRun +
                             QStringLiteral("\nend\n"));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.document()->defaultTextOption().wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

} // namespace
