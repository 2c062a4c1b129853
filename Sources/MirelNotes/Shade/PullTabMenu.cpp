/*
 * Builds the menu in make() and shows it through popUp(); the first two entries post
 * notifications, and the last runs the quit hook.
 */
#include "PullTabMenu.h"

#include "MirelNotes/Platform/AppearancePalette.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"

#include <QMenu>

namespace PullTabMenu {

std::unique_ptr<QMenu> make(std::function<void()> quit, bool dark, const QString& title)
{
    auto menu = std::make_unique<QMenu>(title);
    menu->setPalette(appearancePalette(dark));
    menu->addAction(QStringLiteral("Show"), [] {
        NotificationCenter::defaultCenter().post(Notifications::shadeWindowShouldToggle);
    });
    menu->addAction(QStringLiteral("Preferences…"), [] {
        NotificationCenter::defaultCenter().post(Notifications::showPreferences);
    });
    menu->addSeparator();
    // The entry keeps its own copy of the hook, so it works after the caller is gone. An empty
    // hook makes it do nothing.
    menu->addAction(QStringLiteral("Quit Mirel Notes"), [quit = std::move(quit)] {
        if (quit)
            quit();
    });
    return menu;
}

QMenu* popUp(const std::function<void()>& quit, const QPoint& global, bool dark, const QString& title)
{
    // Ownership leaves the unique_ptr for the menu itself, so the returned pointer is good only
    // until the menu closes.
    QMenu* menu = make(quit, dark, title).release();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(global);
    return menu;
}

} // namespace PullTabMenu
