#pragma once

#include <QWidget>

// The busy spinner on a small rounded card of the thin material, for a view
// to centre over content that is still loading.
class SpinnerCard : public QWidget {
public:
    explicit SpinnerCard(QWidget* parent);

    void setDark(bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_dark = true;
};
