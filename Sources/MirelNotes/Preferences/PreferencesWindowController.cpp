#include "PreferencesWindowController.h"

#include "PreferencesView.h"

#include "MirelNotes/Platform/AppearancePalette.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

const QString preferencesWindowLogCategory = QStringLiteral("app");
// How long the window manager gets to make the window active before we say it did not.
constexpr int preferencesActivationCheckMs = 500;

PreferencesWindowController* sharedController = nullptr;

} // namespace

PreferencesWindowController& PreferencesWindowController::shared()
{
    if (!sharedController) {
        sharedController = new PreferencesWindowController();
        // Widgets must go while the application object still exists.
        qAddPostRoutine([] {
            delete sharedController;
            sharedController = nullptr;
        });
    }
    return *sharedController;
}

PreferencesWindowController::PreferencesWindowController()
    : m_window(std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowStaysOnTopHint))
{
    m_window->setWindowTitle(QStringLiteral("Preferences"));
    m_window->resize(defaultSize);
    m_window->setMinimumSize(minimumSize);
    // Always dark, whatever the desktop's and the theme's appearance.
    m_window->setPalette(appearancePalette(true));
    m_window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_window->move(screen->availableGeometry().center() - QPoint(defaultSize.width() / 2, defaultSize.height() / 2));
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
    const QObject* owners[] = {&context.prefs, &context.appState, &context.historyStore};
    for (const QObject* owner : owners)
        connect(owner, &QObject::destroyed, m_view, [this] { delete m_view; });
}

// X11 has no level above "always on top": raising it last puts it over the
// shade and the floating sticky notes, which share that level.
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
