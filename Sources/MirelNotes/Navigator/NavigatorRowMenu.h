#pragma once

#include "MirelNotesCore/Settings/EditorAction.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppPreferences;
class QMenu;
class QWidget;

// The menu of a result row, shown by its "⋮" button and on a right click: a
// plain list of entries built from the row's state and the actions the list
// gives, then turned into a QMenu. Optional actions that are not given leave
// their entries out. The keys of three entries are the user's bindings, read
// when the menu is built.
namespace NavigatorRowMenu {

struct Entry {
    enum class Kind { action, divider, submenu };
    Kind kind = Kind::action;
    QString title;
    std::function<void()> run;
    std::optional<EditorAction> binding;
    QList<Entry> children;
};

struct Workspace {
    qint64 index = 0;
    QString name;
};

struct Inputs {
    bool isStarred = false;
    bool isTracked = false;
    int selectedCount = 0;
    // The visible workspaces, in order, the note's own included.
    QList<Workspace> workspaces;
};

struct Actions {
    std::function<void()> showInFileManager;
    std::function<void()> showInWorkspace;
    std::function<void()> openInNewTab;        // optional
    std::function<void()> openInPreviewWindow; // optional
    std::function<void()> copyPath;
    std::function<void(qint64 index)> copyToWorkspace;
    std::function<void()> toggleStar;
    std::function<void()> track;
    std::function<void()> untrack;
    std::function<void()> trackSelected;   // optional, with untrackSelected
    std::function<void()> untrackSelected; // optional, with trackSelected
};

QList<Entry> entries(const Inputs& inputs, const Actions& actions);

// The menu of the entries; an entry's binding, when it makes a shortcut, is
// shown after a tab in its text and works while the menu is open.
std::unique_ptr<QMenu> build(const QList<Entry>& entries, const AppPreferences& prefs, QWidget* parent);

} // namespace NavigatorRowMenu
