#pragma once

#include "MirelNotes/Editor/TextUndoHandle.h"
#include "MirelNotes/Platform/DesktopServices.h"
#include "MirelNotes/PluginHost/LazyPluginWebProfile.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "MirelNotes/Shell/AppPageContext.h"
#include "MirelNotes/Ui/AppServices.h"
#include "MirelNotes/Ui/AppState.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"
#include "Support/TreeWalks.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// What a test of the shade builds as the running application does: the vault
// session (with the editors' undo histories), the plug-in pages' context, the
// image loader, the web profile and the shade's controller, over a vault of
// type Vault (a QTemporaryDir or a TempVault) whose root is the preferences'
// one file tree. A test fixture derives from it beside its gtest base; a test
// varies the hooks, the options and the view factories per shade it makes.
//
// The vault is the first member so that it outlives the shade and the session
// that write into it; the shade and the session end before everything else
// here, at the latest when the rig ends. The fixture's own members end before
// the rig does: a fixture whose hooks or views reach them closes the shade in
// its own destructor or TearDown.
template <class Vault>
class ShadeRig {
public:
    ShadeRig(const ShadeRig&) = delete;
    ShadeRig& operator=(const ShadeRig&) = delete;

protected:
    ShadeRig() = default;
    ~ShadeRig() { closeShade(); }

    // A slide of `slide` on no desktop session: the shade opens and closes
    // without the window manager's help.
    static ShadeOptions quietOptions(std::chrono::milliseconds slide = std::chrono::milliseconds(1))
    {
        ShadeOptions options;
        options.slideDuration = slide;
        options.session = PlatformSession::Kind::none;
        return options;
    }

    // Preferences in a settings suite of their own, named `suite` and a fresh
    // id, with the vault as their one file tree.
    AppPreferences& makePrefs(const QString& suite)
    {
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), suite + QUuid::createUuid().toString(QUuid::Id128));
        prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vaultRoot(), std::nullopt, false, true)});
        return *prefs;
    }

    // A new vault session and a new shade over it, after the ones made before
    // have ended (a test that makes the shade again sees what the last one
    // left); `adjustPages` changes the page context the assembly would hand it.
    ShadeWindowController& makeShade(const ShadeOptions& options, const ShadeHooks& hooks = {}, const ShadeViewFactories& factories = {},
                                     const std::function<void(PluginPageContext&)>& adjustPages = {})
    {
        openSession();
        MirelTest::waitForTreeWalks(services->noteStore());
        PluginPageContext pages = AppPageContext::make(*services, appState, imageLoader, *prefs, webProfile);
        if (adjustPages)
            adjustPages(pages);
        controller = std::make_unique<ShadeWindowController>(*services, std::move(pages), appState, imageLoader, *prefs, desktop, hooks, factories,
                                                             options);
        return *controller;
    }

    // A new vault session without a shade, after the ones made before have
    // ended. Nothing has turned the event loop since it started: the store's
    // first walks and the pages' first index are still under way.
    AppServices& openSession()
    {
        closeShade();
        services = std::make_unique<AppServices>(MirelTest::settings(), appState, *prefs, TextUndoHandle::factory());
        return *services;
    }

    // The vault's first index published, so that the pages list what the vault
    // holds. A caller asserts with ASSERT_NO_FATAL_FAILURE.
    void waitForFirstIndex()
    {
        MarkdownDB& db = services->markdownDB();
        if (db.isIndexing()) {
            QSignalSpy indexed(&db, &MarkdownDB::indexingFinished);
            ASSERT_TRUE(indexed.wait(10000));
        }
    }

    // The first index published, then the shade down (without its slide) and
    // the event loop settled. A caller asserts with ASSERT_NO_FATAL_FAILURE.
    void openShadeAfterFirstIndex()
    {
        ASSERT_NO_FATAL_FAILURE(waitForFirstIndex());
        controller->expandShade(false);
        MirelTest::settle();
    }

    // Opens a plug-in's tab as the sidebar's plug-ins tab or a restored tab
    // does, and returns its page in the shade, or null: a host of that plug-in
    // (the home tab's recent notes have a host of their own), or a built-in
    // page's own view.
    template <class Page>
    Page* openPluginTab(const QString& pluginId, const QString& name)
    {
        services->noteStore().tabs().openTab(TabAddress::pluginURL(pluginId, name));
        MirelTest::settle();
        for (Page* page : controller->window().findChildren<Page*>()) {
            if constexpr (requires(Page* shown) { shown->model().plugin().id; }) {
                if (page->model().plugin().id == pluginId)
                    return page;
            } else {
                return page;
            }
        }
        return nullptr;
    }

    // The shade, then its session.
    void closeShade()
    {
        controller.reset();
        services.reset();
    }

    QString vaultRoot() const
    {
        if constexpr (requires { vault.root(); })
            return vault.root();
        else
            return vault.path();
    }

    Vault vault;
    AppState appState;
    ImageLoader imageLoader;
    DesktopServices desktop;
    LazyPluginWebProfile webProfile;
    std::unique_ptr<AppPreferences> prefs;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<ShadeWindowController> controller;
};
