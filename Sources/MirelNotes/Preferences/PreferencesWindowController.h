#pragma once

#include "PreferencesContext.h"
#include "PreferencesView.h"

#include <QObject>
#include <QPointer>
#include <QSize>

#include <memory>

class QWidget;

// The preferences window. The application makes it on first use and keeps it
// until it ends. Closing it only hides it; it keeps its frame while it lives
// and is centred when made. Every opening installs fresh content from the
// current settings, on the Appearance tab, and brings the window above every
// other window of the application, the floating ones included.
class PreferencesWindowController : public QObject {
    Q_OBJECT

public:
    static constexpr QSize defaultSize{1200, 660};
    static constexpr QSize minimumSize{960, 560};

    PreferencesWindowController();

    QWidget& window() const { return *m_window; }
    // The content installed by the last opening; null before the first one and
    // after one of the context's objects went away.
    PreferencesView* view() const { return m_view; }

    void show(const PreferencesContext& context);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void install(const PreferencesContext& context);
    void bringForward();
    bool isPeerWindow(const QObject& object) const;

    std::unique_ptr<QWidget> m_window;
    QPointer<PreferencesView> m_view;
};
