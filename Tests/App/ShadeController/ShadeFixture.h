#pragma once

#include "MirelNotes/Editor/TextUndoHandle.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Platform/DesktopServices.h"
#include "MirelNotes/ShadeController/ShadeWindowController.h"
#include "MirelNotes/PluginHost/LazyPluginWebProfile.h"
#include "MirelNotes/Shell/AppPageContext.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "App/Shade/ShadeTestDoubles.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace ShadeFixtures {

inline const ScreenArea mainScreen{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875)};
// A second screen whose top line is lower than the main one's.
inline const ScreenArea lowerScreen{QRectF(1440, 100, 1920, 1080), QRectF(1440, 125, 1920, 1055)};

inline void post(QLatin1String name, const QVariantMap& userInfo = {})
{
    NotificationCenter::defaultCenter().post(name, userInfo);
}

using MirelTest::settle;

} // namespace ShadeFixtures

// A controller over a temporary vault with plain views, its own screens, the
// main menus a test gives, and a slide that lasts an hour unless a case picks.
class ShadeFixture : public ::testing::Test {
protected:
    ShadeFixture()
    {
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(),
                                                 QStringLiteral("shade.fixture.") + QUuid::createUuid().toString(QUuid::Id128));
        prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(), std::nullopt, false, true)});
    }

    ShadeWindowController& make(std::chrono::milliseconds slide = std::chrono::hours(1))
    {
        ShadeHooks hooks;
        hooks.lastHotkeyPressTime = [this] {
            ++activations;
            return quint32(0);
        };
        hooks.mainMenus = [this] { return menus; };
        ShadeOptions options;
        options.slideDuration = slide;
        options.screens = [this] { return layout; };
        options.session = PlatformSession::Kind::none;
        controller.reset();
        services.reset();
        services = std::make_unique<AppServices>(MirelTest::settings(), appState, *prefs, TextUndoHandle::factory());
        controller = std::make_unique<ShadeWindowController>(*services, AppPageContext::make(*services, appState, imageLoader, *prefs, webProfile),
                                                             appState, imageLoader, *prefs, desktop, hooks, views.factories(), options);
        return *controller;
    }

    ShadeGeometry::Stored stored() const { return controller->geometry().stored(); }

    QTemporaryDir vault;
    AppState appState;
    ImageLoader imageLoader;
    DesktopServices desktop;
    LazyPluginWebProfile webProfile;
    std::unique_ptr<AppPreferences> prefs;
    ScreenLayout layout{{ShadeFixtures::mainScreen}, 0};
    RecordingFactories views;
    QList<QMenu*> menus;
    int activations = 0;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<ShadeWindowController> controller;
};

