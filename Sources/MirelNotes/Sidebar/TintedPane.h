#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

// A pane filled with a tint worked out from its palette (a faint wash of the
// text colour, a shade of black), so it follows the light and dark themes.
class TintedPane : public QWidget {
    Q_OBJECT

public:
    using Tint = std::function<QColor(const QPalette& palette)>;

    explicit TintedPane(Tint tint, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Tint m_tint;
};
