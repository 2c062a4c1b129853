#include "MirelNotes/Navigator/PaneControls.h"
#include "MirelNotes/Navigator/PaneHeader.h"

#include <QTest>

#include <functional>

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

// Content that grows after the note is set (the timings arrive, the change
// group shows) moves the controls under the title when the two no longer fit
// side by side, and nothing else has to resize the header for it.
TEST(PaneHeader, ContentThatGrowsMovesTheControlsUnderTheTitle)
{
    static const PaneControls::Colors paneColors{Qt::white, Qt::gray, Qt::blue};
    const std::function<void(PaneHeader&)> growths[] = {
        [](PaneHeader& header) { header.setTiming(123456.0, 654321.0); },
        [](PaneHeader& header) {
            PaneControlsModel::Controls controls;
            controls.openInWindow = true;
            controls.close = true;
            controls.diffGroup = true;
            controls.marksCount = 12345;
            controls.changeSteps = true;
            header.controls().showControls(controls, PreviewMode::preview, paneColors);
        },
    };
    for (const auto& grow : growths) {
        QWidget window;
        auto* header = new PaneHeader(&window);
        header->setNote(QUrl::fromLocalFile(QStringLiteral("/vault/Projects/plan.md")));
        header->controls().showControls({}, PreviewMode::preview, paneColors);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The narrowest width that still keeps both side by side.
        int fitting = 1000;
        for (int width = fitting; width > 100; width -= 10) {
            header->resize(width, 90);
            QCoreApplication::processEvents();
            if (!header->isWide())
                break;
            fitting = width;
        }
        header->resize(fitting, 90);
        QCoreApplication::processEvents();
        ASSERT_TRUE(header->isWide());
        grow(*header);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !header->isWide(); }, 2000)) << "the wide layout stayed";
        EXPECT_LE(header->controls().geometry().right(), header->width() - 12 - 1) << "the controls fit";
    }
}

} // namespace
