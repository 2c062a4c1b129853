#pragma once

#include "CatalogTransport.h"
#include "PluginDefinition.h"

#include "MirelNotesCore/Settings/RecordJsonReader.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PluginStore;

// One installable plug-in as a registry lists it.
struct CatalogEntry {
    QString id;
    QString name;
    QString description;
    QString author;
    QString version;
    QString downloadURL;
    std::optional<QString> iconName;
    std::optional<QStringList> tags;

    static RecordJsonResult<CatalogEntry> fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    friend bool operator==(const CatalogEntry&, const CatalogEntry&) = default;
};

// A whole registry document. A problem anywhere rejects all of it.
struct CatalogRegistry {
    std::vector<CatalogEntry> plugins;
    std::optional<QString> version; // read and not used

    static RecordJsonResult<CatalogRegistry> fromJson(const QJsonObject& object);
    // The document's bytes as JSON: the first problem, in words, when they are
    // no registry.
    static RecordJsonResult<CatalogRegistry> decode(const QByteArray& json);
    QJsonObject toJson() const;
    friend bool operator==(const CatalogRegistry&, const CatalogRegistry&) = default;
};

// An installed plug-in the registry offers a newer version of.
struct CatalogUpdate {
    PluginDefinition installed;
    CatalogEntry available;
};

// The client of a registry of installable plug-ins. Everything the registry
// and its downloads hold is outside input: a failure ends as a message or a
// false callback, and nothing is written but one plug-in file, by the store.
// GUI thread only.
class PluginCatalog : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 maxRegistryBytes = 8 * 1024 * 1024;
    static constexpr qint64 maxPluginBytes = 1024 * 1024;

    PluginCatalog(const QUrl& registryURL, std::shared_ptr<CatalogTransport> transport, QObject* parent = nullptr);
    // A text that is no valid address gives a catalogue whose fetch fails at once.
    PluginCatalog(const QString& registryURLString, std::shared_ptr<CatalogTransport> transport,
                  QObject* parent = nullptr);

    const std::vector<CatalogEntry>& entries() const { return m_entries; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const QUrl& registryURL() const { return m_registryURL; }

    void fetch();
    // Reads a registry file at once. An earlier message stays after a success.
    void loadLocal(const QUrl& from);
    // Downloads the entry's plug-in file and installs it into the store. The
    // completion runs exactly once: at once for an entry refused before any
    // download, else later on the GUI thread, also when the catalogue is gone.
    void install(const CatalogEntry& entry, PluginStore& store, std::function<void(bool)> completion);
    // The given plug-ins the registry has a newer version of, in their order.
    std::vector<CatalogUpdate> checkUpdates(const std::vector<PluginDefinition>& installed) const;

    // Dotted numbers compared position by position, a missing one counting as 0;
    // empty pieces and pieces that are no number are dropped.
    static bool isNewer(const QString& candidate, const QString& current);
    // Whether a registry's id may name a file: a plain, short name.
    static bool isAcceptableID(const QString& id);

signals:
    void entriesChanged();
    void isLoadingChanged();
    void errorMessageChanged();

private:
    void finishFetch(const CatalogResponse& response);
    void takeRegistry(const QByteArray& json);
    void setEntries(std::vector<CatalogEntry> entries);
    void setLoading(bool loading);
    void setErrorMessage(std::optional<QString> message);

    QUrl m_registryURL;
    std::shared_ptr<CatalogTransport> m_transport;
    std::vector<CatalogEntry> m_entries;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
};
