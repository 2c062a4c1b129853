/*
 * Shows one tab whose height, colour and shadow follow the ShrinkController. Show, enter and leave
 * events feed the controller; its changed signal repaints the strip and emits outlineChanged, so
 * that the owner can fetch the new outline. Clicks are handled here too: a left click toggles
 * through AwningTaps, and a right press opens the menu.
 */
#include "AwningPullTabStripView.h"

#include "AwningTaps.h"
#include "ChromeShadow.h"
#include "GearTabShape.h"
#include "PullTabMenu.h"
#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>

AwningPullTabStripView::AwningPullTabStripView(std::function<void()> onToggle, AppPreferences& prefs,
                                               std::function<void()> quit, ShrinkTimings timings, QWidget* parent)
    : QWidget(parent)
    , m_onToggle(std::move(onToggle))
    , m_prefs(prefs)
    , m_quit(std::move(quit))
    , m_shrink(true, timings)
{
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&m_shrink, &ShrinkController::changed, this, [this] {
        update();
        emit outlineChanged();
    });
}

AwningPullTabStripView::~AwningPullTabStripView()
{
    // Stops the controller while the view's members and its QWidget base still exist, because the
    // connected lambda uses them.
    m_shrink.stop();
}

QRectF AwningPullTabStripView::tabRect() const
{
    const double form = m_shrink.form();
    // Form 0 is the full height and form 1 the compact one; halfway, at 0.5, the tab is 18 - 16 *
    // 0.5 = 10 high.
    return QRectF(0, 0, width(), fullH + (compactH - fullH) * form);
}

QColor AwningPullTabStripView::tabColor() const
{
    return ShadeStyle::groupColor(AwningTaps::indexValue(workspaceColorIndex(m_prefs, m_prefs.activeTabGroup())),
                                  m_shrink.isHovering());
}

double AwningPullTabStripView::shadowOpacity() const
{
    // No shadow without a translucent window; otherwise it fades with the form and is gone when
    // the strip is compact.
    if (!window()->testAttribute(Qt::WA_TranslucentBackground))
        return 0;
    return AwningTaps::shadowOpacity * (1 - m_shrink.form());
}

QRegion AwningPullTabStripView::outline() const
{
    // Built from the same path as the painting, so both change together; the shadow is not part of
    // it.
    return GearTabShape::region(GearTabShape::path(tabRect().size()));
}

void AwningPullTabStripView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = GearTabShape::path(tabRect().size());
    ChromeShadow::paint(painter, shape, AwningTaps::shadowOffset, AwningTaps::shadowRadius, shadowOpacity());
    painter.fillPath(shape, tabColor());
}

void AwningPullTabStripView::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example after minimising, and do
    // not count as a new appearance.
    if (!event->spontaneous())
        m_shrink.appeared();
}

void AwningPullTabStripView::enterEvent(QEnterEvent*)
{
    m_shrink.pointerEntered();
}

void AwningPullTabStripView::leaveEvent(QEvent*)
{
    m_shrink.pointerLeft();
}

void AwningPullTabStripView::mousePressEvent(QMouseEvent* event)
{
    // An accepted event does not travel on to the parent widget, whose own mouse handlers would
    // otherwise see it.
    event->accept();
    // Pressing another button during a left press clears the flag, so that press no longer ends as
    // a click.
    m_pressed = event->button() == Qt::LeftButton;
    if (event->button() == Qt::RightButton)
        PullTabMenu::popUp(m_quit, event->globalPosition().toPoint(), isDark(m_prefs.theme()));
}

void AwningPullTabStripView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Qt delivers the release to the pressed widget even when the pointer has moved off it, hence
    // the position check.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        AwningTaps::switchToActiveAndToggle(m_prefs, m_onToggle);
}
