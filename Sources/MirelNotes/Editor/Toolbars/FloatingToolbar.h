#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QToolButton;

// The look shared by the editor's floating toolbars: one row on a dark
// rounded rectangle (radius 8), 36 high, 8 in from the sides and 4 from the
// top and bottom, items 2 apart; a dot handle, dividers, buttons of 13-pixel
// symbols on white at 0.08 and a plain close button. As child widgets they
// can be rounded without a compositor.
class FloatingToolbar : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 36;

protected:
    explicit FloatingToolbar(QWidget* parent = nullptr);

    // The dot handle lets the mouse through to the container's drag strip.
    void addDragHandle();
    void addDivider();
    QToolButton* addButton(const QString& symbol, const QString& label, const QString& tip,
                           std::function<void()> action);
    QToolButton* addCloseButton(std::function<void()> action);

    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_row;
};
