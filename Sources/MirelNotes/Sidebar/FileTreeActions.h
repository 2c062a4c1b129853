#pragma once

#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>

class AppPreferences;
class AppState;
class QWidget;

// The one way the sidebar changes the configured file trees and the tab
// groups' root folders. Removing a tree deletes its note history, so it asks
// first; making a folder a group's root registers a tree for it when none is
// rooted there, since a group can only be linked to a configured tree.
class FileTreeActions {
public:
    struct Question {
        QString title;
        QString message;
        QString confirmLabel; // the destructive choice; the other is "Cancel"
    };
    // Asks the question and calls `answer` with the user's choice, now or later.
    using Confirmer = std::function<void(const Question& question, std::function<void(bool confirmed)> answer)>;

    FileTreeActions(AppPreferences& prefs, AppState& appState, Confirmer confirmer);

    // A new tree rooted at `path`, shown open; its id.
    QUuid addTree(const QString& path);
    // After the user confirms: every tree with the id goes, the others keep their order.
    void removeTree(const QUuid& id);
    void assignRoot(const QString& path, qint64 group);
    void releaseRoot(qint64 group);
    bool isRoot(const QString& path, qint64 group) const;

    // Asks with a window-modal message box over `parent`, opened without
    // blocking; the answer comes when the box closes.
    static Confirmer messageBoxConfirmer(QWidget* parent);

private:
    QPointer<AppPreferences> m_prefs;
    QPointer<AppState> m_appState;
    Confirmer m_confirmer;
};
