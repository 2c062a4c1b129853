/*
 * Holds the values that the UI shares. A writer calls a setter, the member is updated, and a
 * signal then carries the new value to the listeners. No setter adjusts another value itself, so a
 * rule that ties two of them together belongs to the callers. A toast goes through one call that
 * sets its kind, text and visibility in that order and later hides it again, which needs a running
 * event loop.
 */
#pragma once

#include "SidebarTab.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <optional>

// How a toast looks: a confirmation (the green check) or a failure (an orange
// warning sign), so an error never wears the success mark.
enum class ToastKind { success, warning };

// The shade's observable UI state. It holds no document data and persists
// nothing: every launch starts from the initial values below. Writers keep their
// own bounds; each published property announces a change through its signal.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isWindowMode READ isWindowMode WRITE setIsWindowMode NOTIFY isWindowModeChanged)
    Q_PROPERTY(bool isShadeOpen READ isShadeOpen WRITE setIsShadeOpen NOTIFY isShadeOpenChanged)
    Q_PROPERTY(bool isPinned READ isPinned WRITE setIsPinned NOTIFY isPinnedChanged)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible WRITE setSidebarVisible NOTIFY sidebarVisibleChanged)
    Q_PROPERTY(double sidebarWidth READ sidebarWidth WRITE setSidebarWidth NOTIFY sidebarWidthChanged)
    Q_PROPERTY(QString sidebarSearchQuery READ sidebarSearchQuery WRITE setSidebarSearchQuery NOTIFY sidebarSearchQueryChanged)
    Q_PROPERTY(QSet<QUrl> selectedURLs READ selectedURLs WRITE setSelectedURLs NOTIFY selectedURLsChanged)
    Q_PROPERTY(bool rawMode READ rawMode WRITE setRawMode NOTIFY rawModeChanged)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(SidebarTab sidebarTab READ sidebarTab WRITE setSidebarTab NOTIFY sidebarTabChanged)
    Q_PROPERTY(double starredSplitRatio READ starredSplitRatio WRITE setStarredSplitRatio NOTIFY starredSplitRatioChanged)
    Q_PROPERTY(bool isMinimized READ isMinimized WRITE setIsMinimized NOTIFY isMinimizedChanged)
    Q_PROPERTY(bool showKeyboardShortcuts READ showKeyboardShortcuts WRITE setShowKeyboardShortcuts NOTIFY showKeyboardShortcutsChanged)
    Q_PROPERTY(bool isDarkTheme READ isDarkTheme WRITE setIsDarkTheme NOTIFY isDarkThemeChanged)
    Q_PROPERTY(bool showThemePicker READ showThemePicker WRITE setShowThemePicker NOTIFY showThemePickerChanged)
    Q_PROPERTY(QSet<QUuid> expandedTreeIDs READ expandedTreeIDs WRITE setExpandedTreeIDs NOTIFY expandedTreeIDsChanged)
    Q_PROPERTY(QString themeSearchQuery READ themeSearchQuery WRITE setThemeSearchQuery NOTIFY themeSearchQueryChanged)
    Q_PROPERTY(bool showAltTabSwitcher READ showAltTabSwitcher WRITE setShowAltTabSwitcher NOTIFY showAltTabSwitcherChanged)
    Q_PROPERTY(int altTabHighlightedGroup READ altTabHighlightedGroup WRITE setAltTabHighlightedGroup NOTIFY altTabHighlightedGroupChanged)
    Q_PROPERTY(bool showFindBar READ showFindBar WRITE setShowFindBar NOTIFY showFindBarChanged)
    Q_PROPERTY(QString findQuery READ findQuery WRITE setFindQuery NOTIFY findQueryChanged)
    Q_PROPERTY(bool findShowReplace READ findShowReplace WRITE setFindShowReplace NOTIFY findShowReplaceChanged)
    Q_PROPERTY(QString replaceQuery READ replaceQuery WRITE setReplaceQuery NOTIFY replaceQueryChanged)
    Q_PROPERTY(int findMatchCount READ findMatchCount WRITE setFindMatchCount NOTIFY findMatchCountChanged)
    Q_PROPERTY(int findCurrentIndex READ findCurrentIndex WRITE setFindCurrentIndex NOTIFY findCurrentIndexChanged)
    Q_PROPERTY(QString toastMessage READ toastMessage NOTIFY toastMessageChanged)
    Q_PROPERTY(bool showToast READ showToast NOTIFY showToastChanged)

public:
    // Starts from the initial values without emitting anything, so a listener that connects later
    // must read the getters once for the present state.
    explicit AppState(QObject* parent = nullptr);
    ~AppState() override;

    bool isWindowMode() const { return m_isWindowMode; }
    bool isShadeOpen() const { return m_isShadeOpen; }
    bool isPinned() const { return m_isPinned; }
    bool sidebarVisible() const { return m_sidebarVisible; }
    double sidebarWidth() const { return m_sidebarWidth; }
    QString sidebarSearchQuery() const { return m_sidebarSearchQuery; }
    // Returned by value: changing the copy leaves the state untouched, so adding one URL means
    // taking the set, extending it and passing it to setSelectedURLs.
    QSet<QUrl> selectedURLs() const { return m_selectedURLs; }
    bool rawMode() const { return m_rawMode; }
    bool readOnly() const { return m_readOnly; }
    SidebarTab sidebarTab() const { return m_sidebarTab; }
    double starredSplitRatio() const { return m_starredSplitRatio; }
    bool isMinimized() const { return m_isMinimized; }
    bool showKeyboardShortcuts() const { return m_showKeyboardShortcuts; }
    bool isDarkTheme() const { return m_isDarkTheme; }
    bool showThemePicker() const { return m_showThemePicker; }
    QSet<QUuid> expandedTreeIDs() const { return m_expandedTreeIDs; }
    QString themeSearchQuery() const { return m_themeSearchQuery; }
    bool showAltTabSwitcher() const { return m_showAltTabSwitcher; }
    int altTabHighlightedGroup() const { return m_altTabHighlightedGroup; }
    bool showFindBar() const { return m_showFindBar; }
    QString findQuery() const { return m_findQuery; }
    bool findShowReplace() const { return m_findShowReplace; }
    QString replaceQuery() const { return m_replaceQuery; }
    int findMatchCount() const { return m_findMatchCount; }
    int findCurrentIndex() const { return m_findCurrentIndex; }
    // The toast's text and flag have no public setter; toast() is the way in, which keeps them in
    // step with the hide timer.
    QString toastMessage() const { return m_toastMessage; }
    bool showToast() const { return m_showToast; }
    // Has no signal of its own: read it when toastMessageChanged arrives. showToast() can still be
    // false at that point, since the flag is raised after the message.
    ToastKind toastKind() const { return m_toastKind; }

    // Each setter below compares first and emits only on a real change. None checks a range, so a
    // negative width or an index beyond the match count is stored as given.
    void setIsWindowMode(bool value);
    void setIsShadeOpen(bool value);
    void setIsPinned(bool value);
    void setSidebarVisible(bool value);
    void setSidebarWidth(double value);
    void setSidebarSearchQuery(const QString& value);
    void setSelectedURLs(const QSet<QUrl>& value);
    void setRawMode(bool value);
    void setReadOnly(bool value);
    void setSidebarTab(SidebarTab value);
    void setStarredSplitRatio(double value);
    void setIsMinimized(bool value);
    void setShowKeyboardShortcuts(bool value);
    void setIsDarkTheme(bool value);
    void setShowThemePicker(bool value);
    // Replaces the whole set. AppServices extends the set it has just read with the first tree's
    // ID, which keeps the trees that are already expanded.
    void setExpandedTreeIDs(const QSet<QUuid>& value);
    void setThemeSearchQuery(const QString& value);
    void setShowAltTabSwitcher(bool value);
    void setAltTabHighlightedGroup(int value);
    void setShowFindBar(bool value);
    void setFindQuery(const QString& value);
    void setFindShowReplace(bool value);
    void setReplaceQuery(const QString& value);
    // Leaves the current index alone: going from 8 matches with index 5 to 3 matches keeps 5 until
    // the caller sets the index too.
    void setFindMatchCount(int value);
    void setFindCurrentIndex(int value);

    // Shows a message for `seconds` (a negative or NaN duration counts as 0): the
    // message, then the visible flag, each announced; a newer toast replaces the
    // message and restarts the full time. The hide keeps the message. The kind
    // is set before the message is announced, so it is current when a view reads it.
    void toast(const QString& message, double seconds, ToastKind kind = ToastKind::success);
    // How long the current toast stays before it hides; none when no hide is pending.
    std::optional<std::chrono::milliseconds> toastTimeLeft() const;

    // Plain state, announced to nobody: saved and restored by the content view
    // around minimising, and by the sidebar around the themes tab.
    bool sidebarVisibleBeforeMinimize = true;
    // Starts on the same tab as m_sidebarTab, so a restore without an earlier save lands on the
    // starting tab.
    SidebarTab sidebarTabBeforeThemes = SidebarTab::home;

signals:
    // Each signal is emitted after its member is stored, so the argument and the getter agree when
    // the first listener runs.
    void isWindowModeChanged(bool value);
    void isShadeOpenChanged(bool value);
    void isPinnedChanged(bool value);
    void sidebarVisibleChanged(bool value);
    void sidebarWidthChanged(double value);
    void sidebarSearchQueryChanged(const QString& value);
    void selectedURLsChanged(const QSet<QUrl>& value);
    void rawModeChanged(bool value);
    void readOnlyChanged(bool value);
    void sidebarTabChanged(SidebarTab value);
    void starredSplitRatioChanged(double value);
    void isMinimizedChanged(bool value);
    void showKeyboardShortcutsChanged(bool value);
    void isDarkThemeChanged(bool value);
    void showThemePickerChanged(bool value);
    void expandedTreeIDsChanged(const QSet<QUuid>& value);
    void themeSearchQueryChanged(const QString& value);
    void showAltTabSwitcherChanged(bool value);
    void altTabHighlightedGroupChanged(int value);
    void showFindBarChanged(bool value);
    void findQueryChanged(const QString& value);
    void findShowReplaceChanged(bool value);
    void replaceQueryChanged(const QString& value);
    void findMatchCountChanged(int value);
    void findCurrentIndexChanged(int value);
    void toastMessageChanged(const QString& value);
    // A toast that replaces a visible one brings true again with no false in between; false comes
    // once, from the timer, when the last one expires.
    void showToastChanged(bool value);

private:
    void setShowToast(bool value);
    // Its body is in AppState.cpp, so call it only from there. T is deduced from both arguments: a
    // literal 200 for the double width would not compile, 200.0 would. The signal is passed as a
    // member pointer.
    template<typename T, typename Signal>
    void assign(T& member, const T& value, Signal changed);

    bool m_isWindowMode = false;
    bool m_isShadeOpen = false;
    bool m_isPinned = false;
    bool m_sidebarVisible = true;
    double m_sidebarWidth = 200;
    QString m_sidebarSearchQuery;
    QSet<QUrl> m_selectedURLs;
    bool m_rawMode = false;
    bool m_readOnly = false;
    SidebarTab m_sidebarTab = SidebarTab::home;
    double m_starredSplitRatio = 0.35;
    bool m_isMinimized = false;
    bool m_showKeyboardShortcuts = false;
    // Starts dark, so setIsDarkTheme(true) at start-up emits nothing, while a first
    // setIsDarkTheme(false) does.
    bool m_isDarkTheme = true;
    bool m_showThemePicker = false;
    QSet<QUuid> m_expandedTreeIDs;
    QString m_themeSearchQuery;
    bool m_showAltTabSwitcher = false;
    int m_altTabHighlightedGroup = 0;
    bool m_showFindBar = false;
    QString m_findQuery;
    bool m_findShowReplace = false;
    QString m_replaceQuery;
    int m_findMatchCount = 0;
    // 0 is also the value with no matches, so it alone does not say that a match is selected; look
    // at m_findMatchCount as well.
    int m_findCurrentIndex = 0;
    QString m_toastMessage;
    // True from toast() until the timer's timeout. The timer is already inactive when the false is
    // announced, so toastTimeLeft() returns none to that listener.
    bool m_showToast = false;
    // Outlives the hide together with the message, so a view that is still fading out finds the
    // right look.
    ToastKind m_toastKind = ToastKind::success;
    // Needs an event loop in this object's thread. It is a member without a parent, so
    // moveToThread on the AppState would leave it behind.
    QTimer m_toastTimer; // the pending hide of the current toast
    // When that hide is due: QTimer's own remaining time overflows near its limit.
    QDeadlineTimer m_toastDeadline;
};
