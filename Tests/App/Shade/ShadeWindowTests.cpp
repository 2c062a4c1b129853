/*
 * Drives a shown shade window with key and close events and checks that it asks to be closed
 * instead of closing itself, and that menu shortcuts work in both of its modes. Key handling
 * depends on focus, so the fixture fills the window with text views and a button and waits until
 * it is active. Requests to close arrive either as a notification, counted by CloseRequests, or as
 * the window's own signal.
 */
#include "MirelNotes/Shade/ShadeWindow.h"

#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "ShadeTestDoubles.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Counts close requests posted while it lives.
struct CloseRequests {
    // The callback captures `this`, so the object must stay where it was built; the counts start
    // at zero for each new one.
    CloseRequests()
    {
        NotificationCenter::defaultCenter().addObserver(Notifications::shadeWindowShouldClose, &context,
                                                        [this](const QVariantMap&, QObject* sender) {
                                                            ++count;
                                                            senders += sender ? 1 : 0;
                                                        });
    }
    QObject context;
    int count = 0;
    int senders = 0;
};

class ShadeWindowKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto content = std::make_unique<QWidget>();
        // The layout is already installed on `content`, so adding the children makes them its own.
        // They have no parent before that.
        auto* layout = new QVBoxLayout(content.get());
        for (QWidget* child : std::initializer_list<QWidget*>{textEdit, plainTextEdit, lineEdit, preview, button})
            layout->addWidget(child);
        preview->setFocusPolicy(Qt::StrongFocus);
        button->setFocusPolicy(Qt::StrongFocus);
        window.setContent(std::move(content));
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        // Without an active window the application reports no focus widget, and the focus cases
        // would all look like "nothing".
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Escape as the focus widget receives it, or the window when none has the focus.
    void pressEscape()
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, Qt::Key_Escape);
    }

    ShadeWindow window;
    QTextEdit* textEdit = new QTextEdit;
    QPlainTextEdit* plainTextEdit = new QPlainTextEdit;
    QLineEdit* lineEdit = new QLineEdit;
    CountingTextView* preview = new CountingTextView;
    QPushButton* button = new QPushButton(QStringLiteral("Button"));
};

TEST_F(ShadeWindowKeys, EscapeInATextViewStaysThereElsewhereItAsksToCloseOnce)
{
    // The first four widgets show text and keep Escape to themselves, so no request is expected;
    // with the button or nothing focused, exactly one is.
    const struct {
        const char* name;
        QWidget* focus;
        int posts;
    } cases[] = {
        {"textEdit", textEdit, 0},
        {"plainTextEdit", plainTextEdit, 0},
        {"lineEdit", lineEdit, 0},
        {"previewView", preview, 0},
        {"button", button, 1},
        {"nothing", nullptr, 1},
    };
    for (const auto& c : cases) {
        if (c.focus)
            c.focus->setFocus();
        else if (QApplication::focusWidget())
            QApplication::focusWidget()->clearFocus();
        // Checks the starting point of the case: a focus change that did not happen would send
        // Escape to the wrong widget. For "nothing" both sides are null.
        ASSERT_EQ(QApplication::focusWidget(), c.focus) << c.name;
        CloseRequests requests;
        pressEscape();
        // A key click is a press and a release, and an unhandled press travels up through the
        // parents. A count of 1 shows that neither leads to a second request.
        EXPECT_EQ(requests.count, c.posts) << c.name;
        EXPECT_EQ(requests.senders, 0) << c.name << ": posted with no sender";
    }
}

TEST_F(ShadeWindowKeys, OtherKeysNeverAskToClose)
{
    button->setFocus();
    CloseRequests requests;
    QTest::keyClick(button, Qt::Key_A);
    // Sent straight to the window, so this key is tried without a child widget seeing it first.
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(requests.count, 0);
}

TEST_F(ShadeWindowKeys, TheCloseButtonAsksTheControllerAndTheWindowStays)
{
    QSignalSpy requested(&window, &ShadeWindow::closeRequested);
    // close() returns false when the window ignores the close event, which leaves the decision to
    // whoever listens to the signal.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(requested.count(), 1);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ShadeWindowKeys, MainMenuShortcutsFireInBothModesAndTheBarShowsOnlyWhenTitled)
{
    QMenu file(QStringLiteral("File"));
    QAction* newNote = file.addAction(QStringLiteral("New Note"));
    newNote->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    int fired = 0;
    QObject::connect(newNote, &QAction::triggered, newNote, [&] { ++fired; });
    window.setMainMenus({&file});
    ASSERT_NE(window.menuBar(), nullptr);
    EXPECT_EQ(window.menuBar()->actions().size(), 1);
    EXPECT_FALSE(window.menuBar()->isVisible()) << "no menu bar on the shade";

    // The bar is still hidden here, so the shortcut has to work without it being shown.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(fired, 1) << "the shade's shortcut";

    window.setTitled(true);
    EXPECT_TRUE(window.menuBar()->isVisible());
    QTest::keyClick(button, Qt::Key_N, Qt::ControlModifier);
    // One more, not two or none: the same action serves both modes. Two actions with one shortcut
    // would be ambiguous to Qt, and neither would trigger.
    EXPECT_EQ(fired, 2) << "the titled window's shortcut";
    window.grab().save(MirelTest::screenshotPath(QStringLiteral("shade-window-titled-menus")));

    window.setTitled(false);
    EXPECT_FALSE(window.menuBar()->isVisible());
}

} // namespace
