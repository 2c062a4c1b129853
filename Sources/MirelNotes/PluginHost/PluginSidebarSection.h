#pragma once

#include "PluginAccess.h"
#include "PluginSidebarRow.h"
#include "PluginUninstaller.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>

#include <memory>

class AppPreferences;
class QMenu;
class QVBoxLayout;

// The sidebar's plug-ins tab: every plug-in of the store, built-ins then the
// vault's own, the selected plug-in's tab and the disabled ones marked; a
// click opens an enabled plug-in, a row's menu enables, disables, shows the
// definition, opens the source and uninstalls. It owns nothing: the stores
// come from `access` at every rebuild and every action. It follows the
// stores' and the preferences' signals, folded into one rebuild per turn of
// the event loop.
class PluginSidebarSection : public QScrollArea {
    Q_OBJECT

public:
    PluginSidebarSection(PluginAccessSource access, AppPreferences& prefs, QWidget* parent = nullptr);

    // Builds the list again from the stores, now.
    void rebuild();
    // The rows shown, in order.
    QList<PluginSidebarRow*> rows() const;
    // The menu of a row, as its context menu shows it; owned by the caller.
    std::unique_ptr<QMenu> makeMenu(const PluginSidebarRow& row);
    // Writes the definition into the vault's root folder and opens it in a tab.
    void viewDefinition(const PluginDefinition& plugin);

    PluginUninstaller& uninstaller() { return m_uninstaller; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    PluginAccess current() const;
    void scheduleRebuild();
    void watch(const PluginAccess& access);
    QWidget* buildContent(const PluginAccess& access);
    void addGroup(QVBoxLayout* layout, const QString& title, const std::vector<PluginDefinition>& plugins,
                  const PluginAccess& access, const PluginSidebarRow::Colors& colors);
    PluginSidebarRow::Colors colors() const;
    void openRow(const PluginSidebarRow& row);
    void showMenu(const PluginSidebarRow& row, const QPoint& globalPosition);
    void closePluginTab(const QUrl& tabURL);

    PluginAccessSource m_access;
    AppPreferences& m_prefs;
    PluginUninstaller m_uninstaller;
    QTimer m_fold;
    QPointer<PluginStore> m_watchedPlugins;
    QPointer<NoteStore> m_watchedNotes;
    QList<QMetaObject::Connection> m_connections;
};
