#pragma once

#include <QPointer>
#include <QSize>

#include <memory>

class LogView;
class QWidget;

// The "Log" window: 800 × 500, closable and resizable, floating above the
// normal windows, centred when made (its frame is not kept between runs). The
// application makes it on the first "Show Log" and keeps it; closing only
// hides it, and the next "Show Log" brings the same window back with the list
// as the store holds it then.
class LogWindowController {
public:
    static constexpr QSize defaultSize{800, 500};

    LogWindowController();
    ~LogWindowController();
    LogWindowController(const LogWindowController&) = delete;
    LogWindowController& operator=(const LogWindowController&) = delete;

    // Shows the window, raises it and makes it active.
    void showWindow();

    QWidget& window() const { return *m_window; }
    LogView& view() const { return *m_view; }

private:
    std::unique_ptr<QWidget> m_window;
    LogView* m_view = nullptr;
};
