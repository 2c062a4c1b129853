#pragma once

#include <QLabel>

// One line of plain text that gives up its end when the row is too narrow;
// text() stays whole. Takes only the width the row leaves it.
//
// A path gives up its middle instead, so its first folders and its last name
// stay: it keeps room for the ellipsis, shows its whole text as its tooltip,
// and takes the height its row gives it.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);
    static ElidedLabel* path(const QString& text, QWidget* parent);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode m_mode = Qt::ElideRight;
};
