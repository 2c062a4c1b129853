#pragma once

#include "MirelNotesCore/Plugins/PluginDefinition.h"

#include <QWidget>

class QLabel;
class ToggleSwitch;

// One plug-in in the preferences: its icon (dimmed and struck with a red line
// when disabled), its name, a "built-in" badge, its version, a one-line
// description and a switch. Fixed when made; the tab makes new rows when the
// store changes. Names, versions and icon names are outside text: shown as
// plain text, an unknown icon as the puzzle piece.
class PluginToggleRow : public QWidget {
    Q_OBJECT

public:
    PluginToggleRow(const PluginDefinition& plugin, bool enabled, QWidget* parent = nullptr);

    const PluginDefinition& plugin() const { return m_plugin; }
    bool isPluginEnabled() const { return m_enabled; }
    ToggleSwitch& toggle() const { return *m_switch; }
    // None for a user plug-in.
    QLabel* badge() const { return m_badge; }
    QLabel& icon() const { return *m_icon; }
    QColor iconColor() const;
    QString description() const;

signals:
    // The user turned the switch.
    void enabledToggled(bool enabled);
    void menuRequested(const QPoint& globalPosition);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QWidget* makeTextColumn();
    QPixmap iconPixmap() const;

    PluginDefinition m_plugin;
    bool m_enabled;
    QLabel* m_icon = nullptr;
    QLabel* m_badge = nullptr;
    QLabel* m_description = nullptr;
    ToggleSwitch* m_switch = nullptr;
};
