/*
 * Edits the configured file trees and the groups' root folders; for the trees it reads the current
 * list, changes a copy and writes the whole list back. The trees live in the preferences and the
 * set of open ones in the app state, so adding and removing touch both under the same id. Removal
 * waits for the confirmer's answer, which may come much later; the other changes happen at once.
 */
#include "FileTreeActions.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/WorkspaceOperations.h"

#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

std::optional<FileTreeConfig> treeWithId(const QList<FileTreeConfig>& trees, const QUuid& id)
{
    const auto found = std::find_if(trees.begin(), trees.end(), [&id](const FileTreeConfig& tree) { return tree.id == id; });
    return found == trees.end() ? std::nullopt : std::optional<FileTreeConfig>(*found);
}

// Reads both collections afresh, so changes made while the question was open survive. The id also
// leaves the open set, so no entry remains for a tree that is gone.
void removeTreeNow(AppPreferences& prefs, AppState& appState, const QUuid& id)
{
    QList<FileTreeConfig> trees = prefs.fileTrees();
    trees.removeIf([&id](const FileTreeConfig& tree) { return tree.id == id; });
    prefs.setFileTrees(trees);
    QSet<QUuid> expanded = appState.expandedTreeIDs();
    expanded.remove(id);
    appState.setExpandedTreeIDs(expanded);
}

} // namespace

FileTreeActions::FileTreeActions(AppPreferences& prefs, AppState& appState, Confirmer confirmer)
    : m_prefs(&prefs)
    , m_appState(&appState)
    , m_confirmer(std::move(confirmer))
{
}

// Does not look for a tree already at `path`: a second call with the same path makes a second tree
// with its own id. assignRoot checks first.
QUuid FileTreeActions::addTree(const QString& path)
{
    const FileTreeConfig tree = FileTreeConfig::make(QUuid::createUuid(), path, std::nullopt, false, true);
    QList<FileTreeConfig> trees = m_prefs->fileTrees();
    trees.append(tree);
    m_prefs->setFileTrees(trees);
    QSet<QUuid> expanded = m_appState->expandedTreeIDs();
    expanded.insert(tree.id);
    m_appState->setExpandedTreeIDs(expanded);
    return tree.id;
}

void FileTreeActions::removeTree(const QUuid& id)
{
    const std::optional<FileTreeConfig> tree = treeWithId(m_prefs->fileTrees(), id);
    if (!tree)
        return;
    const Question question{
        QStringLiteral("Remove File Tree?"),
        QStringLiteral("\u201C%1\u201D will be removed from the sidebar. Its notes stay on disk, but its note history "
                       "is deleted.")
            .arg(tree->displayName()),
        QStringLiteral("Remove")};
    // The answer may come after the sidebar is gone: it holds on to nothing else.
    m_confirmer(question, [prefs = m_prefs, appState = m_appState, id](bool confirmed) {
        if (confirmed && prefs && appState)
            removeTreeNow(*prefs, *appState, id);
    });
}

void FileTreeActions::assignRoot(const QString& path, qint64 group)
{
    const QList<FileTreeConfig> trees = m_prefs->fileTrees();
    const bool rooted = std::any_of(trees.begin(), trees.end(), [&path](const FileTreeConfig& tree) {
        return WorkspaceOperations::samePath(tree.rootPath, path);
    });
    // The tree comes before the root, so the group is not pointed at a folder that has no tree
    // yet.
    if (!rooted)
        addTree(path);
    m_prefs->setRootPath(path, group);
}

void FileTreeActions::releaseRoot(qint64 group)
{
    m_prefs->setRootPath(std::nullopt, group);
}

// A group without a root matches no path.
bool FileTreeActions::isRoot(const QString& path, qint64 group) const
{
    const std::optional<QString> root = m_prefs->rootPath(group);
    return root && WorkspaceOperations::samePath(*root, path);
}

FileTreeActions::Confirmer FileTreeActions::messageBoxConfirmer(QWidget* parent)
{
    return [parent = QPointer<QWidget>(parent)](const Question& question, std::function<void(bool)> answer) {
        auto* box = new QMessageBox(QMessageBox::Warning, question.title, question.message, QMessageBox::NoButton, parent);
        QPushButton* confirm = box->addButton(question.confirmLabel, QMessageBox::DestructiveRole);
        box->addButton(QMessageBox::Cancel);
        // Return picks Cancel, not the destructive button.
        box->setDefaultButton(QMessageBox::Cancel);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Closing the box in any way other than the confirm button, Escape included, answers
        // false. `box` is also the context object, so the connection ends with it.
        QObject::connect(box, &QMessageBox::finished, box, [box, confirm, answer] {
            answer(box->clickedButton() == confirm);
        });
        box->open();
    };
}
