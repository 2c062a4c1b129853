#pragma once

#include <QString>

#include <functional>
#include <memory>

class QMenu;
class QPoint;

// The short menu of the pull tab and the awning: "Show", "Preferences…", a
// separator and "Quit Mirel Notes", none with a shortcut. "Show" asks the
// shade to toggle, "Preferences…" asks for the preferences window, and Quit
// runs the application's quit hook (which saves and reports before leaving).
// A menu is a window of its own and takes no colours from the tab, so it is
// drawn dark or light as the theme is, like the shade's other menus.
namespace PullTabMenu {

inline const QString dragViewTitle = QStringLiteral("Mirel Notes");

std::unique_ptr<QMenu> make(std::function<void()> quit, bool dark, const QString& title = {});
// Pops the menu up at the global point without waiting; it deletes itself
// once closed, so its owner may go while it shows.
QMenu* popUp(const std::function<void()>& quit, const QPoint& global, bool dark, const QString& title = {});

} // namespace PullTabMenu
