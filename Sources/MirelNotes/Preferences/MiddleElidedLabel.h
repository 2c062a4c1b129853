#pragma once

#include <QLabel>

// One line of text that gives up its middle, not its ends, when the row is too
// narrow: paths keep their first folders and their last name. text() stays
// whole (and is the tooltip).
class MiddleElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit MiddleElidedLabel(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
