#pragma once

#include "ShadeGeometry.h"

#include <QWidget>

#include <optional>

// Draws what the edge overlay shows above the shade's content: a bottom
// corner's grip while it is hovered (faint) or dragged (brighter), and, for
// developers, the hovered zone. It takes no input: presses fall through to the
// overlay's hit zones or to the content.
class EdgeGripPainter : public QWidget {
    Q_OBJECT

public:
    static constexpr double hoverOpacity = 0.3;
    static constexpr double dragOpacity = 0.5;
    static constexpr double highlightOpacity = 0.15;

    EdgeGripPainter(bool developerHighlight, QWidget* parent = nullptr);

    void setHovered(std::optional<ShadeGeometry::Edge> edge);
    void setActive(std::optional<ShadeGeometry::Edge> edge);
    std::optional<ShadeGeometry::Edge> hovered() const { return m_hovered; }
    std::optional<ShadeGeometry::Edge> active() const { return m_active; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_developerHighlight;
    std::optional<ShadeGeometry::Edge> m_hovered;
    std::optional<ShadeGeometry::Edge> m_active;
};
