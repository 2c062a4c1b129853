#pragma once

#include "MirelNotesCore/Settings/Theme.h"

#include <QColor>
#include <QList>
#include <QWidget>

// One theme of the sidebar's theme list: five swatches of its palette, its
// name, and a check mark on the committed theme. Entering the row asks for a
// preview, a click for the commit; the list decides what they do.
class SidebarThemeRow : public QWidget {
    Q_OBJECT

public:
    explicit SidebarThemeRow(Theme theme, QWidget* parent = nullptr);

    Theme theme() const { return m_theme; }
    bool isActive() const { return m_isActive; }
    void setActive(bool active);
    bool isHovering() const { return m_hovering; }

    // Background, foreground, heading, code and link, opaque.
    static QList<QColor> swatchColors(Theme theme);

    QSize sizeHint() const override;

signals:
    void entered(Theme theme);
    void clicked(Theme theme);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintSwatches(QPainter& painter, const QRect& strip);

    Theme m_theme;
    bool m_isActive = false;
    bool m_hovering = false;
};
