/*
 * Gives sidebar tests a real note store on a temporary vault, with helpers that record questions
 * and inline edits instead of carrying them out. A test triggers an action, looks at what was
 * recorded and, where a question was asked, calls answer() to let the action go on. The files and
 * preferences are set before the store is made, so that it starts out with them.
 */
#pragma once

#include "Core/Notes/NotesTestFiles.h"
#include "Core/Notes/NotesTestSupport.h"
#include "MirelNotes/Platform/FileRevealer.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Sidebar/FileTreeActions.h"
#include "MirelNotes/Sidebar/SidebarEditing.h"
#include "Support/App/RecordingRevealer.h"
#include "Support/StoreTestFixture.h"

#include <QList>

// Questions the sidebar asks, held until the test answers them.
class RecordingConfirmer {
public:
    // The returned function holds a pointer to this object, which must therefore outlive whatever
    // keeps the function. Asking returns at once; the action waits until answer() is called.
    FileTreeActions::Confirmer confirmer()
    {
        return [this](const FileTreeActions::Question& question, std::function<void(bool)> answer) {
            questions.append(question);
            answers.append(std::move(answer));
        };
    }

    // Answers the oldest open question.
    void answer(bool confirmed)
    {
        ASSERT_FALSE(answers.isEmpty());
        // The callback leaves the list before it runs, so a question it asks in turn joins at the
        // end. The entry in questions stays, so after the first answer the two lists no longer
        // match by index.
        answers.takeFirst()(confirmed);
    }

    QList<FileTreeActions::Question> questions;
    QList<std::function<void(bool)>> answers;
};

class RecordingEditing : public SidebarEditing {
public:
    void startEditing(const FileNode& node) override { edited.append(node.url); }
    void startPendingFolder(const QUrl& parent) override { pendingParents.append(parent); }
    // Every name passes, so code that checks the name first always gets as far as the commit that
    // is counted here.
    bool isEditingNameValid() const override { return true; }
    void commitRename() override { ++commits; }
    void clearEditing() override { ++clears; }

    QList<QUrl> edited;
    QList<QUrl> pendingParents;
    int commits = 0;
    int clears = 0;
};

// A real note store on a temporary vault, "a.md", "b.md" and "Folder/c.md",
// the vault being the one file tree.
class SidebarStoreTest : public StoreTestFixture {
protected:
    explicit SidebarStoreTest(const QString& suite)
        : StoreTestFixture(suite)
    {
    }

    void SetUp() override
    {
        // The same text in every note means that a search for "Note" finds all three by content,
        // as none has the word in its name.
        for (const char* file : {"a.md", "b.md", "Folder/c.md"})
            NotesTest::writeFile(vault.path(QString::fromUtf8(file)), "# Note\n");
        WorkspaceConfig workspace = WorkspaceConfig::makeDefault(0);
        workspace.homePage.reset();
        prefs->setFileTrees({NotesTest::fileTree(vault.root())});
        prefs->setWorkspaces({workspace});
        makeStore();
    }

    QUrl url(const char* relative) const { return fileUrl(vault.path(QString::fromUtf8(relative))); }
    FileNode node(const char* relative, bool isDirectory = false) const
    {
        // The name stays empty, so such a node suits only code that goes by the URL.
        return FileNode{url(relative), QString(), isDirectory, {}, {}};
    }

    AppState appState;
    RecordingConfirmer confirmer;
    RecordingRevealer revealer;
    RecordingEditing editing;
};
