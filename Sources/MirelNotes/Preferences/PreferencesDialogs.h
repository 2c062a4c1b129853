#pragma once

#include "MirelNotes/Sidebar/FileTreeActions.h"
#include "MirelNotes/Sidebar/FolderChooser.h"

#include <QString>

#include <functional>

class FileRevealer;
class QWidget;

// The questions, choosers and file-manager requests of the tabs that change
// files on disk. Each left empty takes the desktop's own (a message box over
// the tab, the folder dialog, the shared revealer); tests give their own.
struct PreferencesDialogs {
    using Alert = std::function<void(QWidget* parent, const QString& title, const QString& message)>;

    FileTreeActions::Confirmer confirm;
    FolderChooser::Choose chooseFolder;
    Alert alert;
    FileRevealer* revealer = nullptr;

    FileTreeActions::Confirmer confirmerFor(QWidget* parent) const;
    FolderChooser folderChooser() const;
    // Tells the user of a failure, without blocking.
    void showAlert(QWidget* parent, const QString& title, const QString& message) const;
    FileRevealer& fileRevealer() const;
};
