/*
 * Holds two panes in a QSplitter that can be replaced, and keeps the divider at a remembered size.
 * That size changes either from outside through setFirstPaneSize or from a user's drag, which
 * reaches commitDrag once the timer runs out. Every placement by code ends in moveDivider, which
 * keeps the splitter silent, so only the user's moves start the timer. m_isDragging holds off
 * outside changes between the first move and the commit.
 */
#include "NavigatorSplitPane.h"

#include <QEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int splitMinFirst = 150;
constexpr int splitMinSecond = 200;
constexpr int stackedMinFirst = 60;
constexpr int stackedMinSecond = 100;

} // namespace

NavigatorSplitPane::NavigatorSplitPane(QWidget* first, QWidget* second, bool isHorizontal, double firstPaneSize,
                                       QWidget* parent)
    : QWidget(parent)
    , m_first(first)
    , m_second(second)
    , m_isHorizontal(isHorizontal)
    , m_firstPaneSize(firstPaneSize)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_commit.setSingleShot(true);
    m_commit.setInterval(std::chrono::milliseconds(200));
    connect(&m_commit, &QTimer::timeout, this, &NavigatorSplitPane::commitDrag);
    // Comes last because buildSplitter adds the splitter to the layout made above.
    buildSplitter();
}

void NavigatorSplitPane::setHorizontal(bool horizontal)
{
    if (horizontal == m_isHorizontal)
        return;
    m_isHorizontal = horizontal;
    buildSplitter();
}

// The panes move to a new splitter, which places its divider afresh at its
// first usable layout, as a first showing does.
void NavigatorSplitPane::buildSplitter()
{
    // The old splitter lives until the panes have moved. Its resize events no longer matter, since
    // eventFilter compares with m_splitter, already the new one.
    QSplitter* old = m_splitter;
    m_splitter = new QSplitter(m_isHorizontal ? Qt::Horizontal : Qt::Vertical, this);
    m_splitter->setHandleWidth(handleWidth);
    m_splitter->setChildrenCollapsible(false);
    m_didApplyInitial = false;
    m_isDragging = false;
    m_commit.stop();
    // A pane destroyed elsewhere reads as null here and is left out; the count() < 2 tests in the
    // other methods cover that case.
    for (QWidget* pane : {m_first.data(), m_second.data()}) {
        if (pane)
            m_splitter->addWidget(pane);
    }
    // The zero on the other axis clears the minimum left by the previous orientation.
    const QSize firstMinimum = m_isHorizontal ? QSize(splitMinFirst, 0) : QSize(0, stackedMinFirst);
    const QSize secondMinimum = m_isHorizontal ? QSize(splitMinSecond, 0) : QSize(0, stackedMinSecond);
    if (m_first)
        m_first->setMinimumSize(firstMinimum);
    if (m_second)
        m_second->setMinimumSize(secondMinimum);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->installEventFilter(this);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        m_isDragging = true;
        // Each move restarts the single-shot timer, so it fires only after the divider has rested
        // for the whole interval.
        m_commit.start();
    });
    layout()->addWidget(m_splitter);
    // Safe only after addWidget has reparented the panes; earlier, deleting the splitter would
    // take them with it.
    delete old;
}

int NavigatorSplitPane::total() const
{
    return m_isHorizontal ? m_splitter->width() : m_splitter->height();
}

int NavigatorSplitPane::shownFirstSize() const
{
    const QList<int> sizes = m_splitter->sizes();
    return sizes.isEmpty() ? 0 : sizes.constFirst();
}

int NavigatorSplitPane::clampedTarget(double wanted) const
{
    // The lower bound is applied last and wins when both cannot hold. With a total of 800, a
    // wanted 700 becomes 800 - 5 - 200 = 595; with a total of 340 the upper bound is 135 and the
    // result is 150.
    const double upper = total() - handleWidth - splitMinSecond;
    return static_cast<int>(std::lround(std::max(std::min(upper, wanted), double(splitMinFirst))));
}

void NavigatorSplitPane::moveDivider(int position)
{
    const QSignalBlocker quiet(m_splitter);
    m_splitter->setSizes({position, std::max(0, total() - handleWidth - position)});
}

void NavigatorSplitPane::setFirstPaneSize(double size)
{
    // Stored before the tests, so a size that cannot be shown yet is used at the next resize.
    m_firstPaneSize = size;
    if (m_isDragging || total() <= 8 || m_splitter->count() < 2)
        return;
    if (std::abs(shownFirstSize() - size) > 2)
        moveDivider(static_cast<int>(std::lround(size)));
}

bool NavigatorSplitPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_splitter && event->type() == QEvent::Resize)
        containerResized();
    return QWidget::eventFilter(watched, event);
}

// The whole pane changed size (the window, the first layout): the first pane
// goes back to the bound size as far as it fits; a drag under way is dropped.
void NavigatorSplitPane::containerResized()
{
    if (total() <= 8 || m_splitter->count() < 2)
        return;
    // The first placement is unconditional; later ones leave a difference of up to 2 px alone.
    if (!m_didApplyInitial) {
        m_didApplyInitial = true;
        moveDivider(clampedTarget(m_firstPaneSize));
        return;
    }
    m_isDragging = false;
    const int target = clampedTarget(m_firstPaneSize);
    if (std::abs(shownFirstSize() - target) > 2)
        moveDivider(target);
}

void NavigatorSplitPane::commitDrag()
{
    if (m_splitter->count() < 2)
        return;
    // Stored before the signal, so a listener that hands the same size back to setFirstPaneSize
    // moves nothing.
    m_firstPaneSize = m_splitter->sizes().constFirst();
    m_isDragging = false;
    Q_EMIT dragCommitted(m_firstPaneSize);
}
