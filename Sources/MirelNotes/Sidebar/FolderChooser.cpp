/*
 * Runs a replaceable folder prompt and passes on its answer, as an absolute path, only if it names
 * a directory that exists at that moment.
 */
#include "FolderChooser.h"

#include <QFileDialog>
#include <QFileInfo>

// An empty function would throw when called, so the dialog takes its place.
FolderChooser::FolderChooser(Choose choose)
    : m_choose(choose ? std::move(choose) : Choose(&FolderChooser::dialog))
{
}

std::optional<QString> FolderChooser::choose(QWidget* parent, const QString& acceptLabel) const
{
    const std::optional<QString> path = m_choose(parent, acceptLabel);
    if (!path || path->isEmpty() || !QFileInfo(*path).isDir())
        return std::nullopt;
    return QFileInfo(*path).absoluteFilePath();
}

std::optional<QString> FolderChooser::dialog(QWidget* parent, const QString& acceptLabel)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::Accept, acceptLabel);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
