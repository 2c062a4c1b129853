// The revision-history window as a real X11 window, for how it looks: the
// preview and the diff of a note with several snapshots.
#include "RevisionHistoryWindowFixture.h"

#include "Support/TestEnvironment.h"
#include "Support/XvfbApp.h"

#include <QStackedWidget>
#include <QToolButton>

namespace {

// The check for the X server comes before the base fixture's SetUp, so without a server no window
// is built: a developer's run skips the test, a CI run fails it.
class RevisionHistoryOnX11 : public RevisionWindowFixture {
protected:
    void SetUp() override
    {
        if (!XvfbApp::server()) {
            if (MirelTest::isCI())
                FAIL() << "Xvfb is not installed or did not start, and CI runs every X11 test";
            GTEST_SKIP() << "Xvfb is not installed or did not start";
        }
        RevisionWindowFixture::SetUp();
    }

    void shoot(const QString& name)
    {
        // save() returns false when the picture cannot be written, for example into a missing
        // folder, so a lost screenshot fails the test.
        EXPECT_TRUE(window().grab().save(MirelTest::screenshotPath(name)));
    }
};

TEST_F(RevisionHistoryOnX11, PreviewAndDiffOfANoteWithSeveralSnapshots)
{
    seed({QStringLiteral("# Plans\n\n- [ ] call the **plumber**\n- buy paint\n"),
          QStringLiteral("# Plans\n\n- [x] call the **plumber**\n- buy paint\n- sand the door\n"),
          QStringLiteral("# Plans\n\n- [x] call the **plumber**\n- sand the door\n\n> Paint on Friday.\n"),
          QStringLiteral("# Weekend plans\n\n- [x] call the **plumber**\n- sand the door\n- paint it *blue*\n\n"
                         "> Paint on Friday.\n")});
    RevisionHistoryView& view = showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QTest::mouseClick(view.olderButton(), Qt::LeftButton);
    // Four snapshots have the indexes 0 to 3, and one click on the older button must land on 2.
    EXPECT_EQ(view.model().currentIndex(), 2);
    EXPECT_EQ(view.content()->currentWidget(), view.preview());
    shoot(QStringLiteral("revision-history-preview"));

    QTest::mouseClick(view.diffButton(), Qt::LeftButton);
    // The diff list sits inside a page of the stack, so the page to compare with is the list's
    // parent and not the list itself.
    EXPECT_EQ(view.content()->currentWidget(), view.diffList()->parentWidget());
    EXPECT_GT(view.diffList()->model()->rowCount(), 4);
    shoot(QStringLiteral("revision-history-diff"));
}

} // namespace
