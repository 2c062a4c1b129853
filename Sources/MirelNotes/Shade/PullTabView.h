#pragma once

#include "ShrinkController.h"

#include <QColor>
#include <QPointF>
#include <QRegion>
#include <QWidget>

#include <functional>

class AppPreferences;
class PullTabDragOverlay;

// What a pull tab is built with.
struct PullTabSetup {
    bool showShadow = true;
    bool canShrink = true;
    QColor accent;
    std::function<void()> onTap;
    // When present, a downward drag tears off at the release point instead of resizing.
    std::function<void(QPointF releasePoint)> onTearOff;
    std::function<void()> quit; // the menu's Quit
    // Told the painted outline whenever it changes (the window's shape without a compositor).
    std::function<void(const QRegion&)> setOutline;
    // Told true on a press and false when the gesture ends.
    std::function<void(bool)> onDragStateChanged;
    ShrinkTimings timings;
};

// The tab that hangs from the top edge under the closed shade (and from the
// bottom of the open one, where it never shrinks). It fills its 48 x 18 frame
// while expanded and shrinks to a 20 x 6 stub hanging from the top when the
// pointer leaves; the whole frame stays its click and drag area in both forms.
class PullTabView : public QWidget {
    Q_OBJECT

public:
    static constexpr QSizeF fullSize{48, 18};
    static constexpr QSizeF compactSize{20, 6};
    static constexpr QSizeF gripSize{28, 3};

    PullTabView(PullTabSetup setup, AppPreferences& prefs, QWidget* parent = nullptr);
    ~PullTabView() override;

    // Puts a tab that never shrinks into the open shade's bottom strip; its
    // colour follows the active group.
    static PullTabView* fillBottomStrip(QWidget& slot, AppPreferences& prefs, std::function<void()> quit);

    void setAccent(const QColor& accent);

    ShrinkController& shrink() { return m_shrink; }
    PullTabDragOverlay& overlay() const { return *m_overlay; }
    // What is painted now, as the animation stands.
    QRectF tabRect() const;
    QColor tabColor() const;
    double gripOpacity() const;
    double shadowOpacity() const;
    QRegion outline() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void formChanged();

    PullTabSetup m_setup;
    AppPreferences& m_prefs;
    ShrinkController m_shrink;
    PullTabDragOverlay* m_overlay = nullptr;
};
