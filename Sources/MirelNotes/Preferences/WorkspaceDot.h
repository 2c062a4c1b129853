#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QMimeData;

// One colour dot of the Workspaces tab's row: a 20-point disc in the
// workspace's colour, dimmed while the workspace is hidden. Pressing and
// moving asks for a drag; a drag carrying text that enters the dot, or is
// dropped on it, is reported and accepted as a copy.
class WorkspaceDot : public QWidget {
    Q_OBJECT

public:
    static constexpr int diameter = 20;

    WorkspaceDot(qint64 position, QWidget* parent = nullptr);

    qint64 position() const { return m_position; }
    QColor color() const { return m_color; }
    double opacity() const { return m_opacity; }
    void setLook(const QColor& color, bool visible);

signals:
    void dragRequested(qint64 position);
    void textEntered(qint64 position, const QString& text);
    void textDropped(qint64 position, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    qint64 m_position;
    QColor m_color;
    double m_opacity = 1;
    std::optional<QPoint> m_pressPoint;
};
