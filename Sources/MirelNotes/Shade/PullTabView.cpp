/*
 * Paints the tab as a blend of its full and compact sizes, with the ShrinkController's form as the
 * share, 0 being full and 1 compact. Show, enter and leave events feed that controller, and its
 * changes come back through formChanged(), which repaints and reports the new outline. Clicks and
 * drags go to a child overlay kept as large as the view, with actions derived from the setup.
 */
#include "PullTabView.h"

#include "ChromeShadow.h"
#include "GearTabShape.h"
#include "PullTabDragOverlay.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>

namespace {

constexpr double shadowStrength = 0.4;
constexpr double shadowRadius = 4;
constexpr QPointF shadowOffset(0, 2);

// Linear blend: share 0 gives `from` and 1 gives `to`, so the width from 48 to 20 at 0.5 is 34.
double between(double from, double to, double share)
{
    return from + (to - from) * share;
}

PullTabDragActions dragActions(const PullTabSetup& setup, const AppPreferences& prefs)
{
    PullTabDragActions actions;
    actions.canShrink = setup.canShrink;
    actions.onTap = setup.onTap;
    actions.quit = setup.quit;
    // Holds the preferences by reference, so they must outlive the overlay; the theme is read anew
    // at each call.
    actions.isDarkTheme = [&prefs] { return isDark(prefs.theme()); };
    // Wrapped only when a tear-off is set: the overlay takes the mere presence of onTearOffAtX as
    // the switch from resizing to tearing off, and a wrapper around an empty function would count
    // as present.
    if (setup.onTearOff)
        actions.onTearOffAtX = [tearOff = setup.onTearOff](double, QPointF point) { tearOff(point); };
    return actions;
}

} // namespace

PullTabView::PullTabView(PullTabSetup setup, AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
    , m_prefs(prefs)
    , m_shrink(m_setup.canShrink, m_setup.timings)
{
    setAttribute(Qt::WA_NoSystemBackground);
    m_overlay = new PullTabDragOverlay(dragActions(m_setup, m_prefs), this);
    // No cursor stack to unbalance: the resize cursor simply shows over the tab.
    m_overlay->setCursor(Qt::SizeVerCursor);
    if (m_setup.onDragStateChanged)
        connect(m_overlay, &PullTabDragOverlay::dragStateChanged, this, m_setup.onDragStateChanged);
    connect(&m_shrink, &ShrinkController::changed, this, &PullTabView::formChanged);
    NotificationCenter::defaultCenter().addObserver(Notifications::pulsePullTab, this,
                                                    [this](const QVariantMap&, QObject*) { m_shrink.pulse(); });
}

// QWidget's destructor would delete the overlay as a child too, but only after m_setup and
// m_shrink are gone.
PullTabView::~PullTabView()
{
    m_shrink.stop();
    // Ends a running gesture while this view is still whole.
    delete m_overlay;
}

// The slot must not have a layout yet, as this installs one, and the preferences must outlive the
// view.
PullTabView* PullTabView::fillBottomStrip(QWidget& slot, AppPreferences& prefs, std::function<void()> quit)
{
    PullTabSetup setup;
    setup.showShadow = false;
    setup.canShrink = false;
    setup.accent = ShadeStyle::accent(prefs, 1);
    setup.onTap = [] { NotificationCenter::defaultCenter().post(Notifications::shadeWindowShouldToggle); };
    setup.quit = std::move(quit);
    auto* view = new PullTabView(std::move(setup), prefs);
    auto* layout = new QHBoxLayout(&slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    const auto follow = [view, &prefs] { view->setAccent(ShadeStyle::accent(prefs, 1)); };
    // With the view as context object, both connections end when it is destroyed, so `follow` is
    // not called on a dead view.
    connect(&prefs, &AppPreferences::activeTabGroupChanged, view, follow);
    connect(&prefs, &AppPreferences::workspacesChanged, view, follow);
    return view;
}

void PullTabView::setAccent(const QColor& accent)
{
    m_setup.accent = accent;
    update();
}

// Centred across the view and pinned to its top edge. At form 0.5 in a view 48 wide, the tab is 34
// x 12 and starts at x = 7.
QRectF PullTabView::tabRect() const
{
    const double form = m_shrink.form();
    const QSizeF size(between(fullSize.width(), compactSize.width(), form),
                      between(fullSize.height(), compactSize.height(), form));
    return QRectF(QPointF((width() - size.width()) / 2, 0), size);
}

QColor PullTabView::tabColor() const
{
    // A fully compact tab keeps its accent even under the pointer.
    if (m_shrink.isHovering() && !m_shrink.isCompact())
        return ShadeStyle::color(m_prefs.accentColor(std::nullopt, true));
    return m_setup.accent;
}

// Fades out as the tab shrinks: under the pointer it is 0.5 at full size, 0.25 half way and 0 when
// compact.
double PullTabView::gripOpacity() const
{
    return (m_shrink.isHovering() ? 0.5 : 0.35) * (1 - m_shrink.form());
}

double PullTabView::shadowOpacity() const
{
    // A soft shadow needs a translucent window to blend into. There it fades with the form, from
    // 0.4 at full size to 0.2 half way.
    if (!m_setup.showShadow || !window()->testAttribute(Qt::WA_TranslucentBackground))
        return 0;
    return shadowStrength * (1 - m_shrink.form());
}

QRegion PullTabView::outline() const
{
    return GearTabShape::region(GearTabShape::pathIn(tabRect()));
}

void PullTabView::formChanged()
{
    update();
    // The outline is in the view's coordinates, but the receiver shapes the window, so it is moved
    // by the view's place in it.
    if (m_setup.setOutline)
        m_setup.setOutline(outline().translated(mapTo(window(), QPoint(0, 0))));
}

void PullTabView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (window()->testAttribute(Qt::WA_TranslucentBackground))
        ChromeShadow::clear(painter, rect());
    const QPainterPath shape = GearTabShape::pathIn(tabRect());
    ChromeShadow::paint(painter, shape, shadowOffset, shadowRadius, shadowOpacity());
    painter.fillPath(shape, tabColor());
    // Placed by the full size, not the current one, so the grip fades without moving; in a view 48
    // wide it starts at (10, 7.5).
    const QRectF grip(QPointF((width() - gripSize.width()) / 2, fullSize.height() * 0.5 - gripSize.height() / 2),
                      gripSize);
    QPainterPath capsule;
    capsule.addRoundedRect(grip, gripSize.height() / 2, gripSize.height() / 2);
    painter.fillPath(capsule, QColor::fromRgbF(0, 0, 0, float(gripOpacity())));
}

void PullTabView::resizeEvent(QResizeEvent*)
{
    m_overlay->setGeometry(rect());
    // The tab is centred by the view's width, so a resize moves the outline even when the form
    // stays the same.
    formChanged();
}

void PullTabView::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window
    // returns, and do not count as a new appearance.
    if (!event->spontaneous())
        m_shrink.appeared();
}

void PullTabView::enterEvent(QEnterEvent*)
{
    m_shrink.pointerEntered();
}

void PullTabView::leaveEvent(QEvent*)
{
    m_shrink.pointerLeft();
}
