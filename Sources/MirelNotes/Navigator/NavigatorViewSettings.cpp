/*
 * Reads and writes the navigator's view settings straight through the shared defaults, so a getter
 * reflects what is stored at the moment of the call; the status bar flag is the exception and is
 * answered from a member. The setters for layout, sidebar and tab compare with the getter's
 * answer, write, and signal only when that answer changes. The signals go out after the write, so
 * a slot that reads the setting back gets the new value.
 */
#include "NavigatorViewSettings.h"

#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QMetaType>
#include <QStringList>

NavigatorViewSettings::NavigatorViewSettings(UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_showStatusBar(storedFlag(NavigatorSettingKeys::showStatusBar))
{
}

bool NavigatorViewSettings::storedFlag(const NavigatorSettingKeys::Setting<bool>& setting) const
{
    // The type is checked, not converted: a stored string "true" or the number 1 gives the
    // fallback.
    const QVariant value = m_defaults.object(setting.key);
    return value.typeId() == QMetaType::Bool ? value.toBool() : setting.fallback;
}

bool NavigatorViewSettings::layoutIsHorizontal() const
{
    return storedFlag(NavigatorSettingKeys::layoutHorizontal);
}

void NavigatorViewSettings::setLayoutIsHorizontal(bool horizontal)
{
    // Compared before the write, because afterwards the getter would return the new value. With
    // nothing stored, setting the fallback's own value writes it but signals nothing.
    const bool changed = horizontal != layoutIsHorizontal();
    m_defaults.set(NavigatorSettingKeys::layoutHorizontal.key, horizontal);
    if (changed)
        Q_EMIT layoutChanged();
}

void NavigatorViewSettings::setShowStatusBar(bool show)
{
    // Written before the early return, so the choice is stored even when it equals the member,
    // which does not follow later changes in the defaults.
    m_defaults.set(NavigatorSettingKeys::showStatusBar.key, show);
    if (show == m_showStatusBar)
        return;
    m_showStatusBar = show;
    Q_EMIT statusBarChanged();
}

bool NavigatorViewSettings::diffAutoScroll() const
{
    return storedFlag(NavigatorSettingKeys::diffAutoScroll);
}

void NavigatorViewSettings::setDiffAutoScroll(bool on)
{
    m_defaults.set(NavigatorSettingKeys::diffAutoScroll.key, on);
}

bool NavigatorViewSettings::sidebarVisible() const
{
    return storedFlag(NavigatorSettingKeys::sidebarVisible);
}

void NavigatorViewSettings::setSidebarVisible(bool visible)
{
    const bool changed = visible != sidebarVisible();
    m_defaults.set(NavigatorSettingKeys::sidebarVisible.key, visible);
    if (changed)
        Q_EMIT sidebarChanged();
}

NavigatorSidebarTab NavigatorViewSettings::sidebarTab() const
{
    const QVariant value = m_defaults.object(NavigatorSettingKeys::sidebarTab.key);
    if (value.typeId() != QMetaType::QString)
        return NavigatorSettingKeys::sidebarTab.fallback;
    // The tab is stored as a string; one that names no known tab gives the fallback too.
    return navigatorSidebarTabFromRawValue(value.toString()).value_or(NavigatorSettingKeys::sidebarTab.fallback);
}

void NavigatorViewSettings::setSidebarTab(NavigatorSidebarTab tab)
{
    const bool changed = tab != sidebarTab();
    m_defaults.set(NavigatorSettingKeys::sidebarTab.key, rawValue(tab));
    if (changed)
        Q_EMIT sidebarTabChanged();
}

double NavigatorViewSettings::sidebarWidth() const
{
    const QVariant value = m_defaults.object(NavigatorSettingKeys::sidebarWidth.key);
    // A 64-bit whole number is accepted beside a double; a number of another type gives the
    // fallback.
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::LongLong)
        return NavigatorSettingKeys::sidebarWidth.fallback;
    return value.toDouble();
}

void NavigatorViewSettings::setSidebarWidth(double width)
{
    m_defaults.set(NavigatorSettingKeys::sidebarWidth.key, width);
}

void NavigatorViewSettings::setSplitWidth(double width)
{
    m_defaults.set(NavigatorSettingKeys::splitWidth.key, width);
}

QSet<QString> NavigatorViewSettings::autoTrackingRoots() const
{
    // An absent value converts to an empty list, so no roots have begun.
    const QStringList stored = m_defaults.object(NavigatorSettingKeys::autoTrackingRoots).toStringList();
    return QSet<QString>(stored.cbegin(), stored.cend());
}

void NavigatorViewSettings::setAutoTrackingRoots(const QSet<QString>& roots)
{
    // A QSet has no fixed order; sorting makes equal sets store equal lists.
    QStringList sorted(roots.cbegin(), roots.cend());
    sorted.sort();
    m_defaults.set(NavigatorSettingKeys::autoTrackingRoots, sorted);
}
