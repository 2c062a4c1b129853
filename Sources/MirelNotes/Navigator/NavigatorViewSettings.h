#pragma once

#include "MirelNotesCore/Navigator/NavigatorEnums.h"
#include "MirelNotesCore/Navigator/NavigatorSettingKeys.h"

#include <QObject>
#include <QSet>
#include <QString>

class UserDefaults;

// The navigator content's stored view settings: the layout, the status bar, the
// diff's auto-scroll, the sidebar and the split's width. They live in the standard settings and are
// written on every change; a stored value of the wrong kind reads as its
// default. The status bar's setting is read once, when this is built.
class NavigatorViewSettings : public QObject {
    Q_OBJECT

public:
    explicit NavigatorViewSettings(UserDefaults& defaults, QObject* parent = nullptr);

    bool layoutIsHorizontal() const;
    void setLayoutIsHorizontal(bool horizontal);
    bool showStatusBar() const { return m_showStatusBar; }
    void setShowStatusBar(bool show);
    bool diffAutoScroll() const;
    void setDiffAutoScroll(bool on);
    bool sidebarVisible() const;
    void setSidebarVisible(bool visible);
    NavigatorSidebarTab sidebarTab() const;
    void setSidebarTab(NavigatorSidebarTab tab);
    double sidebarWidth() const;
    void setSidebarWidth(double width);
    // Read back by the navigator's state when the next window opens.
    void setSplitWidth(double width);
    // The roots whose auto-tracking has begun.
    QSet<QString> autoTrackingRoots() const;
    void setAutoTrackingRoots(const QSet<QString>& roots);

Q_SIGNALS:
    void layoutChanged();
    void statusBarChanged();
    void sidebarChanged();
    void sidebarTabChanged();

private:
    // The stored flag, or its default while absent or of another kind.
    bool storedFlag(const NavigatorSettingKeys::Setting<bool>& setting) const;

    UserDefaults& m_defaults;
    bool m_showStatusBar;
};
