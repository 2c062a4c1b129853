#pragma once

#include "MirelNotes/PluginHost/PluginUninstaller.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class PluginStore;
class PluginToggleRow;
class QMenu;
class QVBoxLayout;

// The plug-ins page of the preferences: the built-in plug-ins and the vault's
// own, each with a switch, and a note on where plug-ins live. It changes only
// the plug-in store (a plug-in's open tab stays open) and builds its list anew
// after each change it makes and whenever the store announces one. The store
// comes from `store` at every rebuild and action; none means the application
// has no plug-in system (yet).
class PluginsTab : public QWidget {
    Q_OBJECT

public:
    using StoreSource = std::function<PluginStore*()>;

    explicit PluginsTab(StoreSource store, QWidget* parent = nullptr);

    void rebuild();
    QList<PluginToggleRow*> rows() const;
    // The menu of a row, as its context menu shows it; owned by the caller.
    std::unique_ptr<QMenu> makeMenu(const PluginToggleRow& row);

    PluginUninstaller& uninstaller() { return m_uninstaller; }

private:
    PluginStore* current() const;
    void watch(PluginStore* store);
    QWidget* buildContent(PluginStore* store);
    QWidget* buildList(PluginStore& store);
    PluginToggleRow* makeRow(PluginStore& store, const PluginDefinition& plugin);
    void setEnabled(const PluginDefinition& plugin, bool enabled);
    void showMenu(const PluginToggleRow& row, const QPoint& globalPosition);

    StoreSource m_store;
    PluginUninstaller m_uninstaller;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
    QPointer<PluginStore> m_watched;
    QList<QMetaObject::Connection> m_connections;
};
