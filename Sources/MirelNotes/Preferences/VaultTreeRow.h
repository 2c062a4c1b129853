#pragma once

#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QToolButton;

// One file tree in the Vault tab: its name, root folder and slug, the
// auto-track box, and the line of its history repository (path, copy,
// terminal, reset), with the remove button at the right. It only shows and
// reports; the tab acts.
class VaultTreeRow : public QWidget {
    Q_OBJECT

public:
    VaultTreeRow(const FileTreeConfig& tree, const QString& repoPath, QWidget* parent = nullptr);

    const FileTreeConfig& tree() const { return m_tree; }
    QString repoPath() const { return m_repoPath; }
    QCheckBox& autoTrack() const { return *m_autoTrack; }
    QToolButton& copyButton() const { return *m_copy; }
    QToolButton& terminalButton() const { return *m_terminal; }
    QAbstractButton& resetButton() const { return *m_reset; }
    QToolButton& removeButton() const { return *m_remove; }
    QLabel& nameLabel() const { return *m_name; }
    QLabel& slugLabel() const { return *m_slug; }

private:
    QWidget* repositoryLine();

    FileTreeConfig m_tree;
    QString m_repoPath;
    QLabel* m_name = nullptr;
    QLabel* m_slug = nullptr;
    QCheckBox* m_autoTrack = nullptr;
    QToolButton* m_copy = nullptr;
    QToolButton* m_terminal = nullptr;
    QAbstractButton* m_reset = nullptr;
    QToolButton* m_remove = nullptr;
};
