#pragma once

#include <QVariantAnimation>
#include <QWidget>

class AppPreferences;
class ChromeDragTracker;
class NoteStore;

// The handle between the sidebar and the content pane: a thin line in the
// active workspace's colour (its own, wherever the workspace stands), brighter
// while hovered; dragging it resizes the sidebar.
class SidebarDivider : public QWidget {
    Q_OBJECT

public:
    static constexpr int dividerWidth = 12;
    static constexpr int lineWidth = 4;
    static constexpr double restOpacity = 0.5;
    static constexpr double hoverOpacity = 0.9;

    SidebarDivider(NoteStore& store, const AppPreferences& prefs, QWidget* parent = nullptr);

    bool isHovering() const { return m_hovering; }
    // The line's opacity now, moving between the two values while animating.
    double lineOpacity() const { return m_opacity; }
    QColor groupColor() const;
    QSize sizeHint() const override { return {dividerWidth, 0}; }
    ChromeDragTracker& tracker() const { return *m_tracker; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovering(bool hovering);

    NoteStore& m_store;
    const AppPreferences& m_prefs;
    ChromeDragTracker* m_tracker;
    QVariantAnimation m_fade;
    bool m_hovering = false;
    double m_opacity = restOpacity;
};
