#pragma once

#include "PluginDefinition.h"

#include "MirelNotesCore/Database/MarkdownQuery.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class UserDefaults;

// The installed plug-ins of the running application: the built-ins plus one
// definition for every plug-in file directly inside the plug-ins folder, and
// the identifiers the user disabled, kept in the user defaults. The folder is
// read only when the store scans (at construction, after an install and after
// an uninstall); it is not watched. GUI thread only; every file access is
// synchronous. No operation fails loudly: a file that is no plug-in is left
// out and left alone.
class PluginStore : public QObject {
    Q_OBJECT

public:
    // The user-defaults key of the disabled identifiers, a list of texts.
    static inline const QString disabledPluginIDsKey = QStringLiteral("disabledPluginIDs");

    PluginStore(const QUrl& pluginsRoot, std::shared_ptr<UserDefaults> defaults, QObject* parent = nullptr);

    // Every installed plug-in, enabled or not: after a scan the built-ins first,
    // then the user's, each group by name; no two share an id after a scan.
    const std::vector<PluginDefinition>& plugins() const { return m_plugins; }
    // May hold ids no plug-in has: nothing prunes it.
    const QSet<QString>& disabledPluginIDs() const { return m_disabledPluginIDs; }
    // The plug-ins folder as a clean, absolute file URL.
    const QUrl& pluginsURL() const { return m_pluginsURL; }

    // Rebuilds `plugins` from the built-ins and the folder, in one assignment.
    void scan();

    bool isEnabled(const PluginDefinition& plugin) const;
    // Stored in the user defaults before it returns.
    void setEnabled(const PluginDefinition& plugin, bool enabled);
    // `plugins` without the disabled ones, in their order.
    std::vector<PluginDefinition> enabledPlugins() const;

    // Copies the plug-in file at `from` into the folder, or over the file of the
    // user plug-in with its id, rescans and gives the installed definition. No
    // other file is ever replaced: a name already taken gets a free one. None
    // when the source is no plug-in, cannot be read, or the write fails.
    std::optional<PluginDefinition> install(const QUrl& from);
    // A user plug-in's file goes to the trash (never deleted for good, and only
    // from inside the folder), then the folder is rescanned; its id stays
    // disabled when it was. Built-ins are left alone.
    void uninstall(const PluginDefinition& plugin);
    // Re-reads a user plug-in's file and puts the result in place of the first
    // plug-in with the passed-in id, without sorting again or scanning.
    void reload(const PluginDefinition& plugin);

    // The database query of the plug-in's schema.
    static MarkdownQuery buildQuery(const PluginDefinition& plugin);

signals:
    void pluginsChanged();
    void disabledPluginIDsChanged();

private:
    void loadDisabledState();
    void ensurePluginsFolder() const;
    void setPlugins(std::vector<PluginDefinition> plugins);
    // Whether `url` names an entry that lies in the plug-ins folder (a link
    // there counts as the link, not as where it leads): what may be read as a
    // plug-in or moved to the trash, never what may be written through.
    bool liesInPluginsFolder(const QUrl& url) const;
    // The definition of a plug-in file in the folder; none for anything else.
    // None when the file gives no plug-in, with the reason in `why` when given.
    std::optional<PluginDefinition> readPluginFile(const QString& path, QString* why = nullptr) const;
    bool writeInstalled(const PluginDefinition& installed, const QByteArray& bytes, const QString& fileName) const;

    QUrl m_pluginsURL;
    std::shared_ptr<UserDefaults> m_defaults;
    std::vector<PluginDefinition> m_plugins;
    QSet<QString> m_disabledPluginIDs;
};
