/*
 * Keeps one window and swaps its content. show makes the window if there is none, replaces the old
 * view with a new one and brings the window to the front. Both are held by QPointer, so either
 * reads as null once its widget is deleted.
 */
#include "ConflictDiffWindowController.h"

#include "MirelNotes/Editor/Conflict/ConflictDiffView.h"
#include "MirelNotes/Ui/WindowCentring.h"

#include <QVBoxLayout>
#include <QWidget>

ConflictDiffWindowController::ConflictDiffWindowController() = default;

ConflictDiffWindowController::~ConflictDiffWindowController()
{
    // The window has no parent to delete it; the view goes with it as its child.
    delete m_window;
}

// Close button only, above the shade; the content never holds the window at
// its ideal size, so the user can make it smaller.
void ConflictDiffWindowController::makeWindow()
{
    m_window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                        | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    m_window->setWindowTitle(QStringLiteral("Merge Conflict"));
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_window->setMinimumSize(1, 1);
    m_window->resize(660, 500);
    centreOnPrimaryScreen(*m_window);
}

ConflictDiffView* ConflictDiffWindowController::view() const
{
    return m_view;
}

void ConflictDiffWindowController::show(const MergeConflict& conflict)
{
    if (!m_window)
        makeWindow();
    // The old view must go first, or both would share the layout.
    delete m_view;
    // The callback holds its own QPointer copy, which it checks before closing.
    auto* view = new ConflictDiffView(conflict, [window = m_window] {
        if (window)
            window->close();
    });
    view->setMinimumSize(0, 0);
    m_window->layout()->addWidget(view);
    m_view = view;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
