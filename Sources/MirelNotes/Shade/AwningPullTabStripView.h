#pragma once

#include "ShrinkController.h"

#include <QRegion>
#include <QWidget>

#include <functional>

class AppPreferences;

// The pull-tab strip below the awning's row in the style with a pull tab:
// a full-width tab in the active group's colour that shrinks to a 2-px line
// when the pointer leaves. A click switches to the active group (which the
// shade opens on) and toggles the shade. It always shrinks and takes no pulses.
class AwningPullTabStripView : public QWidget {
    Q_OBJECT

public:
    static constexpr double fullH = 18;
    static constexpr double compactH = 2;

    AwningPullTabStripView(std::function<void()> onToggle, AppPreferences& prefs, std::function<void()> quit,
                           ShrinkTimings timings = {}, QWidget* parent = nullptr);
    ~AwningPullTabStripView() override;

    ShrinkController& shrink() { return m_shrink; }
    QRectF tabRect() const;
    QColor tabColor() const;
    double shadowOpacity() const;
    QRegion outline() const;

signals:
    // The painted outline changed.
    void outlineChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onToggle;
    AppPreferences& m_prefs;
    std::function<void()> m_quit;
    ShrinkController m_shrink;
    bool m_pressed = false;
};
