#pragma once

#include "DirectoryScanner.h"
#include "FileNode.h"
#include "TreeChanges.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Reads what batches of changes did to the trees (TreeChanges) on the thread
// pool and hands each result back on the GUI thread. One read per root at a
// time: paths that arrive while their root is being read wait, merged, and
// are read once that result has been applied, against the nodes as they are
// then, so a result never undoes a newer one. Once the reader is gone,
// nothing is handed back.
class TreeChangeReader : public QObject {
    Q_OBJECT

public:
    struct Read {
        QString root; // cleaned
        QStringList paths;
        // None when the whole tree must be walked again.
        std::optional<TreeChanges> changes;
        qint64 nanoseconds = 0;
        // The source's count of whole walks when the read began.
        quint64 wholeWalks = 0;
    };
    // The root's nodes and sort settings at the start of a read; none when
    // no tree shows the root (any more): the paths are then dropped.
    struct Source {
        QList<FileNode> nodes;
        std::optional<FolderScanSettings> settings;
        // How many whole walks of the root had been taken in: a walk taken
        // in after the read began saw its changes already.
        quint64 wholeWalks = 0;
    };
    using SourceOf = std::function<std::optional<Source>(const QString& root)>;
    using Arrived = std::function<void(const Read& read)>;

    TreeChangeReader(SourceOf sourceOf, Arrived arrived, QObject* parent = nullptr);
    ~TreeChangeReader() override;
    TreeChangeReader(const TreeChangeReader&) = delete;
    TreeChangeReader& operator=(const TreeChangeReader&) = delete;

    // Returns at once.
    void read(const QString& root, const QStringList& paths);
    // Stops for good: the walks under way list nothing more and nothing is
    // handed back. The store calls it first as it goes, before the slower
    // parts of its end, so that the quit does not wait for a large walk.
    void stop();
    // Some read has not been handed back yet.
    bool isReading() const { return !m_reading.isEmpty(); }

private:
    struct Lifetime;

    void start(const QString& root, const QStringList& paths);
    void finish(const Read& read);

    SourceOf m_sourceOf;
    Arrived m_arrived;
    QSet<QString> m_reading;
    QHash<QString, QStringList> m_waiting;
    std::shared_ptr<Lifetime> m_lifetime;
};
