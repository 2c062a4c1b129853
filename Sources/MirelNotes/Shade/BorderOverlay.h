#pragma once

#include <QPainterPath>
#include <QWidget>

#include <optional>

// The shade body's outline stroked in the accent, over everything else the
// body shows; the mouse passes through it.
class BorderOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr double opacity = 0.5;

    explicit BorderOverlay(QWidget* parent = nullptr);

    void setStroke(std::optional<QPainterPath> path, double width, const QColor& color);
    const std::optional<QPainterPath>& path() const { return m_path; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QPainterPath> m_path;
    double m_width = 0;
    QColor m_color;
};
