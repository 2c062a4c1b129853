/*
 * Makes the flat icon buttons of a panel header; they come without a parent, so the caller has to
 * place them in a layout or widget that owns them.
 */
#include "PanelHeaderButtons.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QMenu>
#include <QToolButton>

QToolButton* panelMenuButton(const QString& objectName, const QColor& color)
{
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setIcon(SymbolIcons::icon(QStringLiteral("ellipsis.circle"), color));
    button->setIconSize(QSize(11, 11));
    button->setFixedWidth(20);
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    // setMenu does not take ownership, so the button is made the menu's parent and the two go
    // together.
    button->setMenu(new QMenu(button));
    return button;
}

QToolButton* panelCloseButton(const QString& objectName, const QColor& color)
{
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIcon(SymbolIcons::icon(QStringLiteral("xmark"), color));
    button->setIconSize(QSize(10, 10));
    return button;
}
