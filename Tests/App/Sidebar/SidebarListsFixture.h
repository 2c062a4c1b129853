#pragma once

#include "SidebarTestFixture.h"

#include "MirelNotes/Sidebar/FileList.h"
#include "MirelNotes/Sidebar/HomeTab.h"
#include "MirelNotes/Sidebar/SidebarView.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "Support/Settle.h"

#include <QApplication>
#include <QTest>

#include <memory>

// Folders the sidebar asked for, answered from a queue (none: cancelled).
class RecordingChooser {
public:
    FolderChooser::Choose chooser()
    {
        return [this](QWidget*, const QString& acceptLabel) -> std::optional<QString> {
            acceptLabels.append(acceptLabel);
            return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        };
    }

    QList<std::optional<QString>> answers;
    QStringList acceptLabels;
};

// The whole sidebar over a real store with its own inline rename, shown
// offscreen; questions, the file manager and the folder chooser are recorded.
class SidebarListsTest : public SidebarStoreTest {
protected:
    explicit SidebarListsTest(const QString& suite)
        : SidebarStoreTest(suite)
    {
    }

    void SetUp() override
    {
        SidebarStoreTest::SetUp();
        if (HasFatalFailure())
            return;
        makeView();
    }

    void makeView()
    {
        view.reset();
        view = std::make_unique<SidebarView>(*store, appState, *prefs, revealer.revealer,
                                             SidebarServices{confirmer.confirmer(), chooser.chooser()});
        view->resize(int(appState.sidebarWidth()), 520);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // Lets the merged refresh of the lists run.
    static void settle() { MirelTest::settle({.turns = 2, .deferredDeletes = true}); }

    // Waits until the store lists the vault as its one tree, then opens it.
    FileList* openVaultSection()
    {
        if (!QTest::qWaitFor([this] { return store->treeSections().size() == 1; }))
            return nullptr;
        appState.setExpandedTreeIDs({store->treeSections().front().config.id});
        settle();
        return view->homeTab()->sectionList(store->treeSections().front().config.id);
    }

    // A point on the row's name, away from its buttons.
    static QPoint namePoint(const SidebarRowList& list, const QUrl& url)
    {
        const QRect rect = list.rowRect(url);
        return QPoint(rect.left() + 60, rect.center().y());
    }

    static void click(SidebarRowList& list, const QUrl& url, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, namePoint(list, url));
    }

    // Press, release, double-click press and release, as the window system sends them.
    // (QTest's double click on a widget is the double-click event alone.)
    static void doubleClick(SidebarRowList& list, const QUrl& url)
    {
        const QPoint point = namePoint(list, url);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, point);
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, point);
    }

    RecordingChooser chooser;
    std::unique_ptr<SidebarView> view;
};
