/*
 * Calls the layout functions with plain values and compares what they return: which parts are
 * present, which plug-in pane is chosen, and the body's rectangle, outline, border and visible
 * region. The geometry cases share one model. Outside window mode the lowest 18 px are a strip
 * that is not part of the body, and the body's bottom corners are rounded; in window mode the body
 * fills the whole size with square corners. The tests share no state, so each can run alone.
 */
#include "MirelNotes/Shade/ShadeLayoutRules.h"

#include "ShadeViewTestSupport.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/TabAddress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Every combination of the inputs the presence table reads.
QList<ShadeLayoutInput> allInputs()
{
    // Six flags give 64 combinations, and with four tab counts and three border widths the list
    // holds 64 x 4 x 3 = 768 inputs.
    QList<ShadeLayoutInput> inputs;
    for (int bits = 0; bits < (1 << 6); ++bits) {
        // 1 and 2 lie on either side of the point where the tab bar appears; 0 covers a shade with
        // no tabs.
        for (int tabs : {0, 1, 2, 5}) {
            for (double border : {0.0, 2.0, -1.0}) {
                ShadeLayoutInput input;
                // Each flag owns one bit, and any non-zero result converts to true. For example,
                // bits = 5 sets isMinimized (1) and sidebarVisible (4) and leaves the rest false.
                input.isMinimized = bits & 1;
                input.isWindowMode = bits & 2;
                input.sidebarVisible = bits & 4;
                input.showKeyboardShortcuts = bits & 8;
                input.showThemePicker = bits & 16;
                input.showAltTabSwitcher = bits & 32;
                input.tabCount = tabs;
                input.chromeBorderWidth = border;
                inputs.append(input);
            }
        }
    }
    return inputs;
}

TEST(ShadeLayoutRules, PresenceOverEveryCombination)
{
    for (const ShadeLayoutInput& in : allInputs()) {
        const ShadePresence p = ShadeLayoutRules::presence(in);
        // The trace leaves out the three overlay flags, so failures with the same text can come
        // from inputs that differ only in those.
        SCOPED_TRACE(QStringLiteral("min %1 window %2 sidebar %3 tabs %4 border %5")
                         .arg(in.isMinimized).arg(in.isWindowMode).arg(in.sidebarVisible).arg(in.tabCount)
                         .arg(in.chromeBorderWidth).toStdString());
        EXPECT_EQ(p.toolbar, !in.isMinimized);
        // The tab bar depends on the tab count alone, so it stays when the shade is minimised.
        EXPECT_EQ(p.tabBar, in.tabCount >= 2);
        EXPECT_TRUE(p.divider);
        EXPECT_EQ(p.sidebar, in.sidebarVisible && !in.isMinimized);
        // While minimised, exactly one of the tab bar and the restore control is present: the
        // control up to one tab, the bar from two.
        EXPECT_EQ(p.restoreControl, in.isMinimized && in.tabCount <= 1);
        EXPECT_EQ(p.pullTab, !in.isWindowMode);
        EXPECT_EQ(p.bottomRadius, in.isWindowMode ? 0 : 12);
        EXPECT_EQ(p.bottomStrip, in.isWindowMode ? 0 : 18);
        // Both 0.0 and -1.0 must give no border; of the widths tried, only 2.0 draws one.
        EXPECT_EQ(p.border, in.chromeBorderWidth > 0);
        EXPECT_TRUE(p.buildInfo);
        EXPECT_EQ(p.keyboardShortcuts, in.showKeyboardShortcuts);
        EXPECT_EQ(p.themePicker, in.showThemePicker);
        EXPECT_EQ(p.altTabSwitcher, in.showAltTabSwitcher);
    }
}

TEST(ShadeLayoutRules, MinimisedRowsOfTheTable)
{
    ShadeLayoutInput oneTab{.isMinimized = true, .sidebarVisible = true, .tabCount = 1};
    ShadePresence p = ShadeLayoutRules::presence(oneTab);
    EXPECT_FALSE(p.toolbar || p.tabBar || p.sidebar);
    EXPECT_TRUE(p.restoreControl);

    // The second tab is the only change from oneTab, so it alone swaps the restore control for the
    // tab bar.
    ShadeLayoutInput twoTabs{.isMinimized = true, .sidebarVisible = true, .tabCount = 2};
    p = ShadeLayoutRules::presence(twoTabs);
    EXPECT_FALSE(p.toolbar || p.sidebar || p.restoreControl);
    EXPECT_TRUE(p.tabBar);
}

// One selection against one list of installed ids; an empty expected value means that no plug-in
// pane is shown.
struct PaneCase {
    const char* name;
    std::optional<QUrl> selected;
    QStringList installed;
    bool haveProvider;
    std::optional<QString> expected;
};

TEST(ShadeLayoutRules, PaneChoice)
{
    const QUrl board = TabAddress::pluginURL(QStringLiteral("board"), QStringLiteral("Board"));
    // "é" decomposed in the address, composed in the installed list.
    const QUrl decomposed = TabAddress::pluginURL(QStringLiteral("cafe\u0301"), QStringLiteral("Cafe"));
    // Without "//" the text after the scheme is a path, so "mirelplugin:board" has no host to take
    // an id from. The NFC case expects the composed spelling, and since QString compares code
    // units, a result in the decomposed spelling would fail.
    const QList<PaneCase> cases{
        {"no selection", std::nullopt, {QStringLiteral("board")}, true, std::nullopt},
        {"a note", QUrl::fromLocalFile(QStringLiteral("/v/a.md")), {QStringLiteral("board")}, true, std::nullopt},
        {"plug-in address without a host", QUrl(QStringLiteral("mirelplugin:board")), {QStringLiteral("board")}, true,
         std::nullopt},
        {"unknown id", board, {QStringLiteral("other")}, true, std::nullopt},
        {"known id", board, {QStringLiteral("board")}, true, QStringLiteral("board")},
        {"duplicate ids", board, {QStringLiteral("board"), QStringLiteral("board")}, true, QStringLiteral("board")},
        {"no provider", board, {QStringLiteral("board")}, false, std::nullopt},
        {"ids compared in NFC", decomposed, {QStringLiteral("caf\u00e9")}, true, QStringLiteral("caf\u00e9")},
        {"another scheme", QUrl(QStringLiteral("https://board/")), {QStringLiteral("board")}, true, std::nullopt},
    };
    for (const PaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        PaneLog log;
        FakePluginPages pages(log, c.installed);
        // A null provider must give no pane even when the id is in the case's installed list.
        EXPECT_EQ(ShadeLayoutRules::pluginPane(c.selected, c.haveProvider ? &pages : nullptr), c.expected);
    }
}

TEST(ShadeLayoutRules, FirstMatchWinsAmongDuplicates)
{
    // Entries 1 and 2 are the same id in NFC. The search text equals entry 2 code unit for code
    // unit, yet the answer must be 1, because the first equivalent entry wins.
    const QStringList installed{QStringLiteral("a"), QStringLiteral("caf\u00e9"), QStringLiteral("cafe\u0301")};
    EXPECT_EQ(PluginPages::firstMatch(installed, QStringLiteral("cafe\u0301")), 1);
    EXPECT_EQ(PluginPages::firstMatch(installed, QStringLiteral("b")), -1);
}

struct GeometryCase {
    QSizeF size;
    bool windowMode;
    QRectF body;
};

TEST(ShadeLayoutRules, BodyRectAndOutline)
{
    // Outside window mode the body is 18 px shorter than the size: 400 gives 382 and 18 gives 0. A
    // height of 1 would give -17 and must be held at 0, while the width stays as it was.
    const QList<GeometryCase> cases{
        {{800, 400}, false, {0, 0, 800, 382}}, {{800, 400}, true, {0, 0, 800, 400}},
        {{300, 18}, false, {0, 0, 300, 0}},    {{300, 1}, false, {0, 0, 300, 0}},
        {{300, 1}, true, {0, 0, 300, 1}},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 window %3").arg(c.size.width()).arg(c.size.height()).arg(c.windowMode)
                         .toStdString());
        EXPECT_EQ(ShadeLayoutRules::bodyRect(c.size, c.windowMode), c.body);
        const QPainterPath outline = ShadeLayoutRules::bodyOutline(c.size, c.windowMode);
        // An empty body has no outline worth comparing, so the bounds are checked only where the
        // body has an area.
        EXPECT_TRUE(c.body.isEmpty() || outline.boundingRect() == c.body);
    }
    // The top corners are square; the bottom ones rounded only outside window mode.
    const QPainterPath shade = ShadeLayoutRules::bodyOutline({800, 400}, false);
    EXPECT_TRUE(shade.contains(QPointF(0.5, 0.5)));
    EXPECT_TRUE(shade.contains(QPointF(799.5, 0.5)));
    // The bottom left corner's arc has radius 12 and its centre at (12, 370). The point (1, 381)
    // is 11 px away on both axes, about 15.6 in all, so it lies outside; the centre itself, tested
    // next, lies inside.
    EXPECT_FALSE(shade.contains(QPointF(1, 381)));
    EXPECT_TRUE(shade.contains(QPointF(12, 370)));
    EXPECT_TRUE(ShadeLayoutRules::bodyOutline({800, 400}, true).contains(QPointF(1, 399)));
}

TEST(ShadeLayoutRules, BorderWidthAgainstBadInput)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QSizeF size(100, 58); // body 100 x 40
    EXPECT_EQ(ShadeLayoutRules::borderWidth(0, size, false), std::nullopt);
    EXPECT_EQ(ShadeLayoutRules::borderWidth(-2, size, false), std::nullopt);
    // NaN compares false with everything, so a plain "width <= 0" test would let it through.
    EXPECT_EQ(ShadeLayoutRules::borderWidth(nan, size, false), std::nullopt);
    EXPECT_EQ(ShadeLayoutRules::borderWidth(2, size, false), 2.0);
    // The width is capped at half the body's shorter side: 40 / 2 = 20 here, and 58 / 2 = 29 in
    // window mode, where no strip is taken off. Infinity is capped in the same way, not rejected.
    EXPECT_EQ(ShadeLayoutRules::borderWidth(500, size, false), 20.0);
    EXPECT_EQ(ShadeLayoutRules::borderWidth(500, size, true), 29.0);
    EXPECT_EQ(ShadeLayoutRules::borderWidth(std::numeric_limits<double>::infinity(), size, false), 20.0);
    EXPECT_EQ(ShadeLayoutRules::borderWidth(2, QSizeF(100, 18), false), std::nullopt); // no body at all
}

TEST(ShadeLayoutRules, BorderIsInsetByHalfItsWidth)
{
    const std::optional<QPainterPath> shade = ShadeLayoutRules::borderPath(2, {800, 400}, false);
    ASSERT_TRUE(shade);
    // A pen paints half its width on each side of the path, so an inset of 1 keeps a 2 px border
    // inside the body: 800 - 2 = 798 and 382 - 2 = 380.
    EXPECT_EQ(shade->boundingRect(), QRectF(1, 1, 798, 380));
    const std::optional<QPainterPath> window = ShadeLayoutRules::borderPath(4, {800, 400}, true);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->boundingRect(), QRectF(2, 2, 796, 396));
    EXPECT_TRUE(window->contains(QPointF(2.5, 397.5))); // square corners in window mode
    EXPECT_FALSE(ShadeLayoutRules::borderPath(0, {800, 400}, false));
}

TEST(ShadeLayoutRules, VisibleRegion)
{
    // The pull tab starts at y = 382, directly below the body, and fills the 18 px strip's height
    // but only 48 px of its width.
    const QRect pullTab(376, 382, 48, 18);
    const QRegion shade = ShadeLayoutRules::visibleRegion({800, 400}, false, pullTab);
    EXPECT_TRUE(shade.contains(QPoint(0, 0)));
    EXPECT_TRUE(shade.contains(QPoint(400, 390))); // the pull tab
    EXPECT_FALSE(shade.contains(QPoint(10, 390))); // the strip beside it
    EXPECT_FALSE(shade.contains(QPoint(0, 381)));  // a rounded corner
    const QRegion noTab = ShadeLayoutRules::visibleRegion({800, 400}, false, QRect());
    EXPECT_FALSE(noTab.contains(QPoint(400, 390)));
    const QRegion window = ShadeLayoutRules::visibleRegion({800, 400}, true, pullTab);
    EXPECT_EQ(window.boundingRect(), QRect(0, 0, 800, 400));
    // The bottom left pixel, which rounding removes from the shade, belongs to the region in
    // window mode.
    EXPECT_TRUE(window.contains(QPoint(0, 399)));
    // 1 px tall: nothing of the body yet, and nothing warns.
    EXPECT_TRUE(ShadeLayoutRules::visibleRegion({800, 1}, false, QRect()).isEmpty());
    // No strip is taken off in window mode, so the single row of pixels remains visible.
    EXPECT_EQ(ShadeLayoutRules::visibleRegion({800, 1}, true, QRect()).boundingRect(), QRect(0, 0, 800, 1));
}

} // namespace
