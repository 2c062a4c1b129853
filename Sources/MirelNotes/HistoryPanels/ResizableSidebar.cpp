/*
 * Joins the divider and the sidebar and keeps their widths in agreement. Drags and the stored
 * setting both go through setLiveWidth(), while a commit writes m_liveWidth back.
 */
#include "MirelNotes/HistoryPanels/ResizableSidebar.h"

#include "MirelNotes/HistoryPanels/SidebarDividerView.h"
#include "MirelNotes/HistoryPanels/SidebarWidth.h"

#include <QHBoxLayout>

#include <cmath>

ResizableSidebar::ResizableSidebar(WidthSetting width, OutlineLogSidebar* sidebar, QWidget* parent)
    : QWidget(parent)
    , m_width(std::move(width))
    , m_sidebar(sidebar)
    , m_liveWidth(SidebarWidth::initial)
{
    setObjectName(QStringLiteral("resizableSidebar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_divider = new SidebarDividerView([this](double dragged) { setLiveWidth(dragged); },
                                       [this] {
                                           if (m_width.write)
                                               m_width.write(m_liveWidth);
                                       },
                                       this);
    layout->addWidget(m_divider);
    // The sidebar becomes this widget's child, so it is deleted with it.
    m_sidebar->setParent(this);
    layout->addWidget(m_sidebar);
    // Needs the divider to exist, since it also sets the divider's width.
    setLiveWidth(m_liveWidth);
}

void ResizableSidebar::setDark(bool dark)
{
    m_sidebar->setDark(dark);
}

void ResizableSidebar::showEvent(QShowEvent* event)
{
    if (m_width.read)
        setLiveWidth(m_width.read());
    QWidget::showEvent(event);
}

// The exact value is kept for storing and for the next drag, and only the pixels are rounded:
// 250.6 shows as 251, and the container becomes 5 + 251 = 256. A negative width shows as 0.
void ResizableSidebar::setLiveWidth(double width)
{
    m_liveWidth = width;
    const int shown = std::max(0, int(std::lround(width)));
    m_sidebar->setFixedWidth(shown);
    // The host's layout gives the container exactly the strip and the sidebar.
    setFixedWidth(SidebarDividerView::stripWidth + shown);
    m_divider->setCurrentWidth(width);
}
