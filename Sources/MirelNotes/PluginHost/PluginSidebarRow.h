#pragma once

#include "MirelNotesCore/Plugins/PluginDefinition.h"

#include <QColor>
#include <QWidget>

// One plug-in in the sidebar's list: its icon, its name and its version (or
// "off"), marked by whether the plug-in is enabled and whether its tab is the
// selected one. The state is fixed when the row is made; the section makes
// new rows when anything changes. Every text is drawn as plain text on one
// line, elided, so no name or version can break the row.
class PluginSidebarRow : public QWidget {
    Q_OBJECT

public:
    enum class State { open, enabled, disabled };

    // The theme's colours the row draws with.
    struct Colors {
        QColor muted;
        QColor accent;
        QColor danger;
        QColor foreground;
    };

    PluginSidebarRow(const PluginDefinition& plugin, State state, const Colors& colors, QWidget* parent = nullptr);

    const PluginDefinition& plugin() const { return m_plugin; }
    State state() const { return m_state; }
    // What the row draws, by state.
    QColor iconColor() const;
    QColor nameColor() const;
    QColor backgroundColor() const; // transparent unless open
    QString trailingText() const;
    // The symbol drawn: the plug-in's own when the table has it, else "puzzlepiece".
    QString iconName() const;

    QSize sizeHint() const override;

signals:
    void clicked();
    void menuRequested(const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void paintIcon(QPainter& painter, const QRectF& cell) const;
    void paintName(QPainter& painter, const QRectF& area) const;

    PluginDefinition m_plugin;
    State m_state;
    Colors m_colors;
};
