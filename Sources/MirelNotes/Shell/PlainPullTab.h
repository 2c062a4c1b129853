#pragma once

#include "ShadeViewFactories.h"

#include <QPainterPath>
#include <QWidget>

// The pull tab until it has its own views: a tab in the active workspace's
// accent colour, rounded at the bottom, that calls its tap action on a click.
class PlainPullTab : public QWidget {
    Q_OBJECT

public:
    explicit PlainPullTab(const PullTabArguments& arguments, QWidget* parent = nullptr);

    QRegion outline() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPainterPath shape() const;

    PullTabArguments m_arguments;
};
