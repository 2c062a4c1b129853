#pragma once

#include "MirelNotes/Ui/NotificationCenter.h"
#include "App/Shade/ShadeTestDoubles.h"
#include "Support/App/ShadeRig.h"
#include "Support/Settle.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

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
class ShadeFixture : public ::testing::Test, protected ShadeRig<QTemporaryDir> {
protected:
    ShadeFixture() { makePrefs(QStringLiteral("shade.fixture.")); }

    ShadeWindowController& make(std::chrono::milliseconds slide = std::chrono::hours(1))
    {
        ShadeHooks hooks;
        hooks.lastHotkeyPressTime = [this] {
            ++activations;
            return quint32(0);
        };
        hooks.mainMenus = [this] { return menus; };
        ShadeOptions options = quietOptions(slide);
        options.screens = [this] { return layout; };
        return makeShade(options, hooks, views.factories());
    }

    ShadeGeometry::Stored stored() const { return controller->geometry().stored(); }

    ~ShadeFixture() override { closeShade(); }

    ScreenLayout layout{{ShadeFixtures::mainScreen}, 0};
    RecordingFactories views;
    QList<QMenu*> menus;
    int activations = 0;
};
