/*
 * Builds the world a content view test runs in: preferences of its own, a folder with two notes, a
 * store with no open tabs, and fakes that write what they were asked for into one shared log. The
 * constructor prepares everything up to the store; a test then opens its tabs and calls make(),
 * which builds the window and view and lets events settle. SetUp and TearDown put a recording
 * message handler around the test body, so the warnings that count are those logged between them.
 */
#pragma once

#include "ShadeViewTestSupport.h"

#include "MirelNotes/Editor/Conflict/ConflictDiffWindowController.h"
#include "MirelNotes/Platform/DesktopServices.h"
#include "MirelNotes/Shade/ContentView.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Shade/ShadeWindow.h"
#include "MirelNotes/Renderer/ImageLoader.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A content view in a shade window over a vault of two notes, with fake panes
// and plug-in pages "board" and "chart". Any Qt warning fails the test.
class ShadeViewFixture : public ::testing::Test {
protected:
    ShadeViewFixture()
    {
        // The random suffix gives each fixture a name of its own, so no test reads preferences
        // that another one stored.
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), QStringLiteral("shade.view.") +
                                                 QUuid::createUuid().toString(QUuid::Id128));
        prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
        for (const char* name : {"a", "b"}) {
            QFile note(vault.filePath(QString::fromLatin1(name) + QStringLiteral(".md")));
            EXPECT_TRUE(note.open(QIODevice::WriteOnly));
            note.write("# note\n");
        }
        store = std::make_unique<NoteStore>(MirelTest::settings(), prefs->defaults(), 1, prefs.get(), documents);
        store->tabs().closeAllTabs(); // each test opens the tabs it counts
    }

    void SetUp() override
    {
        warnings().clear();
        // Installed after the constructor has run, so messages logged while the fixture is built
        // are not counted.
        previousHandler = qInstallMessageHandler(recordWarnings);
    }

    void TearDown() override
    {
        // The handler goes back before the check. The members are destroyed later still, so
        // warnings from the window's destruction are not recorded.
        qInstallMessageHandler(previousHandler);
        EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('\n')).toStdString();
    }

    ContentView& make(QSize size = {900, 520})
    {
        // A second call destroys the window of the first, so a reference returned earlier must not
        // be used after it.
        window = std::make_unique<ShadeWindow>();
        auto content = std::make_unique<ContentView>(
            ShadeContentArguments{*store, appState, imageLoader, *prefs, store->historyStore(), desktop, conflictWindow, quit},
            std::make_unique<FakePanes>(log), &pluginPages);
        // Taken before the move, which leaves `content` null.
        view = content.get();
        window->setContent(std::move(content));
        window->resize(size);
        window->show();
        settle();
        return *view;
    }

    static void settle() { MirelTest::settle(); }

    QUrl note(const char* name) const
    {
        return QUrl::fromLocalFile(vault.filePath(QString::fromLatin1(name) + QStringLiteral(".md")));
    }

    static QStringList& warnings()
    {
        // Static because Qt takes a plain function pointer as message handler, which cannot carry
        // a fixture. It outlives each test, hence the clear() in SetUp.
        static QStringList list;
        return list;
    }

    static void recordWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Debug and info messages are dropped here and are not passed on to the previous handler.
        if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
            warnings().append(message);
    }

    const QUrl board = TabAddress::pluginURL(QStringLiteral("board"), QStringLiteral("Board"));
    const QUrl chart = TabAddress::pluginURL(QStringLiteral("chart"), QStringLiteral("Chart"));
    QTemporaryDir vault;
    std::unique_ptr<AppPreferences> prefs;
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    AppState appState;
    ImageLoader imageLoader;
    // Declared ahead of pluginPages, which binds a reference to it on construction.
    PaneLog log;
    FakePluginPages pluginPages{log, {QStringLiteral("board"), QStringLiteral("chart")}};
    DesktopServices desktop;
    ConflictDiffWindowController conflictWindow;
    std::function<void()> quit; // what the content view is handed to quit with
    // Declared after the objects the content view is given, so it is destroyed before them.
    std::unique_ptr<ShadeWindow> window;
    ContentView* view = nullptr;
    QtMessageHandler previousHandler = nullptr;
};
