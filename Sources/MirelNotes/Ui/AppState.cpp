/*
 * Keeps each UI value in a member and tells listeners when it changes. A setter hands its member,
 * the new value and the matching signal to one shared helper, which stays silent when nothing
 * changed. Toasts take another path: showing one writes the text and the flag directly, announces
 * both and starts a one-shot timer, whose timeout lowers the flag through the shared helper.
 */
#include "AppState.h"

#include <cmath>
#include <limits>

namespace {

// QTimer counts whole milliseconds in an int; longer toasts end at its limit.
int toastMilliseconds(double seconds)
{
    // NaN needs its own test, as NaN <= 0 is false and would reach the int conversion below. A
    // result of 0 still shows the toast; it hides on a following pass of the event loop.
    if (std::isnan(seconds) || seconds <= 0)
        return 0;
    // Rounding up keeps a tiny positive time above zero: 0.0004 s is 0.4 ms and becomes 1.
    // Infinity and anything past the int range take the limit, since converting such a double to
    // int is undefined.
    const double ms = std::ceil(seconds * 1000);
    return ms >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(ms);
}

} // namespace

AppState::AppState(QObject* parent)
    : QObject(parent)
{
    // A repeating timer would stay active after the hide, and toastTimeLeft would go on reporting
    // a pending one.
    m_toastTimer.setSingleShot(true);
    connect(&m_toastTimer, &QTimer::timeout, this, [this] { setShowToast(false); });
}

AppState::~AppState() = default;

std::optional<std::chrono::milliseconds> AppState::toastTimeLeft() const
{
    if (!m_toastTimer.isActive())
        return std::nullopt;
    // The cast drops the part below a millisecond. When the timer runs late, this gives 0, not
    // none, until its timeout arrives.
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_toastDeadline.remainingTimeAsDuration());
}

void AppState::toast(const QString& message, double seconds, ToastKind kind)
{
    // Both are announced on every toast, even when unchanged, so a view that
    // restarts its own fade sees the newer toast.
    m_toastTimer.stop();
    m_toastKind = kind;
    m_toastMessage = message;
    emit toastMessageChanged(m_toastMessage);
    // Written directly: setShowToast would emit nothing while the previous toast is still visible.
    m_showToast = true;
    emit showToastChanged(true);
    m_toastTimer.start(toastMilliseconds(seconds));
    // The interval is the value just passed to start, so the deadline carries the same rounding
    // and limit as the timer.
    m_toastDeadline.setRemainingTime(m_toastTimer.interval());
}

template<typename T, typename Signal>
void AppState::assign(T& member, const T& value, Signal changed)
{
    if (member == value)
        return;
    // Stored before the signal, so a listener that calls the getter sees the new value; one that
    // writes the same value back stops at the test above.
    member = value;
    emit(this->*changed)(member);
}

void AppState::setIsWindowMode(bool value)
{
    assign(m_isWindowMode, value, &AppState::isWindowModeChanged);
}

void AppState::setIsShadeOpen(bool value)
{
    assign(m_isShadeOpen, value, &AppState::isShadeOpenChanged);
}

void AppState::setIsPinned(bool value)
{
    assign(m_isPinned, value, &AppState::isPinnedChanged);
}

void AppState::setSidebarVisible(bool value)
{
    assign(m_sidebarVisible, value, &AppState::sidebarVisibleChanged);
}

void AppState::setSidebarWidth(double value)
{
    assign(m_sidebarWidth, value, &AppState::sidebarWidthChanged);
}

void AppState::setSidebarSearchQuery(const QString& value)
{
    assign(m_sidebarSearchQuery, value, &AppState::sidebarSearchQueryChanged);
}

void AppState::setSelectedURLs(const QSet<QUrl>& value)
{
    assign(m_selectedURLs, value, &AppState::selectedURLsChanged);
}

void AppState::setRawMode(bool value)
{
    assign(m_rawMode, value, &AppState::rawModeChanged);
}

void AppState::setReadOnly(bool value)
{
    assign(m_readOnly, value, &AppState::readOnlyChanged);
}

void AppState::setSidebarTab(SidebarTab value)
{
    assign(m_sidebarTab, value, &AppState::sidebarTabChanged);
}

void AppState::setStarredSplitRatio(double value)
{
    assign(m_starredSplitRatio, value, &AppState::starredSplitRatioChanged);
}

void AppState::setIsMinimized(bool value)
{
    assign(m_isMinimized, value, &AppState::isMinimizedChanged);
}

void AppState::setShowKeyboardShortcuts(bool value)
{
    assign(m_showKeyboardShortcuts, value, &AppState::showKeyboardShortcutsChanged);
}

void AppState::setIsDarkTheme(bool value)
{
    assign(m_isDarkTheme, value, &AppState::isDarkThemeChanged);
}

void AppState::setShowThemePicker(bool value)
{
    assign(m_showThemePicker, value, &AppState::showThemePickerChanged);
}

void AppState::setExpandedTreeIDs(const QSet<QUuid>& value)
{
    // Adding an ID that is already in the set yields an equal set, so nothing is announced.
    assign(m_expandedTreeIDs, value, &AppState::expandedTreeIDsChanged);
}

void AppState::setThemeSearchQuery(const QString& value)
{
    assign(m_themeSearchQuery, value, &AppState::themeSearchQueryChanged);
}

void AppState::setShowAltTabSwitcher(bool value)
{
    assign(m_showAltTabSwitcher, value, &AppState::showAltTabSwitcherChanged);
}

void AppState::setAltTabHighlightedGroup(int value)
{
    assign(m_altTabHighlightedGroup, value, &AppState::altTabHighlightedGroupChanged);
}

void AppState::setShowFindBar(bool value)
{
    assign(m_showFindBar, value, &AppState::showFindBarChanged);
}

void AppState::setFindQuery(const QString& value)
{
    assign(m_findQuery, value, &AppState::findQueryChanged);
}

void AppState::setFindShowReplace(bool value)
{
    assign(m_findShowReplace, value, &AppState::findShowReplaceChanged);
}

void AppState::setReplaceQuery(const QString& value)
{
    assign(m_replaceQuery, value, &AppState::replaceQueryChanged);
}

void AppState::setFindMatchCount(int value)
{
    assign(m_findMatchCount, value, &AppState::findMatchCountChanged);
}

void AppState::setFindCurrentIndex(int value)
{
    assign(m_findCurrentIndex, value, &AppState::findCurrentIndexChanged);
}

void AppState::setShowToast(bool value)
{
    assign(m_showToast, value, &AppState::showToastChanged);
}
