/*
 * Drives a real AppState and checks its starting values, its change signals and the life of its
 * toast. The first test walks the Qt meta-object and compares what it finds with a table; the
 * others call setters and toast() directly and watch what is emitted. Hiding a toast needs a
 * running event loop, so the tests that wait for it use qWaitFor. Each test builds its own state,
 * so nothing carries over between them.
 */
#include "MirelNotes/Ui/AppState.h"

#include <QCoreApplication>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(AppState, StartsFromTheInitialValuesOfEveryProperty)
{
    const AppState state;
    // The sets and the enum go in through fromValue, which keeps their exact type for the
    // comparison with property.read().
    const QVariantMap expected{
        {QStringLiteral("isWindowMode"), false}, {QStringLiteral("isShadeOpen"), false},
        {QStringLiteral("isPinned"), false}, {QStringLiteral("sidebarVisible"), true},
        {QStringLiteral("sidebarWidth"), 200.0}, {QStringLiteral("sidebarSearchQuery"), QString()},
        {QStringLiteral("selectedURLs"), QVariant::fromValue(QSet<QUrl>())}, {QStringLiteral("rawMode"), false},
        {QStringLiteral("readOnly"), false}, {QStringLiteral("sidebarTab"), QVariant::fromValue(SidebarTab::home)},
        {QStringLiteral("starredSplitRatio"), 0.35}, {QStringLiteral("isMinimized"), false},
        {QStringLiteral("showKeyboardShortcuts"), false}, {QStringLiteral("isDarkTheme"), true},
        {QStringLiteral("showThemePicker"), false}, {QStringLiteral("expandedTreeIDs"), QVariant::fromValue(QSet<QUuid>())},
        {QStringLiteral("themeSearchQuery"), QString()}, {QStringLiteral("showAltTabSwitcher"), false},
        {QStringLiteral("altTabHighlightedGroup"), 0}, {QStringLiteral("showFindBar"), false},
        {QStringLiteral("findQuery"), QString()}, {QStringLiteral("findShowReplace"), false},
        {QStringLiteral("replaceQuery"), QString()}, {QStringLiteral("findMatchCount"), 0},
        {QStringLiteral("findCurrentIndex"), 0}, {QStringLiteral("toastMessage"), QString()},
        {QStringLiteral("showToast"), false}};
    const QMetaObject& meta = AppState::staticMetaObject;
    // propertyCount() includes inherited properties, so subtracting propertyOffset() leaves those
    // AppState declares itself. Equal sizes together with the name lookup below mean that a new
    // property fails here until its initial value is entered.
    ASSERT_EQ(meta.propertyCount() - meta.propertyOffset(), expected.size());
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        ASSERT_TRUE(expected.contains(QLatin1String(property.name()))) << property.name();
        EXPECT_EQ(property.read(&state), expected.value(QLatin1String(property.name()))) << property.name();
        EXPECT_TRUE(property.hasNotifySignal()) << property.name();
        // The naming rule is strict: sidebarWidth must notify through sidebarWidthChanged.
        EXPECT_EQ(QByteArray(property.notifySignal().name()), QByteArray(property.name()) + "Changed");
    }
    // These two are plain members outside the property system, so the loop above cannot reach
    // them.
    EXPECT_TRUE(state.sidebarVisibleBeforeMinimize);
    EXPECT_EQ(state.sidebarTabBeforeThemes, SidebarTab::home);
}

TEST(AppState, APublishedWriteAnnouncesOnlyAChange)
{
    AppState state;
    QSignalSpy spy(&state, &AppState::sidebarWidthChanged);
    state.setSidebarWidth(250);
    // The width is already 250, so this call must emit nothing and the count stays at one.
    state.setSidebarWidth(250);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toDouble(), 250.0);
}

TEST(AppState, ToastAnnouncesMessageThenVisibleAndHidesKeepingTheMessage)
{
    AppState state;
    // Both handlers append to one list, which records the order across two signals; separate spies
    // would give only counts.
    QStringList order;
    QObject::connect(&state, &AppState::toastMessageChanged, [&](const QString& m) { order << QStringLiteral("message ") + m; });
    QObject::connect(&state, &AppState::showToastChanged, [&](bool shown) { order << (shown ? QStringLiteral("shown") : QStringLiteral("hidden")); });
    state.toast(QStringLiteral("Saved"), 0.05);
    EXPECT_EQ(order, (QStringList{QStringLiteral("message Saved"), QStringLiteral("shown")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state.showToast(); }, 2000));
    EXPECT_EQ(state.toastMessage(), QStringLiteral("Saved"));
    EXPECT_EQ(order.last(), QStringLiteral("hidden"));
}

TEST(AppState, AToastCarriesItsKindWhenTheMessageIsAnnounced)
{
    AppState state;
    EXPECT_EQ(state.toastKind(), ToastKind::success);
    std::optional<ToastKind> kindSeen;
    // The kind is read inside the handler, so toast() has to store it before it emits the message.
    // A listener that picks its look at that moment would otherwise show the kind of the previous
    // toast.
    QObject::connect(&state, &AppState::toastMessageChanged, [&](const QString&) { kindSeen = state.toastKind(); });
    state.toast(QStringLiteral("Could not save"), 3.0, ToastKind::warning);
    EXPECT_EQ(kindSeen, ToastKind::warning);
    state.toast(QStringLiteral("Saved"), 3.0);
    EXPECT_EQ(kindSeen, ToastKind::success); // a plain toast after a warning wears the check again
}

TEST(AppState, ANewerToastReplacesTheMessageAndRestartsTheFullTime)
{
    using namespace std::chrono_literals;
    AppState state;
    state.toast(QStringLiteral("first"), 1);
    // Waits until more than 400 of the 1000 milliseconds are gone. A restarted timer then stands
    // clearly above firstLeft, while one left running could not.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.toastTimeLeft().value_or(0ms) < 600ms; }, 5000));
    const std::chrono::milliseconds firstLeft = state.toastTimeLeft().value_or(0ms);
    state.toast(QStringLiteral("second"), 1);
    EXPECT_EQ(state.toastMessage(), QStringLiteral("second"));
    EXPECT_TRUE(state.showToast());
    EXPECT_GT(state.toastTimeLeft().value_or(0ms), firstLeft); // the full second again, not the rest of the first
    EXPECT_LE(state.toastTimeLeft().value_or(0ms), 1000ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state.showToast(); }, 5000));
    EXPECT_EQ(state.toastMessage(), QStringLiteral("second"));
    EXPECT_EQ(state.toastTimeLeft(), std::nullopt);
}

TEST(AppState, ZeroNegativeAndNaNDurationsHideOnTheNextTurn)
{
    for (const double seconds : {0.0, -3.0, std::nan(""), -std::numeric_limits<double>::infinity()}) {
        AppState state;
        state.toast(QStringLiteral("brief"), seconds);
        EXPECT_TRUE(state.showToast());
        // The time left is zero and not nullopt: the toast is up and its hiding is due, but the
        // event loop has not turned yet.
        EXPECT_EQ(state.toastTimeLeft(), std::chrono::milliseconds(0)) << seconds;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !state.showToast(); }, 5000)) << seconds;
    }
}

TEST(AppState, AHugeDurationStaysShown)
{
    AppState state;
    // 1e12 seconds are 1e15 milliseconds, far beyond the roughly 2.1e9 a 32-bit int holds. The
    // duration must not wrap into a short or negative one, which would hide the toast during
    // processEvents().
    state.toast(QStringLiteral("long"), 1e12);
    QCoreApplication::processEvents();
    EXPECT_TRUE(state.showToast());
    // Twenty days are 1,728,000,000 milliseconds, which still fits a 32-bit int, so a duration
    // capped near that limit passes.
    EXPECT_GT(state.toastTimeLeft().value_or(std::chrono::milliseconds(0)), std::chrono::hours(24 * 20));
}

TEST(AppState, ARepeatedToastIsAnnouncedAgain)
{
    AppState state;
    state.toast(QStringLiteral("same"), 3);
    // The spies are attached after the first toast, so they count only the second, whose message
    // and visibility are both unchanged.
    QSignalSpy message(&state, &AppState::toastMessageChanged);
    QSignalSpy shown(&state, &AppState::showToastChanged);
    state.toast(QStringLiteral("same"), 3);
    EXPECT_EQ(message.count(), 1);
    EXPECT_EQ(shown.count(), 1);
}

} // namespace
