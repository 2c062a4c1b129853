/*
 * Drives a sticky note's window, editor and file together, with real files in a temporary vault
 * and a fake for what the desktop would do. A test writes a note, make() opens it and records the
 * controller's callbacks as strings in one list, and the test then clicks, types or changes the
 * file from outside. Results are read from the frame, the editor, the status line and the bytes on
 * disk. Collapsing destroys the editor and expanding builds a new one, so a text view must be
 * fetched again after each. Saves, animations and file watching finish later, so those tests wait
 * for a condition before they check.
 */
#include "MirelNotes/Windows/StickyNoteWindowController.h"

#include "Core/Notes/SaveTestSupport.h"

#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotes/Editor/MarkdownEditorView.h"
#include "MirelNotes/Editor/TextUndoHandle.h"
#include "MirelNotes/Renderer/WYSIWYGRenderer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/ShadeStyle.h"
#include "MirelNotes/Windows/ModifierKeyObserver.h"
#include "MirelNotes/Windows/NotePreviewWindowView.h"
#include "MirelNotes/Windows/NotePreviewWindows.h"
#include "MirelNotes/Windows/StickyNoteContentView.h"
#include "MirelNotes/Windows/StickyNoteWindow.h"
#include "MirelNotes/Windows/StickyTitleBar.h"
#include "MirelNotes/Windows/StickyTitleButton.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotesCore/Notes/ExternalChangeCheck.h"
#include "MirelNotesCore/Notes/StickyNoteState.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/App/PinnedRendererPrefs.h"
#include "Support/Settle.h"
#include "Support/StoreTestFixture.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QLabel>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// One screen with 25 px taken at the top. A 340 x 300 note of group 0 therefore opens at (550,
// 300), and a snapped strip lies at y = 25.
const StickyScreen stickyWindowScreen{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875)};

// Counts the presses a widget receives.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The second press of a double click arrives as MouseButtonDblClick and is not counted.
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        // Returning false lets the event go on to the widget, so counting does not change what the
        // editor does.
        return false;
    }
};

// Owns one sticky note window at a time, together with the records its callbacks and the fake
// helper write into. The callbacks capture the fixture itself, so the controller must not outlive
// it.
class StickyWindowTest : public StoreTestFixture {
protected:
    StickyWindowTest()
        : StoreTestFixture(QStringLiteral("StickyWindowTests"), TextUndoHandle::factory())
    {
    }

    void SetUp() override
    {
        // The look is set to a known state before a window exists; a test that needs another
        // theme, tint or border changes it afterwards.
        MirelTest::pinRendererPrefs(*prefs, Theme::light);
        prefs->setFloatingTransparent(false);
    }

    void TearDown() override
    {
        // The controller was built on the base fixture's prefs and documents, so it goes first,
        // while they still exist.
        controller.reset();
    }

    QUrl note(const QString& name, const QByteArray& bytes)
    {
        // Opened without the Text flag, so the bytes reach the disk as given, invalid UTF-8
        // included. The file is closed when the function returns, before the caller opens the
        // note.
        QFile file(vault.path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return vault.url(name);
    }

    // Stands in for the window manager, the screen list and the question asked at a failed close.
    // The lambdas read the fixture's fields at the time of the call, so a test can change
    // closeAnyway between two closes.
    StickyWindowHelper helper()
    {
        StickyWindowHelper fake;
        fake.manage = [this](QWidget&) { ++managed; };
        fake.setFloating = [this](QWidget&, bool floating) { floatingCalls.append(floating); };
        fake.screens = [] { return StickyScreens{{stickyWindowScreen}, 0}; };
        fake.confirmCloseWithoutSaving = [this](QWidget&, const QString& reason) {
            closeReasons.append(reason);
            // False is the answer "cancel": the window must stay open.
            return closeAnyway;
        };
        return fake;
    }

    StickyNoteWindowController& make(const QUrl& url, bool isNew = false, int group = 0,
                                     FileContentBinding::Options options = {})
    {
        // The new controller is built before the assignment destroys the old one. A test that
        // opens a second window calls controller.reset() first, so that two windows never overlap
        // on the same prefs and documents.
        controller = std::make_unique<StickyNoteWindowController>(url, group, *prefs, appState, imageLoader, documents, std::nullopt,
                                                                  isNew, helper(), std::move(options));
        // The callbacks are set before show(), so a state change reported by the first show would
        // land in the list too.
        controller->onStateChanged = [this] { events.append(QStringLiteral("state")); };
        controller->onClose = [this] { events.append(QStringLiteral("close")); };
        // The entry holds the file name and the group, for example "restore Back.md 3", so one
        // string comparison checks both arguments and the order of the calls.
        controller->onRestore = [this](const QUrl& restored, int groupIndex) {
            events.append(QStringLiteral("restore %1 %2").arg(restored.fileName()).arg(groupIndex));
        };
        controller->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        return *controller;
    }

    StickyNoteContentView& content() const { return controller->contentView(); }
    // Null while the note is collapsed, as there is no editor then. Do not keep the pointer across
    // a collapse: the expanded note has a new view.
    EditorTextView* textView() const { return content().editor() ? content().editor()->textView() : nullptr; }

    void finishAnimation() const
    {
        // The controller's state and frame() change at once on a collapse; the window's own
        // geometry reaches them only when the animation is over. Tests that read the geometry call
        // this first.
        EXPECT_TRUE(waitUntilIdle([this] { return !controller->isAnimating(); }));
    }

    static bool waitUntilIdle(const std::function<bool()>& condition)
    {
        // qWaitFor runs the event loop between its checks and returns as soon as the condition
        // holds, or false after 3 seconds. It waits for the given condition, whatever else is
        // still going on.
        return QTest::qWaitFor(condition, 3000);
    }

    int managed = 0;
    QList<bool> floatingCalls;
    // State changes, restores and closes share one list, so their order can be checked as well as
    // their number.
    QStringList events;
    QStringList closeReasons;
    bool closeAnyway = false;
    AppState appState;
    ImageLoader imageLoader;
    // Declared after appState and imageLoader, which it is built from, so it is destroyed before
    // them.
    std::unique_ptr<StickyNoteWindowController> controller;
};

TEST_F(StickyWindowTest, OpensCentredEditableAndReportsNothingAtFirstShow)
{
    StickyNoteWindowController& sticky = make(note(QStringLiteral("Plan.md"), "# Plan\n\nbody\n"), false, 2);
    // Runs queued events first, so that a change reported late by the show would be seen by the
    // check for an empty list.
    QCoreApplication::processEvents();
    EXPECT_EQ(managed, 1);
    // Group 2 shifts the centred (550, 300) by 40 px right and up. The controller's frame and the
    // real window must agree.
    EXPECT_EQ(sticky.frame(), QRectF(590, 260, 340, 300));
    EXPECT_EQ(sticky.window()->geometry(), QRect(590, 260, 340, 300));
    EXPECT_TRUE(events.isEmpty()) << events.join(u',').toStdString();
    ASSERT_NE(textView(), nullptr);
    EXPECT_EQ(textView()->text(), QStringLiteral("# Plan\n\nbody\n"));
    EXPECT_FALSE(textView()->options().readOnly);
    EXPECT_TRUE(textView()->options().isSticky);
    EXPECT_EQ(textView()->options().headingScaleFactor, 0.8);
    EXPECT_EQ(content().titleBar().nameLabel()->text(), QStringLiteral("Plan"));
    EXPECT_EQ(content().accent(), groupColor(2));
    EXPECT_TRUE(sticky.stickyState().isFloating());
}

TEST_F(StickyWindowTest, CollapseAndExpandRebuildTheEditorAndSelectTheHeadingOnce)
{
    StickyNoteWindowController& sticky = make(note(QStringLiteral("New.md"), "# Untitled\n\n"), true);
    ASSERT_TRUE(waitUntilIdle([this] { return textView() && textView()->selection().length > 0; }));
    // "# " takes the positions 0 and 1, so the selection starts at 2 and covers the 8 letters of
    // "Untitled", ready to be typed over.
    EXPECT_EQ(textView()->selection(), (TextSelection{2, 8}));
    // The request to select is used up by the first editor; if it stayed set, the editor built by
    // the expand below would select the heading again.
    EXPECT_TRUE(waitUntilIdle([this] { return !content().shouldSelectHeading(); }));

    sticky.toggleCollapse(true);
    EXPECT_TRUE(sticky.stickyState().isCollapsed());
    // The frame is already the final strip and the editor is already gone, although the window is
    // still moving. Snapping took the top from 300 to 25 and kept x and the width.
    EXPECT_EQ(sticky.frame(), QRectF(550, 25, 340, 14));
    EXPECT_EQ(content().editor(), nullptr);
    finishAnimation();
    EXPECT_EQ(sticky.window()->geometry(), QRect(550, 25, 340, 14));
    EXPECT_EQ(sticky.expandedHeight(), 300);

    // Widened while collapsed, it expands at the new width to the old height.
    sticky.window()->setGeometry(500, 25, 420, 14);
    sticky.toggleCollapse(false);
    EXPECT_FALSE(sticky.stickyState().isCollapsed());
    finishAnimation();
    // x and the width come from the strip as the user left it, the height from the 300 remembered
    // at the collapse.
    EXPECT_EQ(sticky.window()->geometry(), QRect(500, 25, 420, 300));
    ASSERT_NE(textView(), nullptr);
    // Gives a delayed selection time to happen; without the wait the next check could pass too
    // early.
    QTest::qWait(50);
    EXPECT_EQ(textView()->selection().length, 0);
    EXPECT_EQ(textView()->text(), QStringLiteral("# Untitled\n\n"));

    // Collapsing without snapping keeps the top edge.
    sticky.window()->move(100, 400);
    sticky.toggleCollapse(false);
    finishAnimation();
    EXPECT_EQ(sticky.window()->geometry(), QRect(100, 400, 420, 14));
}

// A note longer than its window shows its first line whole, from the top,
// when it opens and again after each expand: the editor built into the
// collapsed strip had scrolled its caret into a view a few pixels high, and
// the note opened cut at the top.
TEST_F(StickyWindowTest, ANoteOpensAndExpandsWithItsFirstLineWhole)
{
    // Sixty lines are far higher than a 300 px window, so the view can scroll and a wrong start
    // position would show.
    QByteArray text = "# Long\n\n";
    for (int line = 1; line <= 60; ++line)
        text += "line " + QByteArray::number(line) + "\n";
    StickyNoteWindowController& sticky = make(note(QStringLiteral("Long.md"), text));
    // The layout gives the first line's top in the document, and subtracting the scroll value
    // gives its top in the view. With a top of 4 and a scroll of 10 the result is -6, a line cut
    // at the top. The view is fetched inside, so the function still works after a rebuild.
    const auto firstLineTop = [this] {
        const QRectF first = textView()->document()->documentLayout()->blockBoundingRect(textView()->document()->begin());
        return first.top() - textView()->verticalScrollBar()->value();
    };
    ASSERT_NE(textView(), nullptr);
    MirelTest::settle();
    EXPECT_EQ(textView()->verticalScrollBar()->value(), 0) << "at first show";
    EXPECT_GE(firstLineTop(), 0);
    // Each round collapses and then expands, once in place and once snapped, since both ways build
    // a new editor.
    for (const bool snap : {false, true}) {
        SCOPED_TRACE(snap ? "snapped to the top" : "in place");
        sticky.toggleCollapse(snap);
        finishAnimation();
        sticky.toggleCollapse(snap);
        finishAnimation();
        ASSERT_NE(textView(), nullptr);
        MirelTest::settle();
        EXPECT_EQ(textView()->verticalScrollBar()->value(), 0);
        EXPECT_GE(firstLineTop(), 0);
    }
}

TEST_F(StickyWindowTest, EveryStateChangeIsReportedOnce)
{
    StickyNoteWindowController& sticky = make(note(QStringLiteral("a.md"), "a\n"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(events.isEmpty());

    // A move is reported during the call itself, while the two resizes below are held back until
    // they settle and count as one change, so the total is then 2.
    sticky.window()->move(300, 300);
    EXPECT_EQ(events.size(), 1) << "a move";
    sticky.window()->resize(360, 320);
    sticky.window()->resize(380, 340);
    EXPECT_EQ(events.size(), 1) << "a resize reports when it settles";
    EXPECT_TRUE(waitUntilIdle([this] { return events.size() == 2; }));
    sticky.toggleCollapse(false);
    EXPECT_EQ(events.size(), 3) << "a collapse";
    finishAnimation();
    // Waits longer than the time a resize takes to settle, so a report caused by the animation's
    // own resizes would have arrived and made the count 4.
    QTest::qWait(StickyNoteWindow::resizeSettleMs + 100);
    EXPECT_EQ(events.size(), 3) << "its steps are not reported";
    sticky.toggleCollapse(false);
    EXPECT_EQ(events.size(), 4) << "an expand, which keeps the corner";
    finishAnimation();
    sticky.toggleFloat();
    EXPECT_EQ(events.size(), 5) << "a float toggle";
}

TEST_F(StickyWindowTest, FloatTogglesTwiceBackToFloating)
{
    StickyNoteWindowController& sticky = make(note(QStringLiteral("a.md"), "a\n"));
    sticky.toggleFloat();
    EXPECT_FALSE(sticky.stickyState().isFloating());
    EXPECT_EQ(content().titleBar().floatButton()->symbol(), QStringLiteral("pin"));
    sticky.toggleFloat();
    EXPECT_TRUE(sticky.stickyState().isFloating());
    EXPECT_EQ(content().titleBar().floatButton()->symbol(), QStringLiteral("pin.fill"));
    // The lists are compared whole: opening the window asks for no floating change, and each
    // toggle makes one call and one report.
    EXPECT_EQ(floatingCalls, (QList<bool>{false, true}));
    EXPECT_EQ(events, (QStringList{QStringLiteral("state"), QStringLiteral("state")}));
}

TEST_F(StickyWindowTest, RestoreCallsBackThenCloses)
{
    StickyNoteWindowController& sticky = make(note(QStringLiteral("Back.md"), "a\n"), false, 3);
    QTest::mouseClick(content().titleBar().restoreButton(), Qt::LeftButton);
    // The restore must come before the close, with the note's own group, so that the receiver
    // learns of the note before its window goes.
    EXPECT_EQ(events, (QStringList{QStringLiteral("restore Back.md 3"), QStringLiteral("close")}));
    // The controller is still alive after the close, because this fixture's onClose only records
    // the event.
    EXPECT_FALSE(sticky.window()->isVisible());
}

TEST_F(StickyWindowTest, CtrlDragOverTheEditorMovesTheWindowAndTheEditorGetsNoPress)
{
    StickyNoteWindowController& sticky = make(note(QStringLiteral("a.md"), "some text here\n"));
    ASSERT_NE(textView(), nullptr);
    QWidget* viewport = textView()->viewport();
    PressCounter counter;
    // Qt runs the application's filters before a widget's own, and of those the last installed
    // first. A count of 0 therefore means that the press was taken before it reached the viewport.
    viewport->installEventFilter(&counter);
    const TextSelection before = textView()->selection();
    const QPoint start = viewport->rect().center();
    const QPoint origin = sticky.window()->pos();

    QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, start);
    QTest::mouseMove(viewport, start + QPoint(30, 20));
    // The positions given to the mouse calls are relative to the viewport, which moves along with
    // the window.
    EXPECT_EQ(sticky.window()->pos(), origin + QPoint(30, 20));
    // The pointer stays on the same spot of the moved window.
    QTest::mouseMove(viewport, start + QPoint(10, 5));
    // The window has already moved by (30, 20), so a pointer 10 and 5 px from the pressed spot
    // adds to that: (40, 25) from the origin. Measuring from the first position alone would give
    // (10, 5).
    EXPECT_EQ(sticky.window()->pos(), origin + QPoint(40, 25));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ControlModifier, start + QPoint(10, 5));
    EXPECT_FALSE(sticky.window()->isHandDragging());
    EXPECT_EQ(counter.presses, 0);
    EXPECT_EQ(textView()->selection(), before);
    EXPECT_EQ(events.size(), 2) << "each move step is a change";

    // A plain press reaches the editor.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, start);
    EXPECT_EQ(counter.presses, 1);
}

TEST_F(StickyWindowTest, CtrlUpFromTheEditorCollapsesWithSnappingAndExpandsAgain)
{
    StickyNoteWindowController& sticky = make(note(QStringLiteral("a.md"), "one\ntwo\n"));
    ASSERT_NE(textView(), nullptr);
    // The editor has no command on Ctrl+Up and its text view leaves it: the
    // key goes up to the window, caret unmoved.
    textView()->setFocus();
    // Position 5 is in the second line, so an Up key taken by the editor would have a line to go
    // to.
    textView()->setSelection(TextSelection::caret(5));
    QTest::keyClick(textView(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(sticky.stickyState().isCollapsed());
    EXPECT_EQ(sticky.frame(), QRectF(550, 25, 340, 14));
    finishAnimation();
    // Collapsed, the editor is gone: the window itself takes the key.
    QTest::keyClick(sticky.window(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_FALSE(sticky.stickyState().isCollapsed());
    // The note expands downwards from where the strip lies. It keeps the snapped top of 25 and
    // does not go back to 300.
    EXPECT_EQ(sticky.frame(), QRectF(550, 25, 340, 300));
    // Up alone stays with the editor.
    finishAnimation();
    ASSERT_NE(textView(), nullptr);
    QTest::keyClick(textView(), Qt::Key_Up);
    EXPECT_FALSE(sticky.stickyState().isCollapsed());
}

TEST_F(StickyWindowTest, TitleBarOpacityAndIconsFollowCollapseSnapModeAndAlt)
{
    // In this mode a collapse snaps only while Alt is held, so the icon has to change with the key
    // before the click.
    prefs->setStickyCollapseSnap(StickyCollapseSnap::withOption);
    StickyNoteWindowController& sticky = make(note(QStringLiteral("a.md"), "a\n"));
    StickyTitleBar& bar = content().titleBar();
    EXPECT_EQ(bar.opacity(), 0.0);
    EXPECT_EQ(bar.collapseIcon(), QStringLiteral("rectangle.compress.vertical"));

    // The enter and leave events are sent straight to the bar, so the fade does not depend on
    // where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&bar, &enter);
    EXPECT_TRUE(waitUntilIdle([&bar] { return bar.opacity() == 1.0; }));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);
    EXPECT_TRUE(waitUntilIdle([&bar] { return bar.opacity() == 0.0; }));

    QTest::keyPress(&bar, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(bar.modifierKeys().optionHeld());
    EXPECT_EQ(bar.collapseButton()->symbol(), QStringLiteral("arrow.up.to.line"));
    // Away from the top, a snapped collapse (y = 25) can be told from one in place (y = 400).
    sticky.window()->move(200, 400);
    QTest::mouseClick(bar.collapseButton(), Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(sticky.frame(), QRectF(200, 25, 340, 14)) << "Alt snaps";
    QTest::keyRelease(&bar, Qt::Key_Alt, Qt::NoModifier);
    EXPECT_FALSE(bar.modifierKeys().optionHeld());
    // The icon now offers the expand. It no longer depends on Alt, which has just been released.
    EXPECT_EQ(bar.collapseButton()->symbol(), QStringLiteral("rectangle.expand.vertical"));
    EXPECT_TRUE(waitUntilIdle([&bar] { return bar.opacity() == 1.0; })) << "a collapsed note shows its bar";
    finishAnimation();

    // A double click on the name expands; with "always" every collapse snaps.
    QTest::mouseDClick(bar.nameLabel(), Qt::LeftButton);
    EXPECT_FALSE(sticky.stickyState().isCollapsed());
    finishAnimation();
    // The mode is read again at once: the open bar changes its icon, and a plain click now snaps.
    prefs->setStickyCollapseSnap(StickyCollapseSnap::always);
    EXPECT_EQ(bar.collapseIcon(), QStringLiteral("arrow.up.to.line"));
    sticky.window()->move(200, 400);
    QTest::mouseClick(bar.collapseButton(), Qt::LeftButton);
    EXPECT_EQ(sticky.frame(), QRectF(200, 25, 340, 14));
}

// The theme colours are not whole 8-bit values: a painted pixel may be one off.
::testing::AssertionResult closeTo(const QColor& painted, const QColor& expected, int tolerance = 1)
{
    // The largest difference of the three channels decides, so (250, 250, 250) against (251, 249,
    // 250) is off by 1 and passes. Alpha is not compared.
    const int off = std::max({std::abs(painted.red() - expected.red()), std::abs(painted.green() - expected.green()),
                              std::abs(painted.blue() - expected.blue())});
    if (off <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << painted.name().toStdString() << " is not " << expected.name().toStdString();
}

QColor blended(const QColor& over, double alpha, const QColor& under)
{
    // Plain mixing per channel: alpha parts of the upper colour and 1 - alpha of the lower. The
    // result is opaque, so it can serve as the lower colour of a second blend.
    return QColor::fromRgbF(float(over.redF() * alpha + under.redF() * (1 - alpha)),
                            float(over.greenF() * alpha + under.greenF() * (1 - alpha)),
                            float(over.blueF() * alpha + under.blueF() * (1 - alpha)));
}

TEST_F(StickyWindowTest, BackgroundTintAndBorderArePainted)
{
    prefs->setTheme(Theme::light);
    prefs->setStickyNoteBorder(false);
    prefs->setTintEditorBackground(false);
    make(note(QStringLiteral("a.md"), "a\n"), false, 1);
    const QColor background = ShadeStyle::themeBackground(Theme::light);
    // Away from the text, on the right edge, and in the invisible title bar.
    const QPoint empty(300, 250);
    // The note is 340 px wide, so x = 339 is its last column and 338 the first one inside a border
    // of one pixel. The points index the grabbed image directly, which needs a device pixel ratio
    // of 1.
    const QPoint edge(339, 150);
    const QPoint inner(338, 150);
    const QPoint top(170, 0);
    const QImage plain = content().grab().toImage();
    plain.save(MirelTest::screenshotPath(QStringLiteral("sticky-plain")));
    for (const QPoint point : {empty, edge, top})
        EXPECT_TRUE(closeTo(plain.pixelColor(point), background)) << point.x() << "," << point.y();

    prefs->setStickyNoteBorder(true);
    prefs->setTintEditorBackground(true);
    // Lets the open window take in the changed settings before it is grabbed.
    QCoreApplication::processEvents();
    const QImage styled = content().grab().toImage();
    styled.save(MirelTest::screenshotPath(QStringLiteral("sticky-tinted-bordered")));
    const QColor accent = groupColor(1);
    // The tint is 8% accent over the background, and the border is 50% accent over that tint. With
    // an accent channel of 55 on 255 the tint is 4.4 + 234.6 = 239 and the border (55 + 239) / 2 =
    // 147. Two roundings can add up, hence the tolerance of 2.
    const QColor tinted = blended(accent, 0.08, background);
    EXPECT_TRUE(closeTo(styled.pixelColor(empty), tinted, 2));
    EXPECT_TRUE(closeTo(styled.pixelColor(inner), tinted, 2)) << "the border is one pixel wide";
    EXPECT_TRUE(closeTo(styled.pixelColor(edge), blended(accent, 0.5, tinted), 2));
    EXPECT_TRUE(closeTo(styled.pixelColor(top), blended(accent, 0.5, tinted), 2));

    prefs->setTheme(Theme::dark);
    prefs->setStickyNoteBorder(false);
    prefs->setTintEditorBackground(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(closeTo(content().grab().toImage().pixelColor(empty), ShadeStyle::themeBackground(Theme::dark)));
}

TEST_F(StickyWindowTest, ReadOnlyFromTheEditorAndForUnreadableFiles)
{
    StickyNoteWindowController& sticky = make(note(QStringLiteral("a.md"), "abc\n"));
    // The state is changed, not the editor; the open editor has to follow it both ways without
    // being rebuilt by the test.
    sticky.stickyState().setReadOnly(true);
    ASSERT_NE(textView(), nullptr);
    EXPECT_TRUE(textView()->options().readOnly);
    QTest::keyClicks(textView(), QStringLiteral("xyz"));
    // The check is on the file's content object, so keys that got through would show here even
    // before a save.
    EXPECT_EQ(sticky.fileContent().text(), QStringLiteral("abc\n"));
    sticky.stickyState().setReadOnly(false);
    EXPECT_FALSE(textView()->options().readOnly);

    controller.reset();
    // The bytes FF and FE occur in no valid UTF-8 text, so the file cannot be read as a note. The
    // editor must then refuse keys, or a save would overwrite bytes it could not show.
    make(note(QStringLiteral("bad.md"), QByteArray("ab\xff\xfe cd\n", 8)));
    EXPECT_EQ(controller->fileContent().loadState(), FileContentBinding::LoadState::unreadable);
    ASSERT_NE(textView(), nullptr);
    EXPECT_TRUE(textView()->options().readOnly);
    EXPECT_TRUE(content().statusLine().isVisible());
    EXPECT_EQ(content().statusLine().text(), controller->fileContent().loadFailure());
    EXPECT_FALSE(content().statusLine().text().isEmpty());
}

// A folder takes the note's place while typed words wait for their save: the
// words are kept in a copy at once, and the window says why and where.
TEST_F(StickyWindowTest, AFileTurnedIntoAFolderWhileTypingKeepsTheWordsAndSaysWhere)
{
    const QUrl url = note(QStringLiteral("a.md"), "abc\n");
    FileContentBinding::Options options;
    // Replacing the debounce timer keeps the typed words unsaved for as long as the test needs,
    // with no race against a real save.
    options.debounce = std::make_unique<QTimer>();
    options.debounce->setInterval(std::chrono::hours(1)); // the words wait until the folder comes
    options.allowedRoots = {vault.root()};
    StickyNoteWindowController& sticky = make(url, false, 0, std::move(options));
    ASSERT_NE(textView(), nullptr);
    textView()->setFocus();
    textView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(textView(), QStringLiteral("typed"));
    ASSERT_TRUE(QFile::remove(vault.path(QStringLiteral("a.md"))));
    // A folder under the note's own name: the path exists, but no text can be written to it.
    ASSERT_TRUE(QDir().mkpath(vault.path(QStringLiteral("a.md"))));

    ASSERT_TRUE(waitUntilIdle([&] { return content().statusLine().text().contains(QStringLiteral("kept in")); }))
        << content().statusLine().text().toStdString();
    // The middle part of a copy's name varies, so a pattern finds it. Exactly one match also shows
    // that the words were not kept twice.
    const QStringList copies = QDir(vault.root()).entryList({QStringLiteral("a (conflict *).md")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    QFile copy(vault.path(copies.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The caret was at the end, after the line break, so the copy holds the loaded line and the
    // typed word behind it.
    EXPECT_EQ(copy.readAll(), QByteArray("abc\ntyped"));
    EXPECT_TRUE(content().statusLine().isVisible());
    EXPECT_EQ(content().statusLine().text(),
              sticky.fileContent().loadFailure() + QStringLiteral("\nYour text is kept in ") + copies.first());
    EXPECT_TRUE(textView()->options().readOnly);
}

// Saved words, and then a link leading out of the vault takes the note's
// place: no file holds what the window still shows, so it is kept in a named
// copy at once, and the window says why it turned read-only and where the
// words are.
TEST_F(StickyWindowTest, ANoteRefusedForALinkOutKeepsItsSavedWordsAndSaysWhere)
{
    const QUrl url = note(QStringLiteral("a.md"), "saved words\n");
    QTemporaryDir outside;
    QFile outsideNote(outside.filePath(QStringLiteral("secret.md")));
    ASSERT_TRUE(outsideNote.open(QIODevice::WriteOnly));
    outsideNote.write("outside words\n");
    outsideNote.close();
    FileContentBinding::Options options;
    options.allowedRoots = {vault.root()};
    StickyNoteWindowController& sticky = make(url, false, 0, std::move(options));
    // Makes sure the text was loaded before the file goes; the copy below can only come from what
    // the window holds.
    ASSERT_EQ(sticky.fileContent().text(), QStringLiteral("saved words\n"));
    ASSERT_TRUE(QFile::remove(vault.path(QStringLiteral("a.md"))));
    // On Unix this makes a symbolic link: the path is inside the vault, its target is not.
    ASSERT_TRUE(QFile::link(outsideNote.fileName(), vault.path(QStringLiteral("a.md"))));

    ASSERT_TRUE(waitUntilIdle([&] { return content().statusLine().text().contains(QStringLiteral("kept in")); }))
        << content().statusLine().text().toStdString();
    const QStringList copies = QDir(vault.root()).entryList({QStringLiteral("a (conflict *).md")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    QFile copy(vault.path(copies.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The copy must hold the window's words. Finding the outside note's text here would mean that
    // the link had been followed.
    EXPECT_EQ(copy.readAll(), QByteArray("saved words\n"));
    EXPECT_TRUE(content().statusLine().isVisible());
    EXPECT_EQ(content().statusLine().text(),
              QStringLiteral("it leads outside the vault and the file trees\nYour text is kept in ") + copies.first());
    EXPECT_TRUE(textView()->options().readOnly);
    EXPECT_EQ(sticky.fileContent().text(), QStringLiteral("saved words\n"));
    controller->window()->grab().save(MirelTest::screenshotPath(QStringLiteral("sticky-refused-link-out-kept")));
}

TEST_F(StickyWindowTest, TypingSavesAndANoticeShowsUntilCleared)
{
    StickyNoteWindowController& sticky = make(note(QStringLiteral("a.md"), "abc"));
    ASSERT_NE(textView(), nullptr);
    textView()->setFocus();
    textView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(textView(), QStringLiteral("de"));
    EXPECT_EQ(sticky.fileContent().text(), QStringLiteral("abcde"));
    // An empty result means that the save was made; a value would carry the reason why not. The
    // flush writes at once, so the file can be read without waiting for the debounce.
    EXPECT_FALSE(sticky.fileContent().flushPendingSave());
    QFile file(vault.path(QStringLiteral("a.md")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("abcde"));

    sticky.fileContent().setNotice(QStringLiteral("Merged with the file's outside change"));
    EXPECT_TRUE(content().statusLine().isVisible());
    EXPECT_EQ(content().statusLine().text(), QStringLiteral("Merged with the file's outside change"));
}

// The note is replaced by a link leading out of the vault while a key waits
// for its save: the save cannot be made.
TEST_F(StickyWindowTest, ACloseThatCannotSaveAsksAndCancelKeepsTheWindow)
{
    const QUrl url = note(QStringLiteral("a.md"), "abc");
    FileContentBinding::Options options;
    options.allowedRoots = {vault.root()};
    StickyNoteWindowController& sticky = make(url, false, 0, std::move(options));
    ASSERT_NE(textView(), nullptr);
    textView()->setFocus();
    QTest::keyClicks(textView(), QStringLiteral("x"));
    QTemporaryDir outside;
    SaveTest::writeAsOtherProgram(outside.filePath(QStringLiteral("out.md")), "out");
    ASSERT_TRUE(QFile::remove(url.toLocalFile()));
    // The typed "x" is not in any file yet, and its path now leads out of the allowed roots, so
    // the save made by the close has to fail.
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("out.md")), url.toLocalFile()));

    QTest::mouseClick(content().titleBar().closeButton(), Qt::LeftButton);
    // closeAnyway is still false, so the question is asked once, answered with cancel, and no
    // close is reported.
    ASSERT_EQ(closeReasons.size(), 1);
    EXPECT_FALSE(closeReasons.first().isEmpty());
    EXPECT_TRUE(sticky.window()->isVisible());
    EXPECT_FALSE(events.contains(QStringLiteral("close")));
    EXPECT_TRUE(content().statusLine().isVisible()) << "the reason shows in the window";

    closeAnyway = true;
    sticky.close();
    // The save fails again and the question is asked again. This time the answer lets the window
    // go, and the close is reported once in all.
    EXPECT_EQ(closeReasons.size(), 2);
    EXPECT_FALSE(sticky.window()->isVisible());
    EXPECT_EQ(events.count(QStringLiteral("close")), 1);
}

// Another program's conflicting save while a local edit waits: the outside
// text shows, and the local one is one Undo away in the note's own editor.
TEST_F(StickyWindowTest, UndoBringsBackTheLocalEditAfterAConflictingOutsideChange)
{
    const QUrl url = note(QStringLiteral("c.md"), "one\ntwo\nthree\n");
    FileContentBinding::Options options;
    // With an hour's debounce the local edit is still waiting when the outside file appears, so
    // the flush below meets both.
    options.debounce = std::make_unique<QTimer>();
    options.debounce->setInterval(std::chrono::hours(1));
    StickyNoteWindowController& sticky = make(url, false, 0, std::move(options));
    ASSERT_NE(textView(), nullptr);
    textView()->setFocus();
    textView()->setSelection(TextSelection::caret(0));
    QTest::keyClicks(textView(), QStringLiteral("X"));
    ASSERT_EQ(sticky.fileContent().text(), QStringLiteral("Xone\ntwo\nthree\n"));

    const QString staged = vault.path(QStringLiteral("c.md.other"));
    {
        // The other program's text is prepared under a second name and then moved into place, so
        // the note's path never shows a half-written file.
        QFile outside(staged);
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
        outside.write("uno\ntwo\nthree\n");
        // The buffer is written out before the time is set, since a later write would change the
        // time again. A time one day ahead makes the file look changed even if both writes fall
        // into the same clock tick.
        ASSERT_TRUE(outside.flush());
        ASSERT_TRUE(outside.setFileTime(QDateTime::currentDateTimeUtc().addDays(1), QFileDevice::FileModificationTime));
    }
    // QFile::rename does not replace an existing file, so the old note is removed first.
    ASSERT_TRUE(QFile::remove(url.toLocalFile()));
    ASSERT_TRUE(QFile::rename(staged, url.toLocalFile()));

    // Both sides changed the first line, "Xone" here and "uno" there, so there is no merge: the
    // flush reports the conflict and the outside text wins the window.
    EXPECT_TRUE(sticky.fileContent().flushPendingSave().has_value()) << "the conflict is told";
    EXPECT_TRUE(waitUntilIdle([this] { return textView()->text() == QStringLiteral("uno\ntwo\nthree\n"); }));
    // Taking in the outside text is a single undo step. One Ctrl+Z brings back the whole local
    // text, in the editor and in the content to be saved.
    QTest::keyClick(textView(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(textView()->text(), QStringLiteral("Xone\ntwo\nthree\n"));
    EXPECT_EQ(sticky.fileContent().text(), QStringLiteral("Xone\ntwo\nthree\n"));
}

// The note in a shade tab, a sticky note and the note preview window. What is
// typed in the sticky note shows in the preview window; another program's
// conflicting write is settled where the keys came from, and the preview
// window tells of it as the sticky note does; a save the shade's session
// cannot make is told in both.
TEST_F(StickyWindowTest, ThePreviewWindowFollowsTheNoteAsTheStickyNoteEditsIt)
{
    const QUrl url = note(QStringLiteral("c.md"), "one\ntwo\nthree\n");
    makeStore();
    // The tab is opened before the sticky note, so the store's session already has the document
    // when the note joins it. The check for isManaged() below makes sure of this.
    store->tabs().openTab(url);
    StickyNoteWindowController& sticky = make(url);
    ASSERT_TRUE(sticky.fileContent().sharedDocument()->isManaged());
    const std::shared_ptr<UserDefaults> standardDefaults = UserDefaults::standard(MirelTest::settings());
    NotePreviewWindows previews;
    NotePreviewWindowController* preview = previews.show(
        url, 0, {*store, documents, *prefs, store->historyStore(), appState, *standardDefaults, imageLoader});
    ASSERT_NE(preview, nullptr);
    NotePreviewWindowView& shown = preview->view();
    EXPECT_TRUE(shown.noticeLine().isHidden());

    textView()->setFocus();
    textView()->setSelection(TextSelection::caret(0));
    QTest::keyClicks(textView(), QStringLiteral("X"));
    SaveTest::writeAsOtherProgram(url.toLocalFile(), "uno\ntwo\nthree\n");
    // The first wait proves that typed text reaches the preview; the outside text may replace it
    // only afterwards.
    EXPECT_TRUE(waitUntilIdle([&] { return shown.shownText() == QStringLiteral("Xone\ntwo\nthree\n"); }))
        << shown.shownText().toStdString();
    ASSERT_TRUE(waitUntilIdle([&] { return !shown.noticeLine().isHidden(); })) << "the preview tells of no conflict";
    EXPECT_TRUE(shown.noticeLine().text().startsWith(ExternalChangeCheck::conflictKeptNotice))
        << shown.noticeLine().text().toStdString();
    // The notice also names the copy in which the losing text was kept.
    EXPECT_TRUE(shown.noticeLine().text().contains(QStringLiteral("c (conflict ")));
    EXPECT_TRUE(content().statusLine().text().startsWith(ExternalChangeCheck::conflictKeptNotice));
    EXPECT_TRUE(waitUntilIdle([&] { return shown.shownText() == QStringLiteral("uno\ntwo\nthree\n"); }))
        << shown.shownText().toStdString();

    ASSERT_TRUE(QFile::remove(url.toLocalFile()));
    // A folder on the note's path makes the next save fail, while the text itself can still be
    // shown in both windows.
    ASSERT_TRUE(QDir().mkpath(url.toLocalFile()));
    textView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(textView(), QStringLiteral("four"));
    ASSERT_TRUE(waitUntilIdle([&] { return shown.noticeLine().text().startsWith(QStringLiteral("Could not save c.md")); }))
        << shown.noticeLine().text().toStdString();
    // The failed save must not hold back the text: the preview shows the new word although it is
    // on no disk.
    EXPECT_TRUE(waitUntilIdle([&] { return shown.shownText() == QStringLiteral("uno\ntwo\nthree\nfour"); }))
        << shown.shownText().toStdString();
    EXPECT_EQ(sticky.fileContent().saveState(), FileContentBinding::SaveState::failed);
    EXPECT_TRUE(content().statusLine().text().contains(sticky.fileContent().saveFailure()));
    EXPECT_FALSE(sticky.fileContent().saveFailure().isEmpty());
    EXPECT_TRUE(preview->window().grab().save(MirelTest::screenshotPath(QStringLiteral("note-preview-live-notice"))));
    ASSERT_TRUE(QDir(url.toLocalFile()).removeRecursively());
}

// A sticky note holding the note alone saves, watches and merges it itself:
// what it makes of another program's writes is told in the preview window as
// in the sticky note, the latest outcome replacing the earlier one.
TEST_F(StickyWindowTest, ThePreviewWindowTellsWhatAStickyNoteAloneMadeOfOutsideWrites)
{
    const QUrl url = note(QStringLiteral("c.md"), "one\ntwo\nthree\n");
    makeStore();
    FileContentBinding::Options options;
    options.debounce = std::make_unique<QTimer>();
    options.debounce->setInterval(std::chrono::hours(1)); // written by the flush below only
    StickyNoteWindowController& sticky = make(url, false, 0, std::move(options));
    // No tab holds the note here, so the sticky note's own binding does the saving and watching.
    // With a managed document this test would repeat the one before it.
    ASSERT_FALSE(sticky.fileContent().sharedDocument()->isManaged());
    const std::shared_ptr<UserDefaults> standardDefaults = UserDefaults::standard(MirelTest::settings());
    NotePreviewWindows previews;
    NotePreviewWindowController* preview = previews.show(
        url, 0, {*store, documents, *prefs, store->historyStore(), appState, *standardDefaults, imageLoader});
    ASSERT_NE(preview, nullptr);
    const QLabel& told = preview->view().noticeLine();

    textView()->setFocus();
    textView()->setSelection(TextSelection::caret(0));
    QTest::keyClicks(textView(), QStringLiteral("X"));
    // The outside text differs from the typed one in the same first line, so this write ends in a
    // conflict.
    SaveTest::writeAsOtherProgram(url.toLocalFile(), "uno\ntwo\nthree\n");
    ASSERT_TRUE(waitUntilIdle([&] { return told.text().startsWith(ExternalChangeCheck::conflictKeptNotice); }))
        << told.text().toStdString();
    EXPECT_TRUE(told.text().contains(QStringLiteral("c (conflict "))) << told.text().toStdString();
    EXPECT_TRUE(content().statusLine().text().startsWith(ExternalChangeCheck::conflictKeptNotice));
    EXPECT_TRUE(waitUntilIdle([&] { return preview->view().shownText() == QStringLiteral("uno\ntwo\nthree\n"); }));

    // Now the edits are apart, "four" at the end and "UNO" in the first line, so they can be
    // merged and the new notice replaces the conflict's.
    textView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(textView(), QStringLiteral("four"));
    SaveTest::writeAsOtherProgram(url.toLocalFile(), "UNO\ntwo\nthree\n");
    ASSERT_TRUE(waitUntilIdle([&] { return told.text() == ExternalChangeCheck::mergedNotice; }))
        << told.text().toStdString();
    EXPECT_FALSE(told.isHidden());
    EXPECT_EQ(content().statusLine().text(), ExternalChangeCheck::mergedNotice);
    // No value means no trouble: the merged text is written now, as the timer would take an hour,
    // and the file must hold both changes.
    EXPECT_EQ(sticky.fileContent().flushPendingSave(), std::nullopt);
    EXPECT_EQ(NotesTest::readFile(url.toLocalFile()), "UNO\ntwo\nthree\nfour");
}

// What the open note shows of its settings: the height of each paragraph's
// first line, the ink of the body text and the heading's own colour.
struct ShownLook {
    QList<qreal> lineHeights;
    QFont baseFont;
    QColor bodyInk;
    QColor headingInk;
};

ShownLook shownLook(EditorTextView& view)
{
    ShownLook look;
    // A block without a laid-out line adds no height, so the list can be shorter than the number
    // of paragraphs. Callers compare the sizes first.
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        if (block.layout() && block.layout()->lineCount() > 0)
            look.lineHeights.append(block.layout()->lineAt(0).height());
    }
    look.baseFont = view.document()->defaultFont();
    look.bodyInk = view.palette().color(QPalette::Text);
    const QTextBlock heading = view.document()->begin();
    for (const QTextLayout::FormatRange& range : heading.layout()->formats()) {
        // Ranges that end at position 2 or before cover only the "# " mark and are left out. In "#
        // Plan" a range from 2 with length 4 ends at 6 and gives the heading's ink; of several,
        // the last one counts. Without a match the colour stays invalid.
        if (range.format.hasProperty(QTextFormat::ForegroundBrush) && range.start + range.length > 2)
            look.headingInk = range.format.foreground().color();
    }
    return look;
}

// A setting changed while a note is open restyles it at once, as the shade's
// editor is; before, the note kept its old look until a key was typed in it.
TEST_F(StickyWindowTest, AnOpenNoteFollowsTheEditorSettingsWithoutAKey)
{
    struct Case {
        const char* name;
        Theme startTheme;
        std::function<void(AppPreferences&)> change;
        std::function<void(const ShownLook& before, const ShownLook& after)> check;
    };
    // A view made after the change has the look the open one must take.
    const auto madeNow = [this] {
        const EditorTextView fresh(appState, {*prefs, imageLoader}, textView()->options());
        return std::pair(fresh.document()->defaultFont(), fresh.palette().color(QPalette::Text));
    };
    const auto taller = [madeNow](const ShownLook& before, const ShownLook& after) {
        EXPECT_EQ(after.baseFont.toString(), madeNow().first.toString());
        // A different number of lines would make the pairs below meaningless or read past the end,
        // so the check stops here.
        ASSERT_EQ(after.lineHeights.size(), before.lineHeights.size());
        for (qsizetype i = 0; i < before.lineHeights.size(); ++i)
            EXPECT_GT(after.lineHeights.at(i), before.lineHeights.at(i) * 1.3) << "paragraph " << i;
    };
    const auto recoloured = [madeNow](const ShownLook& before, const ShownLook& after) {
        EXPECT_EQ(after.bodyInk.name(), madeNow().second.name());
        // Matching the fresh view is not enough: without a real change from before, a setting that
        // did nothing would pass too.
        EXPECT_NE(after.bodyInk.rgb(), before.bodyInk.rgb());
        EXPECT_NE(after.headingInk.rgb(), before.headingInk.rgb());
    };
    // Each start theme is chosen so that the change is a real one; the light theme is reached from
    // the dark one and the other way round.
    const std::vector<Case> cases{
        {"body font size, default theme", Theme::dark, [](AppPreferences& p) { p.setBodyFontSize(30); }, taller},
        {"to the light theme", Theme::dark, [](AppPreferences& p) { p.setTheme(Theme::light); }, recoloured},
        {"to the default theme", Theme::light, [](AppPreferences& p) { p.setTheme(Theme::dark); }, recoloured},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prefs are shared by the rounds and still hold the last round's change, so they are
        // pinned anew before the next note opens.
        MirelTest::pinRendererPrefs(*prefs, c.startTheme);
        controller.reset();
        make(note(QStringLiteral("Plan.md"), "# Plan\n\nbody text\n"));
        ASSERT_NE(textView(), nullptr);
        const ShownLook before = shownLook(*textView());
        c.change(*prefs);
        // Only the event loop runs here. No key or click is sent, so what changes is due to the
        // setting alone.
        MirelTest::settle();
        c.check(before, shownLook(*textView()));
    }
}

// The border of a sticky note keeps its workspace's colour when the
// workspaces are reordered and the note follows its workspace to a new place.
TEST_F(StickyWindowTest, TheAccentFollowsTheWorkspaceThroughAReorder)
{
    StickyNoteWindowController& sticky = make(note(QStringLiteral("Plan.md"), "# Plan\n"), false, 2);
    const QColor before = content().accent();
    const qint64 count = prefs->workspaces().size();
    QList<qint64> reversed;
    // Reversing puts group i at count - 1 - i. With four groups the order is 3, 2, 1, 0 and group
    // 2 moves to index 1. The test needs at least three groups, as the note belongs to index 2.
    for (qint64 group = count - 1; group >= 0; --group)
        reversed.append(group);
    prefs->setTabGroupOrder(reversed);
    // The order and the note's index change in two steps, and the colour is compared after both:
    // it belongs to the workspace and not to the place.
    sticky.setGroupIndex(int(count - 1 - 2)); // as the open notes follow a reorder
    EXPECT_EQ(content().accent(), before);
}

} // namespace
