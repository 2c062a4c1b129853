#pragma once

#include <QColor>
#include <QRectF>
#include <QTimer>
#include <QWidget>

class QPainter;

// A small turning arc that says work is under way; it turns only while shown.
class BusySpinner : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 14;

    explicit BusySpinner(QWidget* parent = nullptr);

    // The arc alone, for views that paint rows instead of holding widgets.
    static void paintArc(QPainter& painter, const QRectF& frame, int angle, const QColor& colour, double width);
    static constexpr int stepDegrees = 30;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_timer;
    int m_angle = 0;
};
