#include "PlainShadePanes.h"

#include "MirelNotes/Shell/AppState.h"

#include <QWidget>

PlainShadePanes::PlainShadePanes(AppState& appState)
    : m_appState(appState)
{
}

std::unique_ptr<QWidget> PlainShadePanes::makeSidebar()
{
    auto sidebar = std::make_unique<QWidget>();
    QWidget* view = sidebar.get();
    view->setFixedWidth(int(m_appState.sidebarWidth()));
    QObject::connect(&m_appState, &AppState::sidebarWidthChanged, view,
                     [view](double width) { view->setFixedWidth(int(width)); });
    return sidebar;
}

std::unique_ptr<QWidget> PlainShadePanes::makeEditorPane()
{
    return std::make_unique<QWidget>();
}
