/*
 * Gives the sidebar section's tests a live shade, a vault they can fill with plug-in files, and
 * one section to act on. start() must come first, or the services, the controller and the section
 * do not exist. Tests then change the stores or call choose(), let the event loop settle, and read
 * the outcome back through row(), rowIDs() and labels().
 */
#pragma once

#include "MirelNotes/PluginHost/PluginAccess.h"
#include "MirelNotes/PluginHost/PluginSidebarSection.h"
#include "MirelNotes/Ui/AppState.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Plugins/PluginStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include "Support/App/ShadeRig.h"
#include "Support/Settle.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

// The running application's services and controller over a temporary vault,
// with user plug-in files in its plug-ins folder, and a sidebar section that
// reaches the stores as the running application's does: afresh at every use,
// through guarded access.
class PluginSectionWorld : public ::testing::Test, protected ShadeRig<TempVault> {
protected:
    PluginSectionWorld()
    {
        makePrefs(QStringLiteral("plugin.section."));
    }

    ~PluginSectionWorld() override
    {
        // The section goes first because it refers to the preferences and its access source reads
        // the controller and services that closeShade() takes down. Left to member destruction, it
        // would outlive them.
        section.reset();
        closeShade();
    }

    static QByteArray pluginText(const QString& id, const QString& name, const QString& version = QStringLiteral("1.0"))
    {
        // The three values go in with one arg() call, so a "%3" inside a name is not replaced in
        // turn. The id "user.beta" with name "Beta" and version "2.5" gives "name: Beta",
        // "version: 2.5" and the heading "# Beta".
        return QStringLiteral("---\nplugin: %1\nname: %2\nversion: %3\nicon: star\n---\n# %2\n").arg(id, name, version).toUtf8();
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The controller's stores while it lives, none after.
    PluginAccessSource controllerAccess()
    {
        // The controller is tested at each call, not when the source is made, so a source taken
        // earlier turns empty once the controller is reset. It captures this and must not outlive
        // the fixture.
        return [this] {
            return controller ? PluginAccess{&services->pluginStore(), &services->noteStore()} : PluginAccess{};
        };
    }

    // The controller, with `files` (name → text) in its plug-ins folder, and the section.
    void start(const QList<std::pair<QString, QByteArray>>& files = {})
    {
        // The shade comes before the files because pluginsPath() asks the note store for the
        // vault.
        makeShade(quietOptions());
        for (const auto& [name, text] : files)
            writeFile(pluginsPath() + u'/' + name, text);
        // The scan follows the writing so that the store finds the files, and the tabs are closed
        // so that a test can count the open ones from zero.
        services->pluginStore().scan();
        notes().tabs().closeAllTabs();
        makeSection(controllerAccess());
    }

    void makeSection(PluginAccessSource access)
    {
        section = std::make_unique<PluginSidebarSection>(std::move(access), *prefs);
        section->resize(260, 600);
        section->show();
        MirelTest::settle();
    }

    QString vaultPath() const { return services->noteStore().vaultURL().toLocalFile(); }
    QString pluginsPath() const { return vaultPath() + QStringLiteral("/plugins"); }
    NoteStore& notes() const { return services->noteStore(); }
    PluginStore& plugins() const { return services->pluginStore(); }

    const PluginDefinition& plugin(const QString& id) const
    {
        for (const PluginDefinition& each : plugins().plugins())
            if (each.id == id)
                return each;
        // ASSERT macros need a void function, so a missing id is recorded here and the first
        // plug-in stands in. The store must not be empty.
        ADD_FAILURE() << "no plug-in " << id.toStdString();
        return plugins().plugins().front();
    }

    PluginSidebarRow* row(const QString& id) const
    {
        for (PluginSidebarRow* each : section->rows())
            if (each->plugin().id == id)
                return each;
        return nullptr;
    }

    QStringList rowIDs() const
    {
        QStringList ids;
        for (PluginSidebarRow* each : section->rows())
            ids.append(each->plugin().id);
        return ids;
    }

    QStringList labels() const
    {
        // Labels without text, such as those holding a picture, are left out.
        QStringList texts;
        for (QLabel* label : section->widget()->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts.append(label->text());
        return texts;
    }

    static QStringList menuTexts(const QMenu& menu)
    {
        QStringList texts;
        for (QAction* action : menu.actions())
            texts.append(action->isSeparator() ? QStringLiteral("—") : action->text());
        return texts;
    }

    static QAction* menuAction(const QMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    // Chooses a menu item of the plug-in's row as a user would.
    void choose(const QString& id, const QString& item)
    {
        PluginSidebarRow* target = row(id);
        ASSERT_NE(target, nullptr) << id.toStdString();
        // The menu is owned here and stays alive while its action runs. The row may be gone after
        // that, so target is not used again.
        std::unique_ptr<QMenu> menu = section->makeMenu(*target);
        QAction* action = menuAction(*menu, item);
        ASSERT_NE(action, nullptr) << item.toStdString();
        action->trigger();
        MirelTest::settle();
    }

    std::unique_ptr<PluginSidebarSection> section;
};
