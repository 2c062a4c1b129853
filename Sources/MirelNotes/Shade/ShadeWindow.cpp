#include "ShadeWindow.h"

#include "EdgeResizeOverlay.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Ui/RerenderableTextView.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

ShadeWindow::ShadeWindow(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Mirel Notes"));
    // The window takes the keys when nothing inside it does, but never from a
    // click: Qt gives a click's focus to the first parent that accepts it,
    // so a click on a toolbar button or another part that takes no keys would
    // leave the editor's keys on the window, and the next Escape would roll
    // the shade up.
    setFocusPolicy(Qt::TabFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

ShadeWindow::~ShadeWindow()
{
    // The menus belong to the delegate: the bar lets go of them first.
    if (m_menuBar)
        m_menuBar->clear();
}

void ShadeWindow::setContent(std::unique_ptr<QWidget> content)
{
    delete m_content;
    m_content = content.release();
    if (m_content)
        layout()->addWidget(m_content);
    if (m_overlay)
        m_overlay->raiseAboveContent();
}

void ShadeWindow::setEdgeOverlay(EdgeResizeOverlay* overlay)
{
    m_overlay = overlay;
}

void ShadeWindow::setMainMenus(const QList<QMenu*>& menus)
{
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(this);
        m_menuBar->setNativeMenuBar(false);
        layout()->setMenuBar(m_menuBar);
        m_menuBar->hide();
    }
    m_menuBar->clear();
    for (QMenu* menu : menus) {
        m_menuBar->addMenu(menu);
        addActions(menu->actions());
    }
}

void ShadeWindow::setTitled(bool titled)
{
    if (m_menuBar)
        m_menuBar->setVisible(titled);
    if (m_overlay)
        m_overlay->setActive(!titled);
}

bool ShadeWindow::isTextView(const QWidget* widget)
{
    return qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget)
        || qobject_cast<const QLineEdit*>(widget) || dynamic_cast<const RerenderableTextView*>(widget);
}

void ShadeWindow::keyPressEvent(QKeyEvent* event)
{
    // The focus widget decides, not the event's path: a text edit ignores
    // Escape, so the editor's Escape reaches this window anyway. The window's
    // own focus widget, not the application's: in window mode the window
    // manager's window may hold the keys while Qt names no active window, and
    // the editor's Escape is still the editor's.
    if (event->key() != Qt::Key_Escape || isTextView(focusWidget())) {
        QWidget::keyPressEvent(event);
        return;
    }
    NotificationCenter::defaultCenter().post(Notifications::shadeWindowShouldClose);
}

void ShadeWindow::closeEvent(QCloseEvent* event)
{
    // The window is never closed: window mode is left, or the shade slides shut.
    event->ignore();
    emit closeRequested();
}
