#include "ToolbarMenuButton.h"

#include "ToolbarActions.h"

#include "MirelNotes/Platform/AppearancePalette.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/SymbolIcons.h"

#include <QMenu>

ToolbarMenuButton::ToolbarMenuButton(ToolbarActions& actions, QWidget* parent)
    : ToolbarButton(actions.appState(), parent)
    , m_actions(actions)
{
    setLook(QStringLiteral("ellipsis.circle"), QStringLiteral("Menu"), false);
    connect(this, &QAbstractButton::clicked, this, &ToolbarMenuButton::openMenu);
}

std::unique_ptr<QMenu> ToolbarMenuButton::makeMenu()
{
    auto menu = std::make_unique<QMenu>();
    // A menu is a window of its own and takes no colours from the shade's:
    // it is given the shade's scheme, or it would stay light on a dark theme.
    menu->setPalette(appearancePalette(m_actions.appState().isDarkTheme()));
    const QColor ink = menu->palette().color(QPalette::Text);
    bool first = true;
    for (const QList<ToolbarModel::MenuItem>& section : ToolbarModel::menuSections(m_actions.snapshot())) {
        if (!first)
            menu->addSeparator();
        first = false;
        for (const ToolbarModel::MenuItem& item : section) {
            // "&" marks a menu's mnemonic: "Find & Replace" keeps its own.
            QString text = QString(item.title).replace(QLatin1Char('&'), QStringLiteral("&&"));
            if (!item.keyText.isEmpty())
                text += QLatin1Char('\t') + item.keyText;
            QAction* action = menu->addAction(SymbolIcons::icon(item.icon, ink), text);
            action->setEnabled(item.enabled);
            const ToolbarModel::Action command = item.action;
            connect(action, &QAction::triggered, this, [this, command] { m_actions.run(command); });
        }
    }
    return menu;
}

// The button ends the toolbar at the shade's right edge: the menu hangs from
// the button's right end, over the shade, instead of running off its side.
void ToolbarMenuButton::openMenu()
{
    const std::unique_ptr<QMenu> menu = makeMenu();
    menu->exec(mapToGlobal(QPoint(width() - menu->sizeHint().width(), height())));
}
