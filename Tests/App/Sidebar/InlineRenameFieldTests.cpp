/*
 * Exercises the line edit for renaming in place. With a valid name, Return or a press elsewhere
 * commits; with an invalid one Return does nothing, and Escape or a press elsewhere cancels. An
 * edit ends once: after either signal didFinish() is true and later presses emit nothing. The
 * field notices presses that land on other widgets but lets them through to their target, and
 * losing the focus alone has no effect. The last tests repeat the main cases with real pointer
 * input, in a child process on a private X server.
 */
#include "MirelNotes/Sidebar/InlineRenameField.h"

#include "Support/App/XvfbChildTest.h"
#include "Support/XvfbServer.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the presses it receives, of either button.
class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    // Does not call the base class, which would ignore the event and pass it on to the parent
    // widget.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// A window with a rename field over "Plan", a button and an empty area.
class InlineRenameFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 200);
        auto* layout = new QVBoxLayout(&window);
        field = new InlineRenameField(&window);
        field->setText(QStringLiteral("Plan"));
        button = new QPushButton(QStringLiteral("Elsewhere"), &window);
        area = new PressCounter;
        area->setMinimumHeight(60);
        layout->addWidget(field);
        layout->addWidget(button);
        layout->addWidget(area);
        // Has to be set before show(), because showing the field is what makes it take the focus.
        field->setTakesFocusWhenShown(true);
        window.show();
        window.activateWindow();
        // A widget gets the keyboard focus only in an active window, so this wait comes before the
        // one for the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_TRUE(QTest::qWaitFor([this] { return field->hasFocus(); }));
    }

    // The window owns the three widgets below as its children, so the pointers are never deleted
    // here.
    QWidget window;
    InlineRenameField* field = nullptr;
    QPushButton* button = nullptr;
    PressCounter* area = nullptr;
};

TEST_F(InlineRenameFieldTest, TakesTheFocusWithAllTextSelectedOncePerEdit)
{
    EXPECT_EQ(field->selectedText(), QStringLiteral("Plan"));
    // End drops the selection. If the field selected its text again on being shown, "Plan" would
    // be selected afterwards.
    QTest::keyClick(field, Qt::Key_End);
    field->hide();
    field->show();
    // Lets queued events run first, so that a late focus change or selection cannot slip in after
    // the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(field->selectedText().isEmpty()) << "shown again, the field keeps the caret";

    InlineRenameField quiet(&window);
    quiet.setText(QStringLiteral("Other"));
    quiet.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(quiet.hasFocus()) << "only a field asked to takes the focus";
}

TEST_F(InlineRenameFieldTest, TypingWritesEveryEditOutAndAnEqualValueKeepsTheCaret)
{
    QSignalSpy edits(field, &QLineEdit::textEdited);
    // The first key replaces the selected "Plan", so two keys give "Ab" and one signal each.
    QTest::keyClicks(field, QStringLiteral("Ab"));
    ASSERT_EQ(edits.count(), 2);
    EXPECT_EQ(edits.last().first().toString(), QStringLiteral("Ab"));
    // Moves the caret from 2 to 1. QLineEdit::setText() would put it back at the end even for the
    // same text, so an equal value must not reach it.
    QTest::keyClick(field, Qt::Key_Left);
    field->setBoundText(QStringLiteral("Ab"));
    EXPECT_EQ(field->cursorPosition(), 1) << "the same text leaves the caret";
    // QLineEdit emits textEdited for input by the user only, so a value set from code does not
    // come back as an edit.
    field->setBoundText(QStringLiteral("Abc"));
    EXPECT_EQ(field->text(), QStringLiteral("Abc"));
    EXPECT_EQ(edits.count(), 2) << "incoming values are no edits";
}

TEST_F(InlineRenameFieldTest, ReturnWithAValidNameCommitsOnceAndALaterClickDoesNotAgain)
{
    // Qt reports the main key as Key_Return and the one on the keypad as Key_Enter. Each round
    // uses a new field, as a finished one stays finished.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        InlineRenameField other(&window);
        other.show();
        other.setFocus();
        QSignalSpy committed(&other, &InlineRenameField::committed);
        QSignalSpy cancelled(&other, &InlineRenameField::cancelled);
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::keyClick(&other, key);
        EXPECT_EQ(committed.count(), 1);
        EXPECT_TRUE(other.didFinish());
        // A press elsewhere would commit an open edit. This one is already finished, so the count
        // stays at 1 while the button still gets its click.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(committed.count(), 1);
        EXPECT_EQ(cancelled.count(), 0);
        EXPECT_EQ(clicked.count(), 1);
    }
}

TEST_F(InlineRenameFieldTest, ReturnWithAnInvalidNameChangesNothingAndEscapeThenCancels)
{
    field->setValid(false);
    QSignalSpy committed(field, &InlineRenameField::committed);
    QSignalSpy cancelled(field, &InlineRenameField::cancelled);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_EQ(committed.count(), 0);
    // The edit is still open after both keys, which is why Escape can cancel it below.
    EXPECT_FALSE(field->didFinish());
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), QStringLiteral("Plan")) << "no line break";
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_TRUE(field->didFinish());
}

TEST_F(InlineRenameFieldTest, APressOutsideEndsTheEditOnceAndStillReachesItsTarget)
{
    // Both buttons are crossed with both states. The button makes no difference; validity alone
    // decides between commit and cancel.
    const struct {
        Qt::MouseButton button;
        bool valid;
    } cases[] = {{Qt::LeftButton, true}, {Qt::RightButton, true}, {Qt::LeftButton, false}, {Qt::RightButton, false}};
    for (const auto& c : cases) {
        InlineRenameField edit(&window);
        edit.setGeometry(10, 150, 100, 18);
        edit.show();
        edit.setValid(c.valid);
        QSignalSpy committed(&edit, &InlineRenameField::committed);
        QSignalSpy cancelled(&edit, &InlineRenameField::cancelled);
        const int before = area->presses;
        QTest::mousePress(area, c.button, {}, QPoint(5, 5));
        QTest::mouseRelease(area, c.button, {}, QPoint(5, 5));
        // The first press ends the edit and the second finds it finished. The signals therefore
        // stop at one, while the area counts both presses.
        QTest::mousePress(area, c.button, {}, QPoint(8, 8));
        EXPECT_EQ(committed.count(), c.valid ? 1 : 0) << c.button;
        EXPECT_EQ(cancelled.count(), c.valid ? 0 : 1) << c.button;
        EXPECT_EQ(area->presses, before + 2) << "the filter consumes nothing";
        // Ends the second press, so that the next round does not start with a button held down.
        QTest::mouseRelease(area, c.button, {}, QPoint(8, 8));
    }
    InlineRenameField last(&window);
    last.setGeometry(10, 150, 100, 18);
    last.show();
    QSignalSpy clicked(button, &QPushButton::clicked);
    QSignalSpy committed(&last, &InlineRenameField::committed);
    // A button clicks only after it has seen both press and release, so a press swallowed by the
    // field would show up as a missing click.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(committed.count(), 1);
    EXPECT_EQ(clicked.count(), 1) << "the click that ends the rename still clicks";
}

TEST_F(InlineRenameFieldTest, PressesInsideTheFieldEndNothing)
{
    QSignalSpy committed(field, &InlineRenameField::committed);
    QSignalSpy cancelled(field, &InlineRenameField::cancelled);
    // Two points close to opposite corners and the centre, so the whole area of the field has to
    // count as inside.
    for (const QPoint point : {QPoint(1, 1), QPoint(field->width() - 2, field->height() - 2), field->rect().center()}) {
        QTest::mouseClick(field, Qt::LeftButton, {}, point);
        QTest::mousePress(field, Qt::RightButton, {}, point);
        QTest::mouseRelease(field, Qt::RightButton, {}, point);
    }
    EXPECT_EQ(committed.count() + cancelled.count(), 0);
    EXPECT_FALSE(field->didFinish());
}

TEST_F(InlineRenameFieldTest, LosingFocusAloneEndsNothing)
{
    QSignalSpy committed(field, &InlineRenameField::committed);
    QSignalSpy cancelled(field, &InlineRenameField::cancelled);
    // Moves the focus without a press, which leaves the loss of focus as the only thing that could
    // end the edit.
    button->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(committed.count() + cancelled.count(), 0);
}

TEST_F(InlineRenameFieldTest, AfterDestructionPressesReachNoHandler)
{
    // The counter and the receiver outlive the field, so a signal sent during its destruction or
    // later would still be counted.
    int ends = 0;
    QObject receiver;
    auto edit = std::make_unique<InlineRenameField>(&window);
    edit->show();
    QObject::connect(edit.get(), &InlineRenameField::committed, &receiver, [&ends] { ++ends; });
    QObject::connect(edit.get(), &InlineRenameField::cancelled, &receiver, [&ends] { ++ends; });
    // Destroys the field in the middle of its edit. If it were still watching presses, the two
    // below would reach a deleted object.
    edit.reset();
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mousePress(area, Qt::RightButton);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(InlineRenameFieldTest, TheTextTurnsRedWhileTheNameIsInvalid)
{
    const QColor normal = field->palette().color(QPalette::Text);
    // If both colours were the same, the checks below could not tell a change from none.
    ASSERT_NE(normal, InlineRenameField::invalidTextColor());
    field->setValid(false);
    EXPECT_EQ(field->palette().color(QPalette::Text), InlineRenameField::invalidTextColor());
    field->setValid(true);
    EXPECT_EQ(field->palette().color(QPalette::Text), normal);
    EXPECT_EQ(field->font().pixelSize(), 12);
    EXPECT_EQ(field->font().weight(), QFont::Medium);
}

// Real X input: the pointer of a private X server clicks in a real window.
// Runs only as the child of the test below.
TEST(InlineRenameFieldOnX11Child, RealLeftAndRightClicksElsewhereEndARename)
{
    if (!XvfbChildTest::isChild())
        GTEST_SKIP() << "runs in a child process on a private X server";
    QWidget window;
    window.setGeometry(40, 40, 400, 320);
    InlineRenameField field(&window);
    field.setGeometry(20, 20, 200, 18);
    field.setText(QStringLiteral("Plan"));
    field.setTakesFocusWhenShown(true);
    QPushButton button(QStringLiteral("Elsewhere"), &window);
    button.setGeometry(20, 100, 120, 30);
    PressCounter area;
    area.setParent(&window);
    area.setGeometry(20, 200, 200, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow(); // no window manager gives it the focus
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return field.hasFocus(); }));
    QSignalSpy committed(&field, &InlineRenameField::committed);
    QSignalSpy clicked(&button, &QPushButton::clicked);

    // Inside: the caret moves to the end, the rename goes on.
    ASSERT_TRUE(XvfbChildTest::pointerTo(field.mapToGlobal(QPoint(190, 9)), 1));
    // The click at x = 190 is far to the right of the short text, so the caret goes to 4, the
    // length of "Plan". Input from the X server arrives through the event loop, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !field.hasSelectedText() && field.cursorPosition() == 4; }));
    EXPECT_FALSE(field.didFinish());

    ASSERT_TRUE(XvfbChildTest::pointerTo(button.mapToGlobal(QPoint(60, 15)), 1));
    // The rename ends on the press and the button clicks on the release, so once the click is seen
    // the commit has already been counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicked.count() == 1; }));
    EXPECT_EQ(committed.count(), 1);

    // Created after the first field has finished, so this is the only edit left that the next
    // press can end.
    InlineRenameField invalid(&window);
    invalid.setGeometry(20, 50, 200, 18);
    invalid.setValid(false);
    invalid.show();
    QSignalSpy cancelled(&invalid, &InlineRenameField::cancelled);
    // The last argument is the X button number, where 1 is the left button and 3 the right one.
    ASSERT_TRUE(XvfbChildTest::pointerTo(area.mapToGlobal(QPoint(30, 30)), 3));
    // The field sees the press before the area does, so the cancel can be checked as soon as the
    // area has counted it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return area.presses == 1; }));
    EXPECT_EQ(cancelled.count(), 1) << "a right click ends the rename too";
    EXPECT_EQ(committed.count(), 1) << "the first field had already finished";
}

class InlineRenameFieldOnX11 : public XvfbTest {};

TEST_F(InlineRenameFieldOnX11, RealLeftAndRightClicksElsewhereEndARename)
{
    // Without a server there is no display for the child to connect to.
    if (!serverReady())
        return;
    // The pattern covers the whole suite of the child, which holds one test. A skipped test would
    // also exit with 0, so the output is checked for one that passed.
    const XvfbChildTest::Result result =
        XvfbChildTest::run(server.displayName(), QStringLiteral("InlineRenameFieldOnX11Child.*"));
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << result.output.toStdString();
}

} // namespace
