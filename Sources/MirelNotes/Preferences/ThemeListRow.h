#pragma once

#include "MirelNotesCore/Settings/Theme.h"

#include <QWidget>

// One theme of the Appearance tab's list: five squares of its palette on its
// background, its name, and, for the current theme, a check mark and the
// accent-tinted ground. A click anywhere on the row picks the theme.
class ThemeListRow : public QWidget {
    Q_OBJECT

public:
    explicit ThemeListRow(Theme theme, QWidget* parent = nullptr);

    Theme theme() const { return m_theme; }
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);

    QSize sizeHint() const override;

signals:
    void picked(Theme theme);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintStrip(QPainter& painter, const QRectF& strip) const;

    Theme m_theme;
    bool m_current = false;
};
