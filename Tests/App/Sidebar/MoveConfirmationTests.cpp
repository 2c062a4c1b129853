/*
 * Checks the question asked before dropped files are moved: its wording, and what each way of
 * ending it does to the files and to the shared SidebarState. Tests do not open the dialog
 * themselves; they put a pending drop on the state, and the confirmation built on that state
 * reacts by showing one. A button, a plain close or a drop cleared from outside then ends the
 * question, and both the dialog and the pending drop must be gone.
 */
#include "MirelNotes/Sidebar/MoveConfirmation.h"

#include "MirelNotes/Sidebar/SidebarState.h"
#include "SidebarTestFixture.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(MoveConfirmationMessageTest, OneSourceOrACount)
{
    const QUrl into = QUrl::fromLocalFile(QStringLiteral("/vault/Projects"));
    const QUrl a = QUrl::fromLocalFile(QStringLiteral("/vault/a note.md"));
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/vault/Old"));
    EXPECT_EQ(MoveConfirmation::message({a}, into), QStringLiteral("Move \"a note.md\" into \"Projects\"?"));
    EXPECT_EQ(MoveConfirmation::message({folder}, into), QStringLiteral("Move \"Old\" into \"Projects\"?"));
    EXPECT_EQ(MoveConfirmation::message({a, folder}, into), QStringLiteral("Move 2 items into \"Projects\"?"));
    // The list is counted as given: a stands in it twice and the text still says 3, so duplicates
    // are not folded.
    EXPECT_EQ(MoveConfirmation::message({a, folder, a}, into), QStringLiteral("Move 3 items into \"Projects\"?"));
}

class MoveConfirmationTest : public SidebarStoreTest {
protected:
    MoveConfirmationTest()
        : SidebarStoreTest(QStringLiteral("sidebar.move"))
    {
    }

    void SetUp() override
    {
        SidebarStoreTest::SetUp();
        host.resize(300, 300);
        host.show();
        confirmation = std::make_unique<MoveConfirmation>(*store, state, &host);
    }

    void drop()
    {
        // The fresh id makes a second drop of the same two files differ from the first.
        state.setPendingDrop(PendingDrop{QUuid::createUuid(), {url("a.md"), url("b.md")}, url("Folder"), false});
    }

    QAbstractButton* button(const QString& text) const
    {
        for (QAbstractButton* candidate : confirmation->dialog()->buttons()) {
            // Qt marks a shortcut letter in a button text with &, so it is removed before
            // comparing. text() returns a copy, which leaves the button itself unchanged.
            if (candidate->text().remove(u'&') == text)
                return candidate;
        }
        return nullptr;
    }

    // Members are destroyed in reverse order, so the confirmation goes before the state and the
    // host widget it was given.
    QWidget host;
    SidebarState state;
    std::unique_ptr<MoveConfirmation> confirmation;
};

TEST_F(MoveConfirmationTest, MoveMovesTheFilesAndClearsTheDrop)
{
    drop();
    ASSERT_TRUE(confirmation->dialog());
    EXPECT_EQ(confirmation->dialog()->windowTitle(), QStringLiteral("Move"));
    EXPECT_EQ(confirmation->dialog()->text(), QStringLiteral("Move 2 items into \"Folder\"?"));
    ASSERT_TRUE(button(QStringLiteral("Move")));
    button(QStringLiteral("Move"))->click();

    EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("Folder/a.md"))));
    EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("Folder/b.md"))));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("a.md"))));
    EXPECT_FALSE(state.pendingDrop());
    // The dialog may go only once events have run, so this waits instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !confirmation->dialog(); }));
}

TEST_F(MoveConfirmationTest, CancelOrClosingMovesNothingAndClearsTheDrop)
{
    for (const bool viaCancel : {true, false}) {
        drop();
        ASSERT_TRUE(confirmation->dialog());
        if (viaCancel)
            confirmation->dialog()->button(QMessageBox::Cancel)->click();
        else
            confirmation->dialog()->close();
        EXPECT_FALSE(state.pendingDrop()) << viaCancel;
        EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("a.md"))));
        EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Folder/a.md"))));
        // The next round drops again on the same confirmation, so the old dialog has to be gone
        // first.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !confirmation->dialog(); }));
    }
}

TEST_F(MoveConfirmationTest, ADropClearedElsewhereClosesTheQuestion)
{
    drop();
    ASSERT_TRUE(confirmation->dialog());
    state.setPendingDrop(std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !confirmation->dialog(); }));
    EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("a.md"))));
}

} // namespace
