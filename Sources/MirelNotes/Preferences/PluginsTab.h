#pragma once

#include "MirelNotes/PluginHost/PluginUninstaller.h"

#include <QWidget>

#include <memory>

class PluginStore;
class PluginToggleRow;
class QMenu;
class QVBoxLayout;

// The plug-ins page of the preferences: the built-in plug-ins and the vault's
// own, each with a switch, and a note on where plug-ins live. It changes only
// the plug-in store (a plug-in's open tab stays open) and builds its list anew
// after each change it makes and whenever the store announces one.
class PluginsTab : public QWidget {
    Q_OBJECT

public:
    explicit PluginsTab(PluginStore& store, QWidget* parent = nullptr);

    void rebuild();
    QList<PluginToggleRow*> rows() const;
    // The menu of a row, as its context menu shows it; owned by the caller.
    std::unique_ptr<QMenu> makeMenu(const PluginToggleRow& row);

    PluginUninstaller& uninstaller() { return m_uninstaller; }

private:
    QWidget* buildContent();
    QWidget* buildList();
    PluginToggleRow* makeRow(const PluginDefinition& plugin);
    void setEnabled(const PluginDefinition& plugin, bool enabled);
    void showMenu(const PluginToggleRow& row, const QPoint& globalPosition);

    PluginStore& m_store;
    PluginUninstaller m_uninstaller;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
};
