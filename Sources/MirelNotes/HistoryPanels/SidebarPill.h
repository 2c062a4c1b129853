#pragma once

#include <QAbstractButton>
#include <QColor>

// A tab pill of the navigator's right sidebar: a small symbol and a title;
// the chosen tab's pill is drawn in the foreground colour on a faint capsule,
// the others in the dim colour.
class SidebarPill : public QAbstractButton {
    Q_OBJECT

public:
    SidebarPill(const QString& symbol, const QString& title, QWidget* parent = nullptr);

    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    void setColors(const QColor& foreground, const QColor& dim);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    bool m_chosen = false;
    QColor m_foreground = Qt::white;
    QColor m_dim = Qt::gray;
};
