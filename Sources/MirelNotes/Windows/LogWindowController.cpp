#include "LogWindowController.h"

#include "FlexibleHostingView.h"
#include "LogView.h"

#include "MirelNotes/Ui/CloseWindowShortcut.h"
#include "MirelNotes/Ui/WindowCentring.h"
#include "MirelNotesCore/Platform/LogStore.h"

#include <QVBoxLayout>
#include <QWidget>

LogWindowController::LogWindowController()
    : m_window(std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                      | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint))
{
    m_window->setWindowTitle(QStringLiteral("Log"));
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    addCloseWindowShortcuts(*m_window);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_view = new LogView(LogStore::shared());
    layout->addWidget(new FlexibleHostingView(m_view, m_window.get()));
    m_window->setMinimumSize(1, 1);
    m_window->resize(defaultSize);
    centreOnPrimaryScreen(*m_window);
}

LogWindowController::~LogWindowController() = default;

void LogWindowController::showWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
