#pragma once

#include <QKeyEvent>
#include <QList>
#include <QWidget>

// A window that records the keys it gets.
class KeyLogWidget : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};
