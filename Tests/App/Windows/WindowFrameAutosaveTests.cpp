/*
 * Checks how a window's geometry is carried to a later window through one UserDefaults entry, held
 * as the text "x y width height". The parsing rules are tested first. Real widgets then show when
 * the entry is written, and that constructing a WindowFrameAutosave is what applies it. The tests
 * that use widgets share one key, so what is stored under it decides where a new window lands.
 */
#include "MirelNotes/Windows/WindowFrameAutosave.h"

#include "MirelNotesCore/Platform/UserDefaults.h"
#include "Support/TestEnvironment.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QString frameAutosaveTestName = QStringLiteral("FrameAutosaveTestWindow");

// An empty string stands for nothing stored yet, which the tests use to tell a pending write from
// a finished one.
QString savedFrame(const UserDefaults& defaults)
{
    return defaults.object(WindowFrameAutosave::key(frameAutosaveTestName)).toString();
}

TEST(WindowFrameAutosave, ParsesOnlyFourIntegersWithAPositiveSize)
{
    // Negative positions are valid, as a screen may lie left of or above the origin. Extra blanks
    // are skipped, but a zero width, a fraction or a fifth number rejects the whole text.
    const struct {
        const char* text;
        std::optional<QRect> frame;
    } cases[] = {
        {"10 20 720 540", QRect(10, 20, 720, 540)},
        {"-300 -20 640 480", QRect(-300, -20, 640, 480)},
        {"  1  2 3 4 ", QRect(1, 2, 3, 4)},
        {"10 20 0 540", std::nullopt},
        {"10 20 720", std::nullopt},
        {"10 20 720 540 5", std::nullopt},
        {"10 20 7.5 540", std::nullopt},
        {"{{10, 20}, {720, 540}}", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowFrameAutosave::parse(QString::fromLatin1(c.text)), c.frame) << c.text;
}

TEST(WindowFrameAutosave, WritesOnHideAndAfterMovesAndRestoresInTheNextWindow)
{
    const std::shared_ptr<UserDefaults> defaults = UserDefaults::standard(MirelTest::settings());
    {
        QWidget window;
        window.setGeometry(100, 100, 300, 200);
        new WindowFrameAutosave(window, frameAutosaveTestName, *defaults);
        EXPECT_EQ(window.geometry(), QRect(100, 100, 300, 200)) << "nothing saved: the window stays";
        window.show();
        window.setGeometry(50, 70, 400, 250);
        EXPECT_TRUE(savedFrame(*defaults).isEmpty()) << "moves are written after a pause";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !savedFrame(*defaults).isEmpty(); }, 3000));
        EXPECT_EQ(savedFrame(*defaults), QStringLiteral("50 70 400 250"));
        // The hide follows without waiting, so only a write made by the hide itself can have
        // stored this second frame.
        window.setGeometry(60, 80, 410, 260);
        window.hide();
        EXPECT_EQ(savedFrame(*defaults), QStringLiteral("60 80 410 260")) << "at once on hide";
    }
    ASSERT_TRUE(defaults->synchronize());
    QWidget next;
    next.setGeometry(0, 0, 100, 100);
    new WindowFrameAutosave(next, frameAutosaveTestName, *defaults);
    EXPECT_EQ(next.geometry(), QRect(60, 80, 410, 260)) << "read back from the standard domain";
}

TEST(WindowFrameAutosave, AFrameThatMeetsNoScreenIsNotRestored)
{
    const std::shared_ptr<UserDefaults> defaults = UserDefaults::standard(MirelTest::settings());
    // The first two texts parse but lie off screen: -9000 plus a width of 400 ends at x = -8600.
    // The last fails in parsing.
    for (const char* text : {"50000 50000 400 300", "-9000 10 400 300", "garbage"}) {
        defaults->set(WindowFrameAutosave::key(frameAutosaveTestName), QString::fromLatin1(text));
        QWidget window;
        window.setGeometry(10, 20, 300, 200);
        new WindowFrameAutosave(window, frameAutosaveTestName, *defaults);
        EXPECT_EQ(window.geometry(), QRect(10, 20, 300, 200)) << text;
    }
}

} // namespace
