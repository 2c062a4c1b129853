#pragma once

#include <QAbstractButton>

// A small text button on a capsule: the text in the primary colour on a faint
// capsule while on, in the secondary colour on nothing while off. The owner
// sets the state; a click only reports.
class RecentChip : public QAbstractButton {
    Q_OBJECT

public:
    RecentChip(const QString& text, QMargins padding, QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_on; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMargins m_padding;
    bool m_on = false;
};
