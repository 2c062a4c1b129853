#pragma once

#include "EditorTestFixture.h"

#include "MirelNotes/Editor/Conflict/ConflictDiffWindowController.h"
#include "MirelNotes/Editor/EditorPane.h"
#include "MirelNotes/Ui/ToastOverlay.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "Support/Settle.h"

#include <QApplication>
#include <QPointer>

// The shade's editor pane over a real note store on a temporary vault, the
// shared UI state and the preferences, shown offscreen at 800 × 600.
class EditorPaneFixture : public EditorFixture {
protected:
    void TearDown() override
    {
        pane.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EditorFixture::TearDown();
    }

    // The toast layer over the pane, as the shade's content area lays it; made
    // on first use, gone with the pane.
    ToastOverlay* toast()
    {
        if (!m_toast)
            m_toast = new ToastOverlay(*appState, pane.get());
        return m_toast;
    }

    // Writes the notes, starts the store and opens the first of them.
    void openNotes(const QList<std::pair<QString, QByteArray>>& notes)
    {
        for (const auto& [name, bytes] : notes)
            writeFile(name, bytes);
        makeStore();
        store->tabs().openTab(vault.url(notes.front().first));
        makePane();
    }

    void makePane()
    {
        pane = std::make_unique<EditorPane>(*store, *appState, imageLoader, *prefs, conflictWindow);
        pane->resize(800, 600);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        settle();
    }

    // Lets the pane make a new editor (one turn later) and drops the old one.
    static void settle() { MirelTest::settle({.turns = 2, .deferredDeletes = true}); }

    EditorTextView& view() const { return *pane->editor()->textView(); }

    void select(const QString& name)
    {
        store->select(vault.url(name));
        settle();
    }

    ConflictDiffWindowController conflictWindow; // outlives the pane that shows it
    std::unique_ptr<EditorPane> pane;

private:
    QPointer<ToastOverlay> m_toast;
};
