/*
 * Gives shell tests a launched delegate together with helpers to put notes on disk, post
 * notifications and look up menu actions. A test acts through the delegate or a notification, then
 * reads the outcome from the real store, the preferences or the list of calls kept by the fake
 * shade. The constructor does the whole start-up in a fixed order, so a derived fixture finds
 * everything ready in its own constructor.
 */
#pragma once

#include "ShellTestDoubles.h"

#include "MirelNotes/Shell/AppDelegate.h"
#include "MirelNotes/Ui/AppServices.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Shade/ShadeHooks.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "Support/TestEnvironment.h"
#include "Support/TreeWalks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>

#include <gtest/gtest.h>

#include <memory>

// The delegate started as at launch, with its vault session's real note store
// on group 1 and a shade that records what it is asked and holds no store of
// its own: whatever reaches the notes goes through the session.
class DelegateWithStore : public ::testing::Test {
protected:
    DelegateWithStore()
    {
        // Set before the launch, because the launch is what asks for a shade.
        delegate.setShadeFactory(noShade);
        delegate.applicationDidFinishLaunching();
        delegate.prefs().setActiveTabGroup(1);
        store = &delegate.services().noteStore(); // on group 1, as the setting says
        MirelTest::waitForTreeWalks(*store);
        store->tabs().restoreTabs();
        // The fake needs the delegate's state, so it can only be made and handed over once the
        // delegate exists.
        shade = std::make_unique<FakeShade>(delegate.appState());
        delegate.setShadeController(shade.get());
    }
    // Members are destroyed in reverse order, the shade before the delegate, so the delegate's
    // pointer to it is cleared first.
    ~DelegateWithStore() override { delegate.setShadeController(nullptr); }

    QString vaultPath(const QString& name = {}) const
    {
        const QString root = store->vaultURL().toLocalFile();
        return name.isEmpty() ? root : root + QLatin1Char('/') + name;
    }
    QUrl note(const QString& name)
    {
        // The name may hold a folder, as "locked/n" does, hence the mkpath. A file already there
        // keeps its content; a new one contains its own name.
        const QString path = vaultPath(name + QStringLiteral(".md"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!QFile::exists(path)) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name.toUtf8());
        }
        return QUrl::fromLocalFile(path);
    }
    static void post(const QString& name, const QVariantMap& userInfo = {})
    {
        NotificationCenter::defaultCenter().post(name, userInfo);
    }
    // The key changes when another icon is set, so two readings tell whether the icon was
    // replaced.
    static qint64 iconKey() { return QApplication::windowIcon().cacheKey(); }
    QAction* menuAction(const QString& title) const
    {
        // The first match in menu order wins; null means that no menu has the title.
        for (const std::unique_ptr<QMenu>& menu : delegate.mainMenus()) {
            if (QAction* action = findAction(*menu, title))
                return action;
        }
        return nullptr;
    }
    // Counts only what was recorded since the test last cleared the shade's calls.
    int refreshes() const { return int(shade->calls.count(QStringLiteral("refresh pull tab"))); }

    AppDelegate delegate{MirelTest::settings(), QStringLiteral("TabGroupCommandsTests")};
    NoteStore* store = nullptr;
    std::unique_ptr<FakeShade> shade;
};

