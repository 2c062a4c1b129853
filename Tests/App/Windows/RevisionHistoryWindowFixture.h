#pragma once

#include "App/Editor/EditorTestFixture.h"

#include "MirelNotes/Preview/PreviewTextView.h"
#include "MirelNotes/Windows/RevisionHistoryView.h"
#include "MirelNotes/Windows/RevisionHistoryWindowController.h"
#include "MirelNotes/Windows/RevisionTimeline.h"
#include "MirelNotesCore/History/RevisionStore.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <QMouseEvent>
#include <QUuid>

#include <optional>

// The revision-history window over a real note store on a temporary vault: the
// note "a.md" open in a bound editor, its snapshots in the store's own revision
// store, and the window's controller registered as the application makes it.
class RevisionWindowFixture : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        appState->setIsDarkTheme(false); // as the pinned light theme sets it in the application
        prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.root(), std::nullopt, false, true)});
        // The window's own captures only: saves take no snapshots here.
        prefs->setRevisionHistoryEnabled(false);
        writeFile(QStringLiteral("b.md"), "note b\n");
        openNote(QStringLiteral("a.md"), "current\n");
        editor = &storeEditor();
        // The store's folder lies in the program's home, shared by every test.
        ASSERT_FALSE(revisions().clearAll());
        controller.emplace(TextViewServices{*prefs, imageLoader});
    }

    void TearDown() override
    {
        controller.reset();
        EditorFixture::TearDown();
    }

    QString notePath(const QString& name = QStringLiteral("a.md")) const { return vault.path(name); }
    RevisionStore& revisions() { return store->revisionStore(); }

    void seed(const QStringList& texts, const QString& name = QStringLiteral("a.md"))
    {
        for (const QString& text : texts)
            revisions().captureSnapshot(notePath(name), text, vault.root(), QStringLiteral("save"));
        ASSERT_TRUE(revisions().waitForQueuedCaptures());
    }

    // "trigger: text" of each snapshot of the note, oldest first.
    QStringList snapshotLog(const QString& name = QStringLiteral("a.md"))
    {
        revisions().waitForQueuedCaptures();
        QStringList log;
        for (const Snapshot& snapshot : revisions().snapshots(notePath(name), vault.root()))
            log << snapshot.trigger + QStringLiteral(": ")
                       + revisions().content(snapshot, notePath(name), vault.root()).value_or(QStringLiteral("?"));
        return log;
    }

    RevisionHistoryView& showWindow()
    {
        controller->show(*store, *appState);
        EXPECT_TRUE(controller->isWindowVisible());
        return *controller->view();
    }

    QWidget& window() const { return *controller->window(); }

    // What the user reads in the preview.
    static QString shownPreview(const RevisionHistoryView& view) { return view.preview()->text(); }

    static QStringList shownDiff(const RevisionHistoryView& view)
    {
        QStringList rows;
        const QAbstractItemModel& model = *view.diffList()->model();
        for (int row = 0; row < model.rowCount(); ++row)
            rows << model.index(row, 0).data().toString();
        return rows;
    }

    // A press, or a move with the button held, at x on the timeline's middle line.
    static void pointerOnTimeline(RevisionTimeline& timeline, double x, QEvent::Type type)
    {
        const QPointF local(x, RevisionTimeline::height / 2.0);
        QMouseEvent event(type, local, timeline.mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&timeline, &event);
    }

    // Answers the confirmation with the button titled `title`.
    static void answer(RevisionHistoryView& view, const QString& title)
    {
        QMessageBox* box = view.confirmation();
        ASSERT_NE(box, nullptr) << "no confirmation";
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == title) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no button " << title.toStdString();
    }

    MarkdownEditorView* editor = nullptr;
    std::optional<RevisionHistoryWindowController> controller;
};
