#pragma once

#include "MirelNotes/HistoryPanels/OutlineLogSidebar.h"

#include <QWidget>

#include <functional>

class SidebarDividerView;

// The right sidebar with its divider on the left edge: the sidebar is drawn at
// a live width that follows a drag at once, while the stored width is written
// once per drag, when it ends. Starts at 300 and takes the stored width each
// time it is shown; a stored width outside 200 ... 600 shows as stored until
// the next drag.
class ResizableSidebar : public QWidget {
    Q_OBJECT

public:
    // The persisted width: read when shown, written at the end of a drag.
    struct WidthSetting {
        std::function<double()> read;
        std::function<void(double)> write;
    };

    ResizableSidebar(WidthSetting width, OutlineLogSidebar* sidebar, QWidget* parent = nullptr);

    // Shows the sidebar in the dark colour scheme, or the light one.
    void setDark(bool dark);

    double liveWidth() const { return m_liveWidth; }
    OutlineLogSidebar& sidebar() const { return *m_sidebar; }
    SidebarDividerView& divider() const { return *m_divider; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setLiveWidth(double width);

    WidthSetting m_width;
    OutlineLogSidebar* m_sidebar;
    SidebarDividerView* m_divider;
    double m_liveWidth;
};
