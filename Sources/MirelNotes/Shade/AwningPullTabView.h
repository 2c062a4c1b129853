#pragma once

#include "AwningLayout.h"
#include "ShrinkController.h"

#include <QColor>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <functional>

class AppPreferences;
#include "AwningPullTabStripView.h"
class PullTabDragOverlay;

// What the awning is built with.
struct AwningSetup {
    bool canShrink = true;
    std::function<void()> onToggle;
    std::function<void()> quit; // the menu's Quit
    // Told the painted outline whenever it changes (the window's shape without a compositor).
    std::function<void(const QRegion&)> setOutline;
    // Told true on a press on the row and false when the gesture ends.
    std::function<void(bool)> onDragStateChanged;
    ShrinkTimings timings;
};

// The row of tabs, one per visible tab group in its colour, that hangs from
// the top edge in place of the single pull tab. A click on a tab switches to
// its group and toggles the shade; dragging a tab down tears off a sticky
// note of that group; dragging sideways moves the awning. Some styles add a
// pull tab in the active group's colour below or behind the row. It shrinks
// to a thin band when the pointer leaves downwards; leaving upwards, into a
// top panel, keeps it expanded.
class AwningPullTabView : public QWidget {
    Q_OBJECT

public:
    AwningPullTabView(AwningSetup setup, AppPreferences& prefs, QWidget* parent = nullptr);
    ~AwningPullTabView() override;

    // The top of the primary screen's work area (0 without a screen).
    static double topOfWorkArea();

    ShrinkController& shrink() { return m_shrink; }
    PullTabDragOverlay& overlay() const { return *m_overlay; }
    AwningPullTabStripView* strip() const { return m_strip; }

    // What is painted now, as the animation stands.
    AwningLayout::Metrics metrics() const;
    QList<qint64> order() const;
    QRectF rowRect() const;
    QRectF tabRect(int position) const;
    QColor tabColor(qint64 group) const;
    double tabOpacity(qint64 group) const;
    QRectF bandRect() const;
    double bandOpacity() const;
    double shadowOpacity() const;
    QRegion outline() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildOverlay();
    void syncStrip();
    void relayout();
    void pointerEntered();
    void pointerLeft();
    // Whether the whole view is the hover area (the styles with a band).
    bool hoversAsWhole() const { return metrics().band; }
    QPainterPath bodyShape() const;
    void paintBand(QPainter& painter);
    void paintRow(QPainter& painter);

    AwningSetup m_setup;
    AppPreferences& m_prefs;
    ShrinkController m_shrink;
    PullTabDragOverlay* m_overlay = nullptr;
    QPointer<AwningPullTabStripView> m_strip;
    QTimer m_settingsFold;
    bool m_bandPressed = false;
};
