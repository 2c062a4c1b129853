#include "MirelNotes/Navigator/PaneControls.h"
#include "MirelNotes/Navigator/PaneHeader.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TimingCase {
    std::optional<double> wall;
    std::optional<double> render;
    QString text;
};

TEST(PaneHeader, TimingTextCutsBothTimesTowardZero)
{
    const TimingCase cases[] = {
        {42.9, 17.2, QStringLiteral("\u00B7 42ms wall / 17ms render")},
        {0.99, 0.0, QStringLiteral("\u00B7 0ms wall / 0ms render")},
        {1234.5, 999.999, QStringLiteral("\u00B7 1234ms wall / 999ms render")},
        {std::nullopt, 5.0, QString()},
        {5.0, std::nullopt, QString()},
    };
    for (const TimingCase& c : cases)
        EXPECT_EQ(PaneHeader::timingText(c.wall, c.render), c.text);
}

TEST(PaneHeader, ShowsTheNameWithoutExtensionAndTheFolder)
{
    PaneHeader header;
    header.setNote(QUrl::fromLocalFile(QStringLiteral("/vault/Projects/plan.v2.md")));
    EXPECT_EQ(header.title(), QStringLiteral("plan.v2"));
    EXPECT_EQ(header.folder(), QStringLiteral("Projects"));
    header.setTiming(42.9, 17.2);
    EXPECT_EQ(header.timing(), QStringLiteral("\u00B7 42ms wall / 17ms render"));
    header.setTiming(42.9, std::nullopt);
    EXPECT_EQ(header.timing(), QString());
}

TEST(PaneHeader, ControlsMoveUnderTheTitleWhenBothDoNotFit)
{
    QWidget window;
    auto* header = new PaneHeader(&window);
    header->setNote(QUrl::fromLocalFile(QStringLiteral("/vault/Projects/a rather long note name.md")));
    header->resize(900, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(header->isWide());
    const int wideControlsTop = header->controls().geometry().top();
    header->resize(320, 90);
    QCoreApplication::processEvents();
    EXPECT_FALSE(header->isWide());
    // Right-aligned on a row of their own, below the title.
    EXPECT_GT(header->controls().geometry().top(), wideControlsTop);
    EXPECT_EQ(header->controls().geometry().right(), 320 - 12 - 1);
}

} // namespace
