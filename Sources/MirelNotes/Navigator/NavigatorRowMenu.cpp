/*
 * Builds a result row's menu in two steps. entries() turns the row's state and the callbacks into
 * a list of plain values, without touching a widget; build() walks that list into a QMenu and
 * attaches a key filter to it. Each callback is copied into its entry and again into its menu
 * item's connection, so neither the list nor the Actions struct has to outlive the menu.
 */
#include "NavigatorRowMenu.h"

#include "NavigatorShortcut.h"

#include "MirelNotes/Platform/AppearancePalette.h"
#include "MirelNotes/Ui/LiteralAmpersands.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QKeyEvent>
#include <QMenu>

namespace NavigatorRowMenu {

namespace {

Entry navigatorMenuAction(const QString& title, std::function<void()> run,
                          std::optional<EditorAction> binding = std::nullopt)
{
    return {Entry::Kind::action, title, std::move(run), binding, {}};
}

Entry navigatorMenuDivider()
{
    return {Entry::Kind::divider, {}, {}, std::nullopt, {}};
}

Entry navigatorWorkspaceMenu(const Inputs& inputs, const Actions& actions)
{
    Entry submenu{Entry::Kind::submenu, QStringLiteral("Copy to Workspace"), {}, std::nullopt, {}};
    for (const Workspace& workspace : inputs.workspaces) {
        const qint64 index = workspace.index;
        // The function and the index are captured by value, since the entry runs after the loop's
        // workspace reference is gone. With indexes 1 and 4, the second item calls copy(4).
        submenu.children.append(navigatorMenuAction(workspace.name, [copy = actions.copyToWorkspace, index] {
            if (copy)
                copy(index);
        }));
    }
    return submenu;
}

// An open popup menu takes the keyboard and Qt matches no action shortcut
// inside it, so the menu's own keys are matched here: the item runs as if
// chosen, and the menu closes.
class NavigatorMenuKeys : public QObject {
public:
    explicit NavigatorMenuKeys(QMenu& menu)
        : QObject(&menu)
        , m_menu(menu)
    {
        menu.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_menu || event->type() != QEvent::KeyPress)
            return false;
        // The whole chord has to match, modifiers included. Separators, submenus and items without
        // a key have an empty shortcut and are passed over; if two items carry the same chord, the
        // first enabled one runs.
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (QAction* action : m_menu.actions()) {
            if (!action->shortcut().isEmpty() && action->shortcut() == pressed && action->isEnabled()) {
                // Closed before the trigger, so that the item's work does not start under an open
                // popup that holds the keyboard. Returning true then keeps QMenu from handling the
                // same key press.
                m_menu.close();
                action->trigger();
                return true;
            }
        }
        return false;
    }

private:
    QMenu& m_menu;
};

void navigatorAddEntries(QMenu& menu, const QList<Entry>& entries, const AppPreferences& prefs)
{
    for (const Entry& entry : entries) {
        if (entry.kind == Entry::Kind::divider) {
            menu.addSeparator();
            continue;
        }
        if (entry.kind == Entry::Kind::submenu) {
            // QMenu reads a single & as a mnemonic mark, so each title, workspace names included,
            // goes through literalAmpersands() before it becomes menu text.
            QMenu* submenu = menu.addMenu(literalAmpersands(entry.title));
            submenu->setPalette(menu.palette());
            navigatorAddEntries(*submenu, entry.children, prefs);
            continue;
        }
        QAction* action = menu.addAction(literalAmpersands(entry.title));
        if (entry.binding) {
            // A disabled binding, or one whose key code has no character, gives no shortcut; the
            // item then keeps its plain title and has no key.
            if (const auto shortcut = NavigatorShortcut::forBinding(prefs.binding(*entry.binding))) {
                // The key text after a tab is the menu's own; QMenu then shows no second one.
                action->setText(literalAmpersands(entry.title) + u'\t' + shortcut->text);
                action->setShortcut(shortcut->sequence);
            }
        }
        QObject::connect(action, &QAction::triggered, action, [run = entry.run] {
            if (run)
                run();
        });
    }
}

} // namespace

QList<Entry> entries(const Inputs& inputs, const Actions& actions)
{
    QList<Entry> list;
    list.append(navigatorMenuAction(QStringLiteral("Show in File Manager"), actions.showInFileManager,
                                    EditorAction::navigatorShowInFinder));
    list.append(navigatorMenuAction(QStringLiteral("Show in Workspace"), actions.showInWorkspace,
                                    EditorAction::navigatorShowInWorkspace));
    if (actions.openInNewTab)
        list.append(navigatorMenuAction(QStringLiteral("Open in New Tab"), actions.openInNewTab));
    if (actions.openInPreviewWindow)
        list.append(navigatorMenuAction(QStringLiteral("Open in Preview Window"), actions.openInPreviewWindow));
    list.append(navigatorMenuDivider());
    list.append(navigatorMenuAction(QStringLiteral("Copy Absolute Path"), actions.copyPath,
                                    EditorAction::navigatorCopyPath));
    list.append(navigatorWorkspaceMenu(inputs, actions));
    list.append(navigatorMenuDivider());
    list.append(navigatorMenuAction(inputs.isStarred ? QStringLiteral("Unstar") : QStringLiteral("Star"),
                                    actions.toggleStar));
    list.append(navigatorMenuDivider());
    if (inputs.isTracked)
        list.append(navigatorMenuAction(QStringLiteral("Untrack"), actions.untrack));
    else
        list.append(navigatorMenuAction(QStringLiteral("Track"), actions.track));
    // Both callbacks have to be given, so the pair shows together or not at all. The count only
    // fills the titles: 3 gives "Track 3 Selected", and 0 does not hide the items.
    if (actions.trackSelected && actions.untrackSelected) {
        const QString count = QString::number(inputs.selectedCount);
        list.append(navigatorMenuAction(QStringLiteral("Track ") + count + QStringLiteral(" Selected"),
                                        actions.trackSelected));
        list.append(navigatorMenuAction(QStringLiteral("Untrack ") + count + QStringLiteral(" Selected"),
                                        actions.untrackSelected));
    }
    return list;
}

// With a parent given, the menu has two owners. Destroying the returned pointer first takes the
// menu off the parent's list of children, so the pointer has to go, or be released, before the
// parent is destroyed.
std::unique_ptr<QMenu> build(const QList<Entry>& entries, const AppPreferences& prefs, QWidget* parent)
{
    auto menu = std::make_unique<QMenu>(parent);
    menu->setObjectName(QStringLiteral("navigatorRowMenu"));
    // A menu is a window of its own and takes no colours from the list.
    menu->setPalette(appearancePalette(isDark(prefs.theme())));
    // This has to follow setPalette(), because each submenu copies its menu's palette when it is
    // added.
    navigatorAddEntries(*menu, entries, prefs);
    new NavigatorMenuKeys(*menu);
    return menu;
}

} // namespace NavigatorRowMenu
