#include "EditorPaneTestFixture.h"

#include "MirelNotes/Editor/BackgroundStyler.h"
#include "MirelNotes/Editor/EditorDocumentLayout.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotesCore/Rendering/TableInfo.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// How long a test lets the idle turns run before it gives up on them.
constexpr int stylingWaitMs = 180'000;

QString mixedSection(int n)
{
    return QStringLiteral("## Section %1\n\n"
                          "Some **bold** text with *emphasis*, a [link](https://example.org/%1) and\n"
                          "`code %1`, ~~struck~~ and ==marked==.\n\n"
                          "- [x] Finished task %1\n- [ ] Open task with a longer description\n  - nested item\n\n"
                          "> A quoted line with *text*.\n\n"
                          "| Name | Value |\n|---|---|\n| a%1 | **b** |\n\n"
                          "```swift\nlet x = %1\n```\n\n")
        .arg(n);
}

QString mixedNote(qsizetype size)
{
    QString text;
    for (int n = 0; text.size() < size; ++n)
        text += mixedSection(n);
    return text;
}

// Reference links used at the top and defined at the very end: a region
// styled on its own must still resolve them.
QString frontMatterAndReferences()
{
    QString text = QStringLiteral("---\ntitle: Long\ntags: [one, two]\n---\n\n# Title\n\n");
    for (int n = 0; n < 900; ++n)
        text += QStringLiteral("Paragraph %1 cites [the source][ref%2] and **this**.\n\n").arg(n).arg(n % 7);
    for (int n = 0; n < 7; ++n)
        text += QStringLiteral("[ref%1]: https://example.org/ref/%1\n").arg(n);
    return text;
}

// One code block longer than any step, between paragraphs.
QString longCodeBlock()
{
    QString text = QStringLiteral("# Code\n\nBefore the *block*.\n\n```cpp\n");
    for (int n = 0; n < 2500; ++n)
        text += QStringLiteral("int value%1 = compute(%1); // line %1\n").arg(n);
    text += QStringLiteral("```\n\nAfter the **block**.\n");
    return text;
}

// One table longer than any step.
QString longTable()
{
    QString text = QStringLiteral("# Table\n\n| Name | Value | Note |\n|---|---|---|\n");
    for (int n = 0; n < 1500; ++n)
        text += QStringLiteral("| row %1 | **%2** | `c%1` |\n").arg(n).arg(n * 7);
    text += QStringLiteral("\nAfter the table.\n");
    return text;
}

// Other scripts, emoji, callouts and deep lists.
QString mixedScripts()
{
    QString text;
    for (int n = 0; n < 500; ++n) {
        text += QStringLiteral("### Zone %1 \U0001F600\n\n"
                               "> [!note] Callout %1\n> with **body** text\n\n"
                               "日本語の*テキスト* %1 and עברית **%1** mixed.\n\n"
                               "1. first\n   - second *level*\n     - third `level`\n\n")
                    .arg(n);
    }
    return text;
}

struct NoteShape {
    const char* name;
    QString text;
};

QList<NoteShape> noteShapes()
{
    return {{"mixed sections", mixedNote(120 * 1024)},
            {"front matter and reference links", frontMatterAndReferences()},
            {"a long code block", longCodeBlock()},
            {"a long table", longTable()},
            {"other scripts, emoji and callouts", mixedScripts()}};
}

// A block with characters carries layout formats once styled; the document
// loads its blocks without any.
bool isStyled(const QTextBlock& block)
{
    return !block.layout()->formats().isEmpty();
}

bool allStyled(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.length() > 1 && !isStyled(block))
            return false;
    }
    return true;
}

// The block before the last with characters, far below any first screen.
QTextBlock farBlock(const QTextDocument& document)
{
    QTextBlock block = document.lastBlock();
    while (block.isValid() && block.length() <= 1)
        block = block.previous();
    return block.previous();
}

// A table's measurements are shared by pointer: two passes make two equal ones.
bool sameValue(const AttributeValue& a, const AttributeValue& b)
{
    using Table = std::shared_ptr<const TableInfo>;
    const Table* tableA = std::get_if<Table>(&a);
    const Table* tableB = std::get_if<Table>(&b);
    if (!tableA || !tableB || !*tableA || !*tableB)
        return a == b;
    const TableInfo& x = **tableA;
    const TableInfo& y = **tableB;
    return x.headers == y.headers && x.bodyRows == y.bodyRows && x.columnCount == y.columnCount
        && x.idealColumnWidths == y.idealColumnWidths && x.rowRanges == y.rowRanges;
}

bool sameAttributes(const TextAttributes& a, const TextAttributes& b)
{
    if (a.entries().size() != b.entries().size())
        return false;
    for (size_t i = 0; i < a.entries().size(); ++i) {
        if (a.entries()[i].first != b.entries()[i].first || !sameValue(a.entries()[i].second, b.entries()[i].second))
            return false;
    }
    return true;
}

class BackgroundStylerTest : public EditorPaneFixture {
protected:
    // A view shown at its size before the text comes, so no later resize
    // restyles it.
    std::unique_ptr<EditorTextView> shownView(bool inSteps)
    {
        auto view = std::make_unique<EditorTextView>(*appState, textViews());
        view->renderer().setStylesInSteps(inSteps);
        view->resize(640, 480);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    static void load(EditorTextView& view, const QString& text, qsizetype caretAt = 0)
    {
        view.loadText(text);
        if (caretAt != 0)
            view.setSelection(TextSelection::caret(caretAt));
        view.fullRender();
    }

    static bool waitStyled(EditorTextView& view)
    {
        return QTest::qWaitFor([&] { return !view.renderer().hasPendingStyling(); }, stylingWaitMs);
    }

    // Block by block, the document's paragraph and character formats, then
    // the renderer's store run by run.
    static void expectSameStyling(EditorTextView& stepwise, EditorTextView& whole)
    {
        ASSERT_EQ(stepwise.text(), whole.text());
        ASSERT_EQ(stepwise.document()->blockCount(), whole.document()->blockCount());
        QTextBlock other = whole.document()->begin();
        for (QTextBlock block = stepwise.document()->begin(); block.isValid(); block = block.next()) {
            if (block.blockFormat() != other.blockFormat() || block.layout()->formats() != other.layout()->formats()) {
                ADD_FAILURE() << "block " << block.blockNumber() << " differs: " << block.text().toStdString();
                return;
            }
            other = other.next();
        }
        const TextRange all{0, stepwise.text().size()};
        const auto runs = stepwise.styles().runs(all);
        const auto wholeRuns = whole.styles().runs(all);
        ASSERT_EQ(runs.size(), wholeRuns.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            ASSERT_EQ(runs[i].first, wholeRuns[i].first) << "run " << i;
            ASSERT_TRUE(sameAttributes(*runs[i].second, *wholeRuns[i].second)) << "run " << i;
        }
    }

    static QImage frame(EditorTextView& view) { return view.viewport()->grab().toImage(); }
};

// The first paint shows every visible block styled while the end of the
// note waits; idle turns then style the rest.
TEST_F(BackgroundStylerTest, TheFirstFrameShowsTheViewportStyledAndIdleTurnsStyleTheRest)
{
    const std::unique_ptr<EditorTextView> view = shownView(true);
    load(*view, mixedNote(200 * 1024));
    const QImage first = frame(*view);
    EXPECT_TRUE(first.save(MirelTest::screenshotPath(QStringLiteral("editor-long-note-first-frame"))));
    ASSERT_TRUE(view->renderer().hasPendingStyling());
    const std::optional<TextRange> shown = view->renderTarget().viewportRange();
    ASSERT_TRUE(shown.has_value());
    int visibleBlocks = 0;
    for (QTextBlock block = view->document()->findBlock(int(shown->start)); block.isValid() && block.position() < shown->end;
         block = block.next()) {
        if (block.length() > 1) {
            ++visibleBlocks;
            EXPECT_TRUE(isStyled(block)) << block.text().toStdString();
        }
    }
    EXPECT_GT(visibleBlocks, 5);
    EXPECT_FALSE(isStyled(farBlock(*view->document())));

    ASSERT_TRUE(waitStyled(*view));
    EXPECT_TRUE(allStyled(*view->document()));
}

// Whatever the shape, what the steps leave equals a whole pass over the text.
TEST_F(BackgroundStylerTest, AfterTheIdleTurnsEachShapeIsStyledAsAWholePassStylesIt)
{
    const std::unique_ptr<EditorTextView> stepwise = shownView(true);
    const std::unique_ptr<EditorTextView> whole = shownView(false);
    for (const NoteShape& shape : noteShapes()) {
        SCOPED_TRACE(shape.name);
        ASSERT_GE(shape.text.size(), WYSIWYGRenderer::stepwiseLength);
        load(*whole, shape.text);
        EXPECT_FALSE(whole->renderer().hasPendingStyling());
        load(*stepwise, shape.text);
        ASSERT_TRUE(stepwise->renderer().hasPendingStyling());
        EXPECT_FALSE(isStyled(farBlock(*stepwise->document())));
        ASSERT_TRUE(waitStyled(*stepwise));
        expectSameStyling(*stepwise, *whole);
    }
}

// Laying out below the viewport repaints nothing on screen, and the new
// height reaches the scroll bar every so often rather than after each slice;
// when the work is over the range reaches the full height.
TEST_F(BackgroundStylerTest, IdleLayoutBelowTheViewportLeavesTheScreenAloneAndEndsWithTheFullRange)
{
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0); // a blinking caret repaints on its own
    const std::unique_ptr<EditorTextView> view = shownView(true);
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } viewportPaints;
    load(*view, mixedNote(200 * 1024));
    frame(*view);
    QCoreApplication::processEvents();
    auto* layout = static_cast<EditorDocumentLayout*>(view->document()->documentLayout());
    ASSERT_GT(layout->estimatedBlocks(), 100);
    QSignalSpy sizeReports(layout, &QAbstractTextDocumentLayout::documentSizeChanged);
    view->viewport()->installEventFilter(&viewportPaints);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->backgroundStyler().isPending() && !view->backgroundStyler().isLayoutPending(); },
                                stylingWaitMs));
    const qint64 elapsed = clock.elapsed();
    QApplication::setCursorFlashTime(flashTime);
    EXPECT_LE(viewportPaints.paints, 1);
    EXPECT_LE(sizeReports.count(), elapsed / EditorDocumentLayout::sizeReportIntervalMs + 2);
    EXPECT_GE(sizeReports.count(), 1);
    EXPECT_GE(view->verticalScrollBar()->maximum() + view->viewport()->height(),
              int(layout->documentSize().height()) - 1);
}

// A jump to a far line (as find and go-to-line make it) and a drag of the
// scroll bar style what comes into view before it is drawn, without an idle
// turn in between.
TEST_F(BackgroundStylerTest, AJumpOrAScrollIntoWaitingTextStylesItBeforeItIsDrawn)
{
    const QString text = mixedNote(200 * 1024);
    const std::unique_ptr<EditorTextView> view = shownView(true);
    load(*view, text);
    ASSERT_TRUE(view->renderer().hasPendingStyling());
    const qsizetype target = text.indexOf(QStringLiteral("## Section 500\n"));
    ASSERT_GT(target, 0);
    ASSERT_FALSE(isStyled(view->document()->findBlock(int(target))));

    view->setSelection(TextSelection::caret(target));
    view->ensureCursorVisible();
    const QImage jumped = frame(*view);
    EXPECT_TRUE(jumped.save(MirelTest::screenshotPath(QStringLiteral("editor-long-note-after-jump"))));
    const std::optional<TextRange> shown = view->renderTarget().viewportRange();
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(shown->start <= target && target < shown->end);
    for (QTextBlock block = view->document()->findBlock(int(shown->start)); block.position() < shown->end;
         block = block.next()) {
        if (block.length() > 1) {
            EXPECT_TRUE(isStyled(block)) << block.text().toStdString();
        }
    }
    EXPECT_TRUE(view->renderer().hasPendingStyling());
    EXPECT_FALSE(isStyled(farBlock(*view->document())));

    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->maximum() * 3 / 4);
    const std::optional<TextRange> dragged = view->renderTarget().viewportRange();
    ASSERT_TRUE(dragged.has_value());
    for (QTextBlock block = view->document()->findBlock(int(dragged->start)); block.position() < dragged->end;
         block = block.next()) {
        if (block.length() > 1) {
            EXPECT_TRUE(isStyled(block)) << block.text().toStdString();
        }
    }
    EXPECT_TRUE(frame(*view).save(MirelTest::screenshotPath(QStringLiteral("editor-long-note-after-scroll"))));

    view->fullRender(); // what the host does when the caret changed paragraphs
    ASSERT_TRUE(waitStyled(*view));
    const std::unique_ptr<EditorTextView> whole = shownView(false);
    load(*whole, text, target);
    expectSameStyling(*view, *whole);
}

// Keys typed while the steps run (in styled text, beside waiting text, over a
// selection that reaches into it) end as a whole pass over the final text.
TEST_F(BackgroundStylerTest, TypingWhileTheStepsRunEndsAsStylingTheFinalTextAtOnce)
{
    const std::unique_ptr<EditorTextView> view = shownView(true);
    load(*view, mixedNote(150 * 1024));
    ASSERT_TRUE(view->renderer().hasPendingStyling());
    view->setFocus();
    caret(*view, 20);
    type(*view, QStringLiteral("typed **bold** "));
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->renderer().hasPendingStyling());
    const qsizetype waiting = view->renderer().pendingStyling().front().start;
    view->setSelection({waiting - 30, 60});
    type(*view, QStringLiteral("# over"));
    QTest::keyClick(view.get(), Qt::Key_Return);
    QCoreApplication::processEvents();
    caret(*view, view->text().size() - 200);
    type(*view, QStringLiteral("far *away*"));
    QTest::keyClick(view.get(), Qt::Key_Backspace);
    QTest::keyClick(view.get(), Qt::Key_Backspace);
    ASSERT_TRUE(waitStyled(*view));

    const std::unique_ptr<EditorTextView> whole = shownView(false);
    load(*whole, view->text(), view->selection().position);
    expectSameStyling(*view, *whole);
}

// Find searches the whole text while the steps run, and the match it jumps
// to far below is styled where it is shown.
TEST_F(BackgroundStylerTest, FindReachesWaitingTextAndItsMatchIsStyledWhereShown)
{
    QString text = mixedNote(200 * 1024);
    text += QStringLiteral("\nThe **needle** is here.\n");
    openNotes({{QStringLiteral("long.md"), text.toUtf8()}});
    ASSERT_TRUE(view().renderer().hasPendingStyling());
    appState->setShowFindBar(true);
    appState->setFindQuery(QStringLiteral("needle"));
    NotificationCenter::defaultCenter().post(Notifications::findQueryChanged);
    EXPECT_EQ(appState->findMatchCount(), 1);
    const qsizetype match = text.indexOf(QStringLiteral("needle"));
    EXPECT_EQ(view().selection(), (TextSelection{match, 6}));
    const QTextBlock block = view().document()->findBlock(int(match));
    EXPECT_TRUE(isStyled(block));
    EXPECT_GT(block.layout()->formats().size(), 1); // the bold run among the plain ones
    EXPECT_FALSE(view().styles().isHidden(match - 2)); // the caret's paragraph shows its markers
    const std::optional<TextRange> shown = view().renderTarget().viewportRange();
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(shown->start <= match && match < shown->end);
    EXPECT_TRUE(pane->grab().save(MirelTest::screenshotPath(QStringLiteral("editor-long-note-find-far-match"))));
}

// Each shape opened from the vault: a queued call runs within half a second
// of the load, while the steps still go on where the first pass left any
// (a shape that is one long table is styled whole by its first pass, as the
// table is one region), and no byte of the file changes.
TEST_F(BackgroundStylerTest, TheWindowAnswersWhileALongNoteIsStyledAndItsFileStaysAsItWas)
{
    const QList<NoteShape> shapes = noteShapes();
    QList<std::pair<QString, QByteArray>> notes{{QStringLiteral("short.md"), "# Short\n"}};
    for (int n = 0; n < shapes.size(); ++n)
        notes.append({QStringLiteral("shape%1.md").arg(n), shapes[n].text.toUtf8()});
    openNotes(notes);
    int seenWaiting = 0;
    for (int n = 0; n < shapes.size(); ++n) {
        SCOPED_TRACE(shapes[n].name);
        const QString name = QStringLiteral("shape%1.md").arg(n);
        // One pass of the event loop at a time, so the first turn that finds
        // the note loaded is caught before idle turns style the rest.
        store->select(vault.url(name));
        const auto loaded = [&] { return pane->editor() && view().text() == shapes[n].text; };
        for (int turn = 0; turn < 100 && !loaded(); ++turn)
            QCoreApplication::processEvents();
        ASSERT_TRUE(loaded());
        const bool waiting = view().renderer().hasPendingStyling();
        seenWaiting += waiting ? 1 : 0;
        bool ran = false;
        bool stylingWhenRan = false;
        QMetaObject::invokeMethod(
            pane.get(),
            [&] {
                ran = true;
                stylingWhenRan = pane->editor()->textView()->renderer().hasPendingStyling();
            },
            Qt::QueuedConnection);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, 500));
        EXPECT_EQ(stylingWhenRan, waiting);
        ASSERT_TRUE(waitStyled(view()));
        EXPECT_TRUE(allStyled(*view().document()));
        store->flushSave();
        EXPECT_EQ(readFile(name), notes[n + 1].second);
    }
    EXPECT_GE(seenWaiting, 3) << "the steps were still running when most shapes had loaded";
}

// The note is emptied while its styling runs (the text a reload hands the
// view), then brought back and replaced from outside while the steps run
// again: the view follows each text, the steps stop or start again, and no
// byte of the file is written by the view.
TEST_F(BackgroundStylerTest, ANoteEmptiedOrReplacedWhileItIsStyledIsShownAsItIsAndNotWritten)
{
    const QByteArray original = mixedNote(200 * 1024).toUtf8();
    openNotes({{QStringLiteral("a.md"), original}});
    ASSERT_TRUE(view().renderer().hasPendingStyling());
    pane->editor()->setExternalText(QString());
    EXPECT_TRUE(view().text().isEmpty());
    EXPECT_FALSE(view().renderer().hasPendingStyling());
    QTest::qWait(50);
    store->flushSave();
    EXPECT_EQ(readFile(QStringLiteral("a.md")), original);

    pane->editor()->setExternalText(QString::fromUtf8(original));
    ASSERT_TRUE(view().renderer().hasPendingStyling());
    const QByteArray replaced = longTable().toUtf8();
    writeFile(QStringLiteral("a.md"), replaced);
    NoteStoreTestAccess::checkOpenFile(*store);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view().text() == QString::fromUtf8(replaced); }, 20'000));
    ASSERT_TRUE(waitStyled(view()));
    EXPECT_TRUE(allStyled(*view().document()));
    store->flushSave();
    EXPECT_EQ(readFile(QStringLiteral("a.md")), replaced);
}

} // namespace
