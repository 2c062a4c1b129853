#pragma once

#include <QTimer>
#include <QWidget>

// A small turning arc that says work is under way; it turns only while shown.
class BusySpinner : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 14;

    explicit BusySpinner(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_timer;
    int m_angle = 0;
};
