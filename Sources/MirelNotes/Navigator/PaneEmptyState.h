#pragma once

#include <QColor>
#include <QWidget>

// What a preview pane without a note shows: a faint page symbol over "Select
// a note to preview", centred in all the room it is given.
class PaneEmptyState : public QWidget {
    Q_OBJECT

public:
    explicit PaneEmptyState(QWidget* parent = nullptr);

    static QString message() { return QStringLiteral("Select a note to preview"); }
    void setDim(const QColor& dim);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_dim;
};
