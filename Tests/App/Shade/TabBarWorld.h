#pragma once

#include "MirelNotes/Platform/FileRevealer.h"
#include "MirelNotes/Shade/PluginPages.h"
#include "MirelNotes/Shade/TabBar.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "Support/App/RecordingRevealer.h"
#include "Support/EmptiedSuite.h"
#include "Support/Settle.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"
#include "Support/TreeWalks.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Notes/TabGroups.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Platform/UserDefaultsFormat.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

// Installed plug-ins with their icons; any other identifier is missing.
class IconPluginPages : public PluginPages {
public:
    explicit IconPluginPages(QHash<QString, QString> icons)
        : m_icons(std::move(icons))
    {
    }

    bool isInstalled(const QString& id) const override { return firstMatch(m_icons.keys(), id) >= 0; }
    QString iconName(const QString& id) const override { return m_icons.value(id); }
    std::unique_ptr<QWidget> makePage(const QString&, const QUrl&) override { return std::make_unique<QWidget>(); }

private:
    QHash<QString, QString> m_icons;
};

// The notifications the tab bar posts, as their names and the type of each
// user-info value.
struct PostLog {
    PostLog()
    {
        for (const QString& name : {QString(Notifications::shadeWindowShouldClose), QString(Notifications::renameNote)}) {
            NotificationCenter::defaultCenter().addObserver(name, &context, [this, name](const QVariantMap& info, QObject*) {
                names.append(name);
                infos.append(info);
            });
        }
    }

    QStringList names;
    QList<QVariantMap> infos;
    QObject context;
};

// A real note store over a temporary vault (notes a … e and "Home") with its
// own settings suites, group 1 active with "Home" as its home page, plug-in
// "board" installed with an icon and "chart" missing, and a tab bar over it.
class TabBarWorld {
public:
    explicit TabBarWorld(const QString& suiteName)
        : defaults(MirelTest::emptiedSuite(suiteName))
    {
        MirelTest::emptiedSuite(suiteName + QStringLiteral(".prefs"));
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), suiteName + QStringLiteral(".prefs"));
        vault.files({"a.md", "b.md", "c.md", "d.md", "e.md", "Home.md"});
        prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.root(), std::nullopt, false, true)});
        setHomePage(note("Home"));
        store = std::make_unique<NoteStore>(MirelTest::settings(), *defaults, 1, prefs.get(), documents);
        store->start();
        MirelTest::waitForTreeWalks(*store);
    }

    void setHomePage(const std::optional<QUrl>& page)
    {
        if (prefs->workspaces().size() < 2)
            prefs->setWorkspaces({WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1)});
        prefs->setHomePage(page, 1);
    }

    QUrl note(const char* name) const { return vault.url(QString::fromLatin1(name) + QStringLiteral(".md")); }

    // "board" and "chart" name the plug-in tabs, any other name a note.
    QUrl tab(const QString& name) const
    {
        if (name == QStringLiteral("board"))
            return board;
        if (name == QStringLiteral("chart"))
            return chart;
        return note(name.toLatin1().constData());
    }

    // The group's tabs become these (after the home page, when there is one),
    // with `selected` selected.
    void openTabs(const QStringList& names, const QString& selected)
    {
        store->tabs().closeAllTabs();
        store->tabs().ensureHomePage(1);
        for (const QString& name : names)
            store->tabs().openTab(tab(name));
        store->tabs().switchToTab(tab(selected));
    }

    // A window of its own, or a child of `host`.
    TabBar& makeBar(int width = 900, QWidget* host = nullptr)
    {
        bar = std::make_unique<TabBar>(*store, appState, *prefs, &pluginPages, reveal.revealer, host);
        bar->resize(width, 30);
        bar->show();
        settle();
        return *bar;
    }

    static void settle() { MirelTest::settle(); }

    // The bar's items, named as `tab` names them.
    QStringList shownNames() const
    {
        QStringList names;
        for (const TabItem* item : bar->items())
            names.append(item->look().title);
        return names;
    }

    QStringList storeNames() const
    {
        QStringList names;
        for (const QUrl& url : store->openTabs())
            names.append(TabAddress::tabName(url));
        return names;
    }

    // The active group's tab list as its settings file holds it.
    QStringList savedOnDisk() const
    {
        EXPECT_TRUE(defaults->synchronize());
        QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/MirelNotes/")
                   + defaults->domain() + QStringLiteral(".json"));
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("<no settings file>")};
        const std::optional<QJsonObject> entries = UserDefaultsFormat::parseFile(file.readAll());
        if (!entries)
            return {QStringLiteral("<unreadable settings file>")};
        const std::optional<QVariant> value = UserDefaultsFormat::decode(entries->value(TabGroups::groupKey(1)));
        QStringList names;
        for (const QVariant& saved : value.value_or(QVariant()).toList()) {
            const QString text = saved.toString();
            names.append(text.startsWith(TabAddress::pluginScheme()) ? TabAddress::tabName(QUrl(text))
                                                                    : TabAddress::tabName(QUrl::fromLocalFile(text)));
        }
        return names;
    }

    const QUrl board = TabAddress::pluginURL(QStringLiteral("board"), QStringLiteral("Board"));
    const QUrl chart = TabAddress::pluginURL(QStringLiteral("chart"), QStringLiteral("Chart"));
    std::shared_ptr<UserDefaults> defaults;
    std::unique_ptr<AppPreferences> prefs;
    TempVault vault;
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    AppState appState;
    IconPluginPages pluginPages{{{QStringLiteral("board"), QStringLiteral("list.bullet")}}};
    RecordingRevealer reveal;
    std::unique_ptr<TabBar> bar;
};
