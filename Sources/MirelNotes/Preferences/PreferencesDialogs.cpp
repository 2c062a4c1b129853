/*
 * Falls back to a message box where no function was supplied; an empty folder function is handed
 * on to FolderChooser as it is.
 */
#include "PreferencesDialogs.h"

#include <QMessageBox>

FileTreeActions::Confirmer PreferencesDialogs::confirmerFor(QWidget* parent) const
{
    return confirm ? confirm : FileTreeActions::messageBoxConfirmer(parent);
}

FolderChooser PreferencesDialogs::folderChooser() const
{
    return FolderChooser(chooseFolder);
}

void PreferencesDialogs::showAlert(QWidget* parent, const QString& title, const QString& message) const
{
    if (alert) {
        alert(parent, title, message);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::Ok, parent);
    // open() returns at once, so the box has to delete itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
