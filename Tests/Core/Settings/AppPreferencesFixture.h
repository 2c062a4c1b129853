#pragma once

#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/EmptiedSuite.h"
#include "Support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <memory>

// A preferences suite emptied before each test; `make()` builds a new instance
// over it, as the next start of the application would.
class AppPreferencesFixture : public ::testing::Test {
protected:
    const QString suite = QStringLiteral("preferences.test");
    std::shared_ptr<UserDefaults> store = UserDefaults::suite(MirelTest::settings(), suite).defaults;

    void SetUp() override { MirelTest::emptiedSuite(suite); }

    std::unique_ptr<AppPreferences> make() const { return std::make_unique<AppPreferences>(MirelTest::settings(),
                                                                                           suite); }

    void setJson(const QString& key, const QByteArray& json) const { store->set(key, json); }

    QJsonDocument storedJson(const QString& key) const
    {
        return QJsonDocument::fromJson(store->object(key).toByteArray());
    }
};
