#include "PreferencesWindowController.h"

#include "PreferencesView.h"

#include "MirelNotes/Platform/AppearancePalette.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/CloseWindowShortcut.h"
#include "MirelNotes/Ui/WindowCentring.h"
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Plugins/PluginStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

const QString preferencesWindowLogCategory = QStringLiteral("app");
// How long the window manager gets to make the window active before we say it did not.
constexpr int preferencesActivationCheckMs = 500;

} // namespace

PreferencesWindowController::PreferencesWindowController()
    : m_window(std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowStaysOnTopHint))
{
    m_window->setWindowTitle(QStringLiteral("Preferences"));
    m_window->resize(defaultSize);
    m_window->setMinimumSize(minimumSize);
    addCloseWindowShortcuts(*m_window);
    // Always dark, whatever the desktop's and the theme's appearance.
    m_window->setPalette(appearancePalette(true));
    m_window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    centreOnPrimaryScreen(*m_window, defaultSize);
    qApp->installEventFilter(this);
}

void PreferencesWindowController::show(const PreferencesContext& context)
{
    install(context);
    m_window->show();
    bringForward();
}

void PreferencesWindowController::install(const PreferencesContext& context)
{
    delete m_view;
    m_view = new PreferencesView(context, m_window.get());
    m_window->layout()->addWidget(m_view);
    // The content holds the context's objects by reference: it goes with the
    // first of them, so a hidden window never reaches a destroyed one.
    const QObject* owners[] = {&context.prefs, &context.appState, &context.historyStore, &context.pluginStore};
    for (const QObject* owner : owners)
        connect(owner, &QObject::destroyed, m_view, [this] { delete m_view; });
}

// X11 has no level above "always on top": the window shares it with the shade
// and the floating sticky notes, and the window manager raises whichever of
// them the user clicks or the application shows or raises. The preferences
// stand one level above them, so each time one of them is shown, raised or
// activated while the window is open, the window is raised over it again, on
// the next turn (after the window manager's own restacking, which comes with
// the activation).
bool PreferencesWindowController::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool restacked = type == QEvent::Show || type == QEvent::ZOrderChange || type == QEvent::WindowActivate;
    if (restacked && m_window->isVisible() && !m_window->isMinimized() && isPeerWindow(*watched))
        QMetaObject::invokeMethod(m_window.get(), &QWidget::raise, Qt::QueuedConnection);
    return false;
}

// Another window of the application that the window must stay above: the
// shade's windows, sticky notes (whose floating state is a window-manager
// property, not a Qt flag) and the other windows. Never a dialog, which stands
// over its own parent, nor a menu, tool tip or other pop-up, nor a window the
// window manager does not stack (a drag's ghost).
bool PreferencesWindowController::isPeerWindow(const QObject& object) const
{
    const auto* widget = qobject_cast<const QWidget*>(&object);
    if (!widget || widget == m_window.get() || !widget->isWindow()
        || widget->windowFlags().testFlag(Qt::X11BypassWindowManagerHint))
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Tool;
}

// Raising it last puts it over the shade and the floating sticky notes.
void PreferencesWindowController::bringForward()
{
    m_window->raise();
    m_window->activateWindow();
    QTimer::singleShot(preferencesActivationCheckMs, m_window.get(), [window = m_window.get()] {
        if (window->isVisible() && !window->isActiveWindow())
            AppLogger::log(QStringLiteral("The window manager did not make the preferences window the active window"),
                           preferencesWindowLogCategory, LogEntry::Level::warning);
    });
}
