// The shade's overlays in the content view, driven offscreen as a user would.
#include "ShadeViewFixture.h"

#include "MirelNotes/Shade/AltTabSwitcherOverlay.h"
#include "MirelNotes/Shade/KeyboardShortcutsCard.h"
#include "MirelNotes/Shade/KeyboardShortcutsOverlay.h"
#include "MirelNotes/Shade/ShadeOverlays.h"
#include "MirelNotes/Ui/ThemePickerGeometry.h"
#include "MirelNotes/Ui/ThemePickerContainerView.h"
#include "MirelNotes/Ui/ThemePickerPanel.h"
#include "MirelNotes/Shade/BuildInfoOverlay.h"
#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "Support/App/MacLeftovers.h"
#include "Support/TestEnvironment.h"
#include "Support/XvfbServer.h"

#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Adds to the shared fixture what the overlay tests need: access to the overlays, clicks that go
// through hit testing, workspace setup and a way to compare stacking. The tests change appState or
// prefs and then look at the widgets that result.
class ShadeOverlays_ : public ShadeViewFixture {
protected:
    // Reads through view, so tests that use it call make() first.
    ShadeOverlays& overlays() const { return view->overlays(); }

    // A click routed as the window system routes it: to the widget under the
    // point that takes mouse events.
    void clickInWindow(QPoint inContent)
    {
        const QPoint at = view->mapTo(window.get(), inContent);
        // The click goes to the native window, not to a widget, so Qt picks the receiver itself.
        // Sending it straight to a widget would skip the hit testing that the tests about blocked
        // and passed clicks depend on.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        settle();
    }

    // Replaces all workspaces with count default ones, of which the first visible are shown. For
    // example, setGroups(7, 5) leaves indices 5 and 6 hidden.
    void setGroups(int count, int visible)
    {
        QList<WorkspaceConfig> workspaces;
        for (int index = 0; index < count; ++index) {
            WorkspaceConfig workspace = WorkspaceConfig::makeDefault(index);
            workspace.isVisible = index < visible;
            workspaces.append(workspace);
        }
        prefs->setWorkspaces(workspaces);
    }

    // Qt keeps sibling widgets in stacking order in the parent's child list, so a higher index is
    // nearer the top. Only indices of children of the same parent can be compared, and the child
    // must have a parent.
    static int stackIndex(const QWidget* child) { return int(child->parentWidget()->children().indexOf(child)); }
};

TEST_F(ShadeOverlays_, EachOverlayFollowsItsFlagOnTopOfTheBuildLabel)
{
    make();
    EXPECT_EQ(overlays().shortcuts(), nullptr);
    EXPECT_EQ(overlays().themePicker(), nullptr);
    EXPECT_EQ(overlays().switcher(), nullptr);

    // The flags are switched on in the reverse of the expected stacking order, so the order
    // checked below cannot come merely from the order of creation.
    appState.setShowAltTabSwitcher(true);
    appState.setShowThemePicker(true);
    appState.setShowKeyboardShortcuts(true);
    settle();
    const QList<QWidget*> shown{overlays().shortcuts(), overlays().themePicker(), overlays().switcher()};
    for (QWidget* overlay : shown) {
        ASSERT_NE(overlay, nullptr);
        EXPECT_TRUE(overlay->isVisible());
        EXPECT_EQ(overlay->geometry(), view->rect()) << "covers the content";
        EXPECT_GT(stackIndex(overlay), stackIndex(&view->buildInfo()));
    }
    EXPECT_LT(stackIndex(shown[0]), stackIndex(shown[1])) << "shortcuts, then the picker, then the switcher";
    EXPECT_LT(stackIndex(shown[1]), stackIndex(shown[2]));

    window->resize(700, 400);
    settle();
    for (QWidget* overlay : shown)
        EXPECT_EQ(overlay->geometry(), view->rect()) << "follows the content's size";

    // The QPointer becomes null when the picker is deleted, which makes the deletion observable.
    // The plain pointer to the picker in shown must not be used from here on.
    const QPointer<QWidget> picker = overlays().themePicker();
    appState.setShowThemePicker(false);
    // The accessor turns null as soon as the flag changes, while the widget still exists, hidden,
    // until the event loop deletes it.
    EXPECT_EQ(overlays().themePicker(), nullptr);
    EXPECT_FALSE(picker->isVisible()) << "hidden at once";
    EXPECT_NE(overlays().shortcuts(), nullptr) << "the others stay";
    EXPECT_NE(overlays().switcher(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return picker.isNull(); })) << "and deleted";
}

TEST_F(ShadeOverlays_, APressOutsideThePickerClosesItAndReachesNothingBelow)
{
    prefs->setTheme(Theme::nord);
    make();
    appState.setShowThemePicker(true);
    settle();
    ThemePickerPanel& panel = overlays().themePicker()->panel();
    QSignalSpy changes(prefs.get(), &AppPreferences::changed);

    // On the panel's own background, below the list's last row, and on a row.
    clickInWindow(panel.geometry().topLeft() + QPoint(4, 4));
    // The separator rectangle is in the panel's own coordinates, so its centre is mapped to the
    // view before the click.
    clickInWindow(panel.mapTo(view, ThemePickerGeometry::separatorRect(panel.size()).center()));
    EXPECT_TRUE(appState.showThemePicker()) << "presses inside the panel keep it open";

    ASSERT_NE(log.editorPane, nullptr);
    // A point 10 px above the editor pane's bottom edge. The assertion after it makes sure the
    // panel does not cover the point; otherwise the click would count as one inside the panel.
    const QPoint overEditor = log.editorPane->mapTo(view, QPoint(10, log.editorPane->height() - 10));
    ASSERT_FALSE(panel.geometry().contains(overEditor));
    clickInWindow(overEditor);
    EXPECT_FALSE(appState.showThemePicker());
    EXPECT_EQ(log.editorPane->presses, 0) << "the closing press goes nowhere else";
    EXPECT_EQ(prefs->theme(), Theme::nord);
    EXPECT_EQ(changes.count(), 0) << "opening and closing write nothing";
}

TEST_F(ShadeOverlays_, KeysQueuedBehindAPreviewWriteOnceForTheRowTheyStopOn)
{
    prefs->setTheme(Theme::dark);
    make();
    appState.setShowThemePicker(true);
    settle();
    ThemePickerPanel& panel = overlays().themePicker()->panel();
    QSignalSpy themes(prefs.get(), &AppPreferences::themeChanged);
    // Posted events wait in the queue, so all four keys are delivered together before the theme
    // write that the first one schedules. The queue takes ownership of the events, which is why
    // they are created with new.
    for (int step = 0; step < 4; ++step)
        QCoreApplication::postEvent(&panel.searchField(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, {}));
    settle();
    EXPECT_EQ(panel.model().selectedTheme(), Theme::draculaDark) << "the selection moved at every key";
    EXPECT_EQ(themes.count(), 1) << "one write for the four keys";
    EXPECT_EQ(prefs->theme(), Theme::draculaDark);

    // A key whose write is still pending when the picker closes keeps its row.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, {});
    // sendEvent runs the handler before it returns, and there is no settle() before Escape, so the
    // picker closes with the write for this fifth key still outstanding. The event stays owned by
    // the caller and can live on the stack.
    QCoreApplication::sendEvent(&panel.searchField(), &down);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, {});
    QCoreApplication::sendEvent(&panel.searchField(), &escape);
    EXPECT_FALSE(appState.showThemePicker());
    EXPECT_EQ(prefs->theme(), Theme::catppuccinMocha);
}

TEST_F(ShadeOverlays_, AnUnknownStoredThemeOpensOnTheFallbackRowInAnyParent)
{
    prefs->setTheme(Theme::nord);
    // Stores the raw name beneath setTheme(), which takes only Theme values. Nord was set first,
    // so the dark theme read back below can only come from the fallback.
    prefs->defaults().set(QStringLiteral("theme"), QStringLiteral("no-such-theme"));
    // A second preferences object on the same suite reads the stored name afresh.
    AppPreferences reread(MirelTest::settings(), prefs->suiteName());
    ASSERT_EQ(reread.theme(), Theme::dark);
    EXPECT_EQ(warnings().size(), 1) << "the settings say once that the stored name was unknown";
    warnings().clear();
    QWidget host;
    host.resize(400, 300);
    // The host owns the picker as its parent. It is declared after reread and so destroyed before
    // it, which means the preferences outlive the picker that uses them.
    auto* picker = new ThemePickerContainerView(appState, reread, &host);
    host.show();
    settle();
    EXPECT_EQ(picker->geometry(), host.rect());
    // The panel is 320 wide and centred, (400 - 320) / 2 = 40 from the left, with 20 px free above
    // and below: 300 - 40 = 260.
    EXPECT_EQ(picker->panel().geometry(), QRect(40, 20, 320, 260));
    EXPECT_EQ(picker->panel().model().selectedTheme(), Theme::dark);
    EXPECT_EQ(picker->panel().list().currentIndex().row(), 0);
    EXPECT_TRUE(picker->panel().list().selectionModel()->isRowSelected(0, {}));
}

TEST_F(ShadeOverlays_, AZeroSizedHostDrawsEveryOverlay)
{
    QWidget host;
    host.resize(0, 0);
    // These overlays belong to a bare host instead of the shade's view, so make() is not needed.
    // Being declared after the host, they are destroyed before it.
    ShadeOverlays overlays(appState, *prefs, host);
    // A highlight that matches no group has to be drawn as well.
    appState.setAltTabHighlightedGroup(-5);
    appState.setShowThemePicker(true);
    appState.setShowAltTabSwitcher(true);
    appState.setShowKeyboardShortcuts(true);
    host.show();
    settle();
    // With the usual 20 px above and below, a host of height 0 would give -40; the height must
    // stop at 0.
    EXPECT_EQ(overlays.themePicker()->panel().height(), 0);
    for (QWidget* overlay :
         std::initializer_list<QWidget*>{overlays.themePicker(), overlays.switcher(), overlays.shortcuts()}) {
        EXPECT_EQ(overlay->size(), QSize(0, 0));
        // A QImage of 0 x 0 is null and cannot be painted on, so one pixel is the smallest usable
        // target.
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        overlay->render(&image);
    }
}

// The shade with its shortcut sheet open: every text and tool tip uses the
// Linux key names, installed fonts and the Linux words.
TEST_F(ShadeOverlays_, NoTextOfTheShadeOrItsShortcutSheetIsLeftFromTheMac)
{
    make();
    appState.setShowKeyboardShortcuts(true);
    settle();
    const QStringList texts = shownTexts(*view);
    // These two entries prove that the sheet's texts were collected; without them the loop below
    // could pass on a list that lacks the sheet.
    EXPECT_TRUE(texts.contains(QStringLiteral("Shift+Return"))) << "New Table Row, in the sheet";
    EXPECT_TRUE(texts.contains(QStringLiteral("Ctrl+Alt+T"))) << "Theme Picker, in the sheet";
    for (const QString& text : texts)
        EXPECT_EQ(macLeftovers(text), QStringList()) << text.toStdString();
}

TEST_F(ShadeOverlays_, ShortcutsCloseFromTheBackdropAndTheButtonButNotTheCard)
{
    make();
    appState.setShowKeyboardShortcuts(true);
    settle();
    KeyboardShortcutsOverlay* overlay = overlays().shortcuts();
    // The overlay covers the view from its origin, so the card's geometry can be used directly as
    // content coordinates for the clicks.
    const QRect card = overlay->card().geometry();
    EXPECT_GE(card.width(), KeyboardShortcutsCard::minimumCardWidth);
    EXPECT_EQ(card.width(), overlay->card().cardWidth());
    EXPECT_EQ(card.height(), view->height());
    EXPECT_EQ(card.center().x(), view->rect().center().x());

    clickInWindow(card.topLeft() + QPoint(card.width() / 2, card.height() - 5));
    clickInWindow(card.topLeft() + QPoint(30, 30));
    EXPECT_TRUE(appState.showKeyboardShortcuts()) << "a press on the card stays there";

    // Half the card's left edge is a point in the backdrop beside the card, at mid height.
    clickInWindow(QPoint(card.left() / 2, view->height() / 2));
    EXPECT_FALSE(appState.showKeyboardShortcuts()) << "the backdrop closes";
    EXPECT_EQ(log.editorPane->presses, 0);
    EXPECT_EQ(overlays().shortcuts(), nullptr);
    // The accessor is already null, but the overlay lives on until its fade has ended, so the old
    // pointer can still be wrapped here. Waiting before this line would leave it dangling.
    const QPointer<KeyboardShortcutsOverlay> fading = overlay;
    EXPECT_TRUE(waitUntil([&] { return fading.isNull(); })) << "it fades out and goes";

    appState.setShowKeyboardShortcuts(true);
    settle();
    // Reopening builds a new overlay, so the card and its button are fetched again rather than
    // taken from the one that faded.
    QToolButton& close = overlays().shortcuts()->card().closeButton();
    EXPECT_FALSE(close.icon().isNull()) << "the close button shows its symbol";
    clickInWindow(close.mapTo(view, close.rect().center()));
    EXPECT_FALSE(appState.showKeyboardShortcuts()) << "the close button closes";
}

// The sheet tells Escape closes the shade only while it does from the editor.
TEST_F(ShadeOverlays_, TheShortcutsSheetListsEscapeOnlyWhileItClosesTheShade)
{
    make();
    const struct {
        bool escToClose;
        // The third case repeats the first after the setting was on, which shows that the row also
        // goes away again.
        bool listed;
    } cases[] = {{false, false}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        // The setting changes while the sheet is closed, so each pass checks a sheet opened with
        // the new value.
        prefs->setEscToClose(c.escToClose);
        appState.setShowKeyboardShortcuts(true);
        settle();
        QStringList keys;
        for (const QLabel* shown : overlays().shortcuts()->card().keyLabels())
            keys.append(shown->text());
        EXPECT_EQ(keys.contains(QStringLiteral("Esc")), c.listed) << c.escToClose;
        EXPECT_EQ(keys.size(), c.listed ? 29 : 28) << c.escToClose;
        appState.setShowKeyboardShortcuts(false);
        settle();
    }
}

// A control that leaves Escape alone (a plug-in page's web view, a button)
// passes it up to the shade window: with the sheet shown, it closes the sheet
// and nothing else; the next Escape closes the shade as before.
TEST_F(ShadeOverlays_, EscapeClosesTheShortcutsSheetAloneNotTheShadeBehindIt)
{
    make();
    auto* control = new QPushButton(QStringLiteral("Page control"), view);
    control->setFocusPolicy(Qt::StrongFocus);
    control->show();
    window->activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus check below needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    control->setFocus();
    appState.setShowKeyboardShortcuts(true);
    settle();
    int closeRequests = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(Notifications::shadeWindowShouldClose, &observer,
                                                    [&closeRequests](const QVariantMap&, QObject*) { ++closeRequests; });
    // Opening the sheet must leave the focus on the control; otherwise the key would not take the
    // route this test is about, from a control up to the window.
    ASSERT_EQ(QApplication::focusWidget(), control);
    QTest::keyClick(control, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(appState.showKeyboardShortcuts()) << "the sheet closes";
    EXPECT_EQ(closeRequests, 0) << "the shade stays open";

    QTest::keyClick(control, Qt::Key_Escape);
    settle();
    EXPECT_EQ(closeRequests, 1) << "with the sheet gone, Escape closes the shade";
}

// The contrast of two opaque colours as the web's accessibility guidelines
// define it: 1 for equal colours, 21 for black on white.
double shortcutsContrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        // Undoes the sRGB encoding of one channel, linear near black and a power curve above. For
        // example, 0.5 becomes (0.555 / 1.055) ^ 2.4, about 0.214.
        const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The card over the worst backdrop for its scheme.
QColor shortcutsCardOver(const QColor& fill, const QColor& backdrop)
{
    // Blends each channel by the fill's alpha and returns an opaque colour, as the contrast
    // formula expects. A channel of 0.2 with alpha 0.9 over white becomes 0.18 + 0.1 = 0.28.
    const double alpha = fill.alphaF();
    return QColor::fromRgbF(float(fill.redF() * alpha + backdrop.redF() * (1 - alpha)),
                            float(fill.greenF() * alpha + backdrop.greenF() * (1 - alpha)),
                            float(fill.blueF() * alpha + backdrop.blueF() * (1 - alpha)));
}

TEST(ShortcutsCardColors, HeadingsStayReadableOnTheCardInBothSchemes)
{
    for (const bool dark : {false, true}) {
        const QColor fill = KeyboardShortcutsCard::fill(dark);
        EXPECT_GE(fill.alphaF(), 0.9) << "what lies beneath must not show through: " << dark;
        const QColor heading = KeyboardShortcutsCard::headingColor(dark);
        // White and black are the extremes: each channel of the card over another backdrop lies
        // between its values over these two.
        for (const QColor& backdrop : {QColor(Qt::white), QColor(Qt::black)}) {
            const QColor card = shortcutsCardOver(fill, backdrop);
            EXPECT_GE(shortcutsContrast(heading, card), 3.0)
                << (dark ? "dark" : "light") << " over " << backdrop.name().toStdString();
        }
    }
}

TEST_F(ShadeOverlays_, TheShortcutsBodyScrollsUnderAFixedHeaderAndCutsNoKeyText)
{
    // The view is made low on purpose so that the sections overflow; the assertion on the scroll
    // bar stops the test if they ever fit, since nothing would scroll then.
    make(QSize(900, 260));
    appState.setShowKeyboardShortcuts(true);
    settle();
    KeyboardShortcutsCard& card = overlays().shortcuts()->card();
    QScrollBar* bar = card.body().verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the sections are taller than the space below the header";
    // Taken before scrolling, in the card's coordinates, to show afterwards that only the body's
    // content moved.
    const QRect header = card.closeButton().geometry();
    const QRect bodyTop = card.body().geometry();
    bar->setValue(bar->maximum());
    settle();
    EXPECT_EQ(card.closeButton().geometry(), header) << "the header stays";
    EXPECT_EQ(card.body().geometry(), bodyTop);
    const QLabel* last = card.keyLabels().last();
    EXPECT_TRUE(card.body().viewport()->rect().contains(
        last->mapTo(card.body().viewport(), last->rect().center())))
        << "the last row scrolls into view";

    const QWidget* viewport = card.body().viewport();
    for (const QLabel* shown : card.body().widget()->findChildren<QLabel*>()) {
        // Labels can be nested at any depth, so each is mapped to the viewport before its edges
        // are compared. QRect::right() is left + width - 1, hence the width - 1 in the check on
        // the right edge.
        const QRect inViewport(shown->mapTo(viewport, QPoint(0, 0)), shown->size());
        EXPECT_GE(inViewport.left(), 0) << shown->text().toStdString();
        EXPECT_LE(inViewport.right(), viewport->width() - 1) << shown->text().toStdString() << " is cut at the right";
        // A QLabel clips text that is too wide without any signal, so the space inside the label
        // is compared with the text's measured width.
        EXPECT_GE(shown->contentsRect().width(), shown->fontMetrics().horizontalAdvance(shown->text()))
            << shown->text().toStdString();
    }
    ASSERT_EQ(card.keyLabels().size(), 28) << "Escape closes no shade with the default settings";
    // The escape takes exactly four hex digits, so the literal is an en dash followed by the digit
    // 5.
    EXPECT_EQ(card.keyLabels().at(18)->text(), QStringLiteral("Ctrl+Alt+1\u20135"));
    for (const QLabel* keys : card.keyLabels()) {
        EXPECT_GE(keys->contentsRect().width(), keys->fontMetrics().horizontalAdvance(keys->text()))
            << keys->text().toStdString();
    }
}

TEST_F(ShadeOverlays_, TheSwitcherLetsClicksThroughAndFollowsTheHighlight)
{
    // Seven groups of which 5 and 6 are hidden: the switcher has five cards, and index 6 later
    // serves as a highlight without a card.
    setGroups(7, 5);
    make();
    appState.setAltTabHighlightedGroup(2);
    appState.setShowAltTabSwitcher(true);
    settle();
    AltTabSwitcherOverlay* switcher = overlays().switcher();
    // Kept as it is with five cards; the last check compares the narrower card for three groups
    // with it.
    const QRect card = switcher->switcherRect();
    ASSERT_EQ(switcher->cards().size(), 5);
    EXPECT_TRUE(switcher->cards().at(2).highlighted);

    ASSERT_NE(log.editorPane, nullptr);
    clickInWindow(card.center());
    EXPECT_EQ(log.editorPane->presses, 1) << "the click reaches the pane behind the card";
    EXPECT_TRUE(appState.showAltTabSwitcher()) << "the overlay writes nothing";

    // The highlighted dot is drawn in the group's full colour; the others faint.
    const auto dotCentre = [&](int position) { return QPoint(card.left() + 24 + position * 72 + 26, card.top() + 16 + 14); };
    // grab() paints the overlay anew at each call, so the pixel shows the current highlight
    // without a settle() after the change.
    const auto pixel = [&](int position) { return switcher->grab().toImage().pixelColor(dotCentre(position)); };
    EXPECT_EQ(pixel(2).rgb(), groupColor(2).rgb());
    EXPECT_NE(pixel(3).rgb(), groupColor(3).rgb());
    appState.setAltTabHighlightedGroup(3);
    EXPECT_EQ(pixel(3).rgb(), groupColor(3).rgb());
    EXPECT_NE(pixel(2).rgb(), groupColor(2).rgb());
    EXPECT_FALSE(switcher->cards().at(2).highlighted);

    appState.setAltTabHighlightedGroup(6); // a hidden group
    // The highlight must match no card, not fall back to the nearest visible one; the pixels below
    // confirm that every dot is faint.
    for (const AltTabSwitcherModel::Card& shown : switcher->cards())
        EXPECT_FALSE(shown.highlighted);
    for (int position = 0; position < 5; ++position)
        EXPECT_NE(pixel(position).rgb(), groupColor(position).rgb());

    setGroups(3, 3);
    EXPECT_EQ(switcher->cards().size(), 3) << "follows the workspaces";
    EXPECT_LT(switcher->switcherRect().width(), card.width());
}

TEST_F(ShadeOverlays_, TheSwitcherDrawsAnyHighlightAndManyGroups)
{
    setGroups(25, 25);
    // At 72 px a card, 25 groups take 1800 px before the padding, so the view is made wider than
    // the default.
    make(QSize(2200, 400));
    appState.setShowAltTabSwitcher(true);
    // -1 and 25 lie just outside the valid range 0 to 24, and the two int limits would expose
    // arithmetic on the index that overflows.
    for (int highlight : {-1, 0, 19, 24, 25, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        appState.setAltTabHighlightedGroup(highlight);
        const QList<AltTabSwitcherModel::Card> cards = overlays().switcher()->cards();
        ASSERT_EQ(cards.size(), 25);
        EXPECT_EQ(std::count_if(cards.begin(), cards.end(), [](const auto& c) { return c.highlighted; }),
                  highlight >= 0 && highlight < 25 ? 1 : 0);
        EXPECT_FALSE(overlays().switcher()->grab().isNull());
    }
    EXPECT_EQ(groupColor(24), groupColor(19)) << "indices past the table take its last colour";
}

// A workspace keeps its colour wherever a reorder puts it: the card of the
// workspace now first is drawn in the colour it had as the last of twenty.
TEST_F(ShadeOverlays_, SwitcherCardsKeepTheirWorkspacesColoursAfterAReorder)
{
    setGroups(20, 20);
    make(QSize(1600, 400));
    QList<qint64> reversed;
    for (qint64 position = 19; position >= 0; --position)
        reversed.append(position);
    // The list names the old positions in their new order, so the workspace that was at 19 comes
    // first.
    prefs->setTabGroupOrder(reversed);
    // The highlight counts in the new order, so 0 is the workspace moved to the front. It has to
    // be highlighted because the other dots are drawn faint and would not match the full colour.
    appState.setAltTabHighlightedGroup(0);
    appState.setShowAltTabSwitcher(true);
    settle();
    AltTabSwitcherOverlay* switcher = overlays().switcher();
    const QRect card = switcher->switcherRect();
    ASSERT_EQ(switcher->cards().size(), 20);
    ASSERT_TRUE(switcher->cards().at(0).highlighted);
    const QPoint dot(card.left() + 24 + 26, card.top() + 16 + 14);
    EXPECT_EQ(switcher->grab().toImage().pixelColor(dot).rgb(), groupColor(19).rgb());
}

} // namespace
