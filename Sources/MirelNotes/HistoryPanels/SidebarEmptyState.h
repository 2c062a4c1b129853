#pragma once

#include <QColor>
#include <QWidget>

// What a sidebar panel shows with nothing to list: a large faint symbol over a
// short message, centred in all the room it is given; the message wraps.
class SidebarEmptyState : public QWidget {
    Q_OBJECT

public:
    SidebarEmptyState(const QString& symbol, const QString& message, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QString message() const { return m_message; }
    QColor color() const { return m_color; }
    void setMessage(const QString& message);
    // The message's colour; the symbol takes it at 0.3 opacity.
    void setColor(const QColor& color);
    // Room left free on either side of the message.
    void setSideMargin(int margin);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QString m_message;
    QColor m_color = Qt::gray;
    int m_sideMargin = 8;
};
