/*
 * Keeps one top-level window for the controller's lifetime and swaps the RevisionHistoryView
 * inside it on each show. Callers reach the controller through two registries, one for opening and
 * one for the window's visibility and closing; the constructor fills them and the destructor
 * clears them. The window owns the view as its child, while the controller watches it through a
 * QPointer that turns null when the view is deleted.
 */
#include "RevisionHistoryWindowController.h"

#include "RevisionHistoryView.h"

#include "MirelNotes/Ui/CloseWindowShortcut.h"
#include "MirelNotes/Ui/WindowCentring.h"

#include <QVBoxLayout>

RevisionHistoryWindowController::RevisionHistoryWindowController(const TextViewServices& textViews)
    : m_textViews(textViews)
{
    RevisionHistoryOpener::setRegistered(this);
    RevisionWindowControl::setRegistered(this);
}

RevisionHistoryWindowController::~RevisionHistoryWindowController()
{
    // Only its own registration is cleared, so a controller that registered later stays reachable.
    if (RevisionHistoryOpener::registered() == this)
        RevisionHistoryOpener::setRegistered(nullptr);
    if (RevisionWindowControl::registered() == this)
        RevisionWindowControl::setRegistered(nullptr);
}

// Close button only, above the shade; the content never holds the window at
// its ideal size, so the user can make it smaller.
void RevisionHistoryWindowController::makeWindow()
{
    m_window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                      | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    m_window->setWindowTitle(QStringLiteral("Revision History"));
    // Closing must leave the object alive, since the unique_ptr owns it and the next show reuses
    // it.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    addCloseWindowShortcuts(*m_window);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_window->setMinimumSize(1, 1);
    m_window->resize(660, 540);
    centreOnPrimaryScreen(*m_window);
}

void RevisionHistoryWindowController::show(NoteStore& store, AppState& appState)
{
    if (!m_window)
        makeWindow();
    // The old view goes first, so the layout holds a single view; on the first show this deletes
    // null, which does nothing.
    delete m_view;
    QWidget* window = m_window.get();
    auto* view = new RevisionHistoryView(store, appState, m_textViews, [window] { window->close(); });
    view->setMinimumSize(0, 0);
    m_window->layout()->addWidget(view);
    m_view = view;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

RevisionHistoryView* RevisionHistoryWindowController::view() const
{
    return m_view;
}

bool RevisionHistoryWindowController::isWindowVisible() const
{
    return m_window && m_window->isVisible();
}

void RevisionHistoryWindowController::closeWindow()
{
    if (m_window)
        m_window->close();
}
