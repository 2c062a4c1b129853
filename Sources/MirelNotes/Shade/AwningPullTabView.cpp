/*
 * Assembles the awning from a row of group tabs under a drag overlay, a band behind the row and a
 * child strip below it, the last two depending on the style. Rectangles and opacities are computed
 * on demand from the style's metrics and from the form of m_shrink, 0 for full and 1 for compact.
 * Changes of form, size or settings end in relayout, which places the children, repaints and hands
 * the outline to setOutline. The overlay serves the pointer on the row, this view's mouse handlers
 * serve the band.
 */
#include "AwningPullTabView.h"

#include "AwningPullTabStripView.h"
#include "AwningTaps.h"
#include "ChromeShadow.h"
#include "GearTabShape.h"
#include "PullTabDragOverlay.h"
#include "PullTabMenu.h"
#include "MirelNotes/Ui/ShadeStyle.h"

#include "MirelNotes/Ui/GroupColor.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QScreen>

#include <cmath>

namespace {

// A share of 0 gives from and 1 gives to; the callers pass the form as the share.
double between(double from, double to, double share)
{
    return from + (to - from) * share;
}

} // namespace

// The parameter is emptied by the move, so m_shrink takes its values from m_setup, which must
// therefore be initialised before it.
AwningPullTabView::AwningPullTabView(AwningSetup setup, AppPreferences& prefs, QWidget* parent)
    : QWidget(parent)
    , m_setup(std::move(setup))
    , m_prefs(prefs)
    , m_shrink(m_setup.canShrink, m_setup.timings)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Comes before the connections because relayout uses the overlay without a null check.
    buildOverlay();
    syncStrip();
    connect(&m_shrink, &ShrinkController::changed, this, &AwningPullTabView::relayout);
    NotificationCenter::defaultCenter().addObserver(Notifications::pulsePullTab, this,
                                                    [this](const QVariantMap&, QObject*) { m_shrink.pulse(); });
    // Settings change once per assignment, also while a slider drags: the
    // changes of one turn of the event loop fold into one repaint.
    m_settingsFold.setSingleShot(true);
    m_settingsFold.setInterval(0);
    connect(&m_prefs, &AppPreferences::changed, &m_settingsFold, qOverload<>(&QTimer::start));
    connect(&m_settingsFold, &QTimer::timeout, this, [this] {
        // The strip is created or removed first, because relayout positions it and adds its
        // outline.
        syncStrip();
        relayout();
    });
}

AwningPullTabView::~AwningPullTabView()
{
    // The controller and the timer both lead to relayout, which needs the overlay, so they are
    // stopped before it is deleted.
    m_shrink.stop();
    m_settingsFold.stop();
    // Ends a running gesture while this view is still whole.
    delete m_overlay;
}

void AwningPullTabView::buildOverlay()
{
    PullTabDragActions actions;
    actions.canShrink = m_setup.canShrink;
    actions.onTap = m_setup.onToggle;
    actions.quit = m_setup.quit;
    // The callbacks capture the preferences by reference, so these must outlive the overlay; the
    // toggle function is captured as a copy.
    AppPreferences& prefs = m_prefs;
    actions.isDarkTheme = [&prefs] { return isDark(prefs.theme()); };
    const std::function<void()> toggle = m_setup.onToggle;
    actions.onTapAtX = [&prefs, toggle](double x) { AwningTaps::tapAt(x, prefs, toggle); };
    actions.tearOffColorForX = [&prefs](double x) { return AwningTaps::tearOffColorAt(x, prefs); };
    actions.onTearOffAtX = [&prefs](double x, QPointF point) { AwningTaps::tearOffAt(x, point, prefs); };
    m_overlay = new PullTabDragOverlay(std::move(actions), this);
    // Lets eventFilter see when the pointer enters and leaves the row.
    m_overlay->installEventFilter(this);
    if (m_setup.onDragStateChanged)
        connect(m_overlay, &PullTabDragOverlay::dragStateChanged, this, m_setup.onDragStateChanged);
}

void AwningPullTabView::syncStrip()
{
    const bool wanted = metrics().strip;
    // When the strip already matches the style it is left alone, so an unrelated settings change
    // does not reset its shrink state.
    if (wanted == bool(m_strip))
        return;
    if (!wanted) {
        delete m_strip;
        return;
    }
    m_strip = new AwningPullTabStripView(m_setup.onToggle, m_prefs, m_setup.quit, m_setup.timings, this);
    connect(m_strip, &AwningPullTabStripView::outlineChanged, this, &AwningPullTabView::relayout);
    // The strip starts at y = 18, the bottom of the expanded row, and stays there while the row
    // shrinks.
    m_strip->setGeometry(QRect(0, int(AwningLayout::fullH), width(), int(AwningPullTabStripView::fullH)));
    // A child added to a visible parent stays hidden until it is shown; one added earlier appears
    // together with its parent.
    if (isVisible())
        m_strip->show();
}

double AwningPullTabView::topOfWorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().top() : 0;
}

AwningLayout::Metrics AwningPullTabView::metrics() const
{
    return AwningLayout::metrics(m_prefs.awningStyle());
}

QList<qint64> AwningPullTabView::order() const
{
    return AwningLayout::visibleOrder(m_prefs.tabGroupVisibleCount(), AwningTaps::displayOrder(m_prefs));
}

QRectF AwningPullTabView::rowRect() const
{
    const AwningLayout::Metrics layout = metrics();
    // With a full height of 18 and a compact one of 6, form 0.5 gives a row 12 high.
    return QRectF(0, 0, width(), between(layout.rowFull, layout.rowCompact, m_shrink.form()));
}

QRectF AwningPullTabView::tabRect(int position) const
{
    const double tabWidth = m_prefs.awningTabWidth();
    // An unusable width yields an empty rectangle, which bodyShape and paintRow skip.
    if (!std::isfinite(tabWidth) || !(tabWidth > 0))
        return QRectF();
    return QRectF(position * tabWidth, 0, tabWidth, rowRect().height());
}

QColor AwningPullTabView::tabColor(qint64 group) const
{
    const bool hover = AwningLayout::showsHover(metrics(), m_shrink.isHovering(), m_shrink.isCompact());
    return ShadeStyle::groupColor(AwningTaps::indexValue(workspaceColorIndex(m_prefs, group)), hover);
}

double AwningPullTabView::tabOpacity(qint64 group) const
{
    // Asks for the opacity at the compact end and blends towards it, so tabs fade gradually
    // instead of jumping. A setting of 0.4 gives an inactive tab 0.7 at form 0.5; the active tab
    // stays at 1.
    const double compact = AwningLayout::tabOpacity(metrics(), true, group == m_prefs.activeTabGroup(),
                                                    m_prefs.awningInactiveOpacity());
    return between(1, compact, m_shrink.form());
}

QRectF AwningPullTabView::bandRect() const
{
    const AwningLayout::Metrics layout = metrics();
    if (!layout.band)
        return QRectF();
    return QRectF(0, 0, width(), between(layout.bandFull, layout.bandCompact, m_shrink.form()));
}

double AwningPullTabView::bandOpacity() const
{
    // The band has faded out completely by the time the awning is compact, although its height
    // does not reach 0.
    return metrics().band ? 1 - m_shrink.form() : 0;
}

double AwningPullTabView::shadowOpacity() const
{
    if (!window()->testAttribute(Qt::WA_TranslucentBackground))
        return 0;
    return metrics().rowShadow * (1 - m_shrink.form());
}

QPainterPath AwningPullTabView::bodyShape() const
{
    QPainterPath body;
    // The band overlaps the tabs. The default odd-even rule could turn the overlap into a hole,
    // while the winding rule keeps shapes of the same direction joined.
    body.setFillRule(Qt::WindingFill);
    for (int position = 0; position < order().size(); ++position) {
        const QRectF tab = tabRect(position);
        if (!tab.isEmpty())
            body.addPath(GearTabShape::pathIn(tab));
    }
    // A band that has faded out must not count any more, or the shadow and the outline would still
    // include it.
    if (bandOpacity() > 0) {
        const QRectF band = bandRect();
        body.addPath(GearTabShape::path(band.size()));
    }
    return body;
}

QRegion AwningPullTabView::outline() const
{
    QRegion region = GearTabShape::region(bodyShape().simplified());
    // The strip reports its outline in its own coordinates, so it is moved to its place in this
    // view.
    if (m_strip)
        region += m_strip->outline().translated(m_strip->pos());
    return region;
}

void AwningPullTabView::relayout()
{
    // toAlignedRect rounds outwards, so the overlay covers the whole row at fractional heights
    // too: a row 12.4 high gets an overlay of 13.
    m_overlay->setGeometry(rowRect().toAlignedRect());
    if (m_strip)
        m_strip->setGeometry(QRect(0, int(AwningLayout::fullH), width(), int(AwningPullTabStripView::fullH)));
    update();
    // The receiver gets window coordinates, hence the shift by this view's position in its window.
    if (m_setup.setOutline)
        m_setup.setOutline(outline().translated(mapTo(window(), QPoint(0, 0))));
}

void AwningPullTabView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (window()->testAttribute(Qt::WA_TranslucentBackground))
        ChromeShadow::clear(painter, rect());
    ChromeShadow::paint(painter, bodyShape().simplified(), AwningTaps::shadowOffset, AwningTaps::shadowRadius,
                        shadowOpacity());
    // Painted from back to front: both parts start at y = 0, so the row has to come after the band
    // to lie on top of it.
    paintBand(painter);
    paintRow(painter);
}

void AwningPullTabView::paintBand(QPainter& painter)
{
    if (!(bandOpacity() > 0))
        return;
    // Unlike the tabs, the band ignores hoverWhileCompact and takes its hover colour only while
    // not compact.
    const bool hover = m_shrink.isHovering() && !m_shrink.isCompact();
    painter.setOpacity(bandOpacity());
    painter.fillPath(GearTabShape::path(bandRect().size()),
                     ShadeStyle::groupColor(AwningTaps::indexValue(workspaceColorIndex(m_prefs, m_prefs.activeTabGroup())),
                                            hover));
    painter.setOpacity(1);
}

void AwningPullTabView::paintRow(QPainter& painter)
{
    const QList<qint64> groups = order();
    for (int position = 0; position < groups.size(); ++position) {
        const QRectF tab = tabRect(position);
        if (tab.isEmpty())
            continue;
        // The opacity is set anew for each tab and put back to 1 after the loop.
        painter.setOpacity(tabOpacity(groups[position]));
        painter.fillPath(GearTabShape::pathIn(tab), tabColor(groups[position]));
    }
    painter.setOpacity(1);
}

void AwningPullTabView::resizeEvent(QResizeEvent*)
{
    relayout();
}

void AwningPullTabView::showEvent(QShowEvent* event)
{
    // Being restored by the window system does not count as appearing.
    if (!event->spontaneous())
        m_shrink.appeared();
}

void AwningPullTabView::enterEvent(QEnterEvent*)
{
    if (hoversAsWhole())
        pointerEntered();
}

void AwningPullTabView::leaveEvent(QEvent*)
{
    if (hoversAsWhole())
        pointerLeft();
}

bool AwningPullTabView::eventFilter(QObject* watched, QEvent* event)
{
    // Hover comes either from this view as a whole or from the overlay alone. The check mirrors
    // the ones in enterEvent and leaveEvent, so one crossing is not reported by both.
    if (watched == m_overlay && !hoversAsWhole()) {
        if (event->type() == QEvent::Enter)
            pointerEntered();
        else if (event->type() == QEvent::Leave)
            pointerLeft();
    }
    // The event is observed, not swallowed, so the overlay still gets its own enter and leave
    // handling.
    return QWidget::eventFilter(watched, event);
}

void AwningPullTabView::pointerEntered()
{
    m_shrink.pointerEntered();
}

// Both values are global coordinates. With a work area starting at y = 30, a pointer at 30 or
// above passes false and one at 31 passes true.
void AwningPullTabView::pointerLeft()
{
    // Leaving upwards (into a top panel) keeps the awning open to come back to.
    m_shrink.pointerLeft(QCursor::pos().y() > topOfWorkArea());
}

void AwningPullTabView::mousePressEvent(QMouseEvent* event)
{
    // Only the band reaches here: the row lies under its drag overlay.
    event->accept();
    // A band that has faded out takes no presses, even though its rectangle still has a height.
    const bool onBand = bandOpacity() > 0 && bandRect().contains(event->position());
    m_bandPressed = onBand && event->button() == Qt::LeftButton;
    if (onBand && event->button() == Qt::RightButton)
        PullTabMenu::popUp(m_setup.quit, event->globalPosition().toPoint(), isDark(m_prefs.theme()));
}

void AwningPullTabView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // m_bandPressed already proves that the press began on the band, so only the button and the
    // place of the release are left to check. The rectangle is the current one, which may have
    // shrunk since the press.
    const bool click = m_bandPressed && event->button() == Qt::LeftButton && bandRect().contains(event->position());
    m_bandPressed = false;
    if (click)
        AwningTaps::switchToActiveAndToggle(m_prefs, m_setup.onToggle);
}
