#pragma once

#include <QToolButton>

// One segment of a segmented picker. The chosen segment is filled with the
// palette's selection colour and its text drawn in the selected-text colour,
// so the choice reads at a glance in light and dark palettes alike (a checked
// tool button of the desktop style differs from the others by a shade only).
class SegmentButton : public QToolButton {
    Q_OBJECT

public:
    explicit SegmentButton(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
