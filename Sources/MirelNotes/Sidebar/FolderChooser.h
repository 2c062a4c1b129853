#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Asks the user for one existing folder, with the given label on the button
// that accepts; none when the user cancels. The dialog by default; tests and
// other hosts give their own answer.
class FolderChooser {
public:
    using Choose = std::function<std::optional<QString>(QWidget* parent, const QString& acceptLabel)>;

    explicit FolderChooser(Choose choose = {});

    // The chosen folder's path, or none when the user cancelled or the folder
    // is gone (or no folder) by the time it is used.
    std::optional<QString> choose(QWidget* parent, const QString& acceptLabel) const;

    // A modal file dialog for one existing directory.
    static std::optional<QString> dialog(QWidget* parent, const QString& acceptLabel);

private:
    Choose m_choose;
};
