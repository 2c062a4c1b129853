#pragma once

#include "MirelNotes/Sidebar/FileTreeActions.h"
#include "MirelNotes/Sidebar/FolderChooser.h"

#include <QString>

#include <functional>

class QWidget;

// The questions and choosers of the tabs that change files on disk. Each
// left empty takes the desktop's own (a message box over the tab, the folder
// dialog); tests give their own.
struct PreferencesDialogs {
    using Alert = std::function<void(QWidget* parent, const QString& title, const QString& message)>;

    FileTreeActions::Confirmer confirm;
    FolderChooser::Choose chooseFolder;
    Alert alert;

    FileTreeActions::Confirmer confirmerFor(QWidget* parent) const;
    FolderChooser folderChooser() const;
    // Tells the user of a failure, without blocking.
    void showAlert(QWidget* parent, const QString& title, const QString& message) const;
};
