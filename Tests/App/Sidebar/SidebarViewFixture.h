#pragma once

#include "SidebarTestFixture.h"

#include "MirelNotes/Sidebar/SidebarView.h"

#include <QTest>

#include <memory>

// The whole sidebar over a real store, shown offscreen, with recorded questions,
// a recorded file manager and a recorded inline rename.
class SidebarViewTest : public SidebarStoreTest {
protected:
    explicit SidebarViewTest(const QString& suite)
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
                                             SidebarServices{confirmer.confirmer(), {}});
        view->setEditing(&editing);
        view->resize(int(appState.sidebarWidth()), 480);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    std::unique_ptr<SidebarView> view;
};
