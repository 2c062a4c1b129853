#pragma once

#include <QLabel>

// One line of plain text that gives up its end when the row is too narrow;
// text() stays whole. Takes only the width the row leaves it.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
