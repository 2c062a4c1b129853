#pragma once

#include "DirectoryScanner.h"
#include "FileNode.h"
#include "TreeSections.h"

#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The background rescan of configured file trees: scans the trees on the
// thread pool and hands the fresh nodes back on the GUI thread. Scans are
// neither cancelled nor serialised, so they may end in any order: each rescan
// carries a generation number, and a tree's scan is dropped when a newer
// rescan's scan of the same tree was already handed back (a rescan that had
// scans and lost them all hands nothing back). Once the rescanner is gone, no result is
// handed back and scans not yet begun are skipped.
class FileTreeRescanner : public QObject {
    Q_OBJECT

public:
    // What one rescan hands back: the vault's new tree when a scanned tree is
    // rooted at the vault (the last such) with the images the same walk found
    // (none when the vault could not be opened), and every scan in order.
    struct Result {
        std::optional<QList<FileNode>> vaultTree;
        std::optional<QHash<QString, QUrl>> vaultImages;
        QList<FreshTreeScan> scans;
    };
    using Apply = std::function<void(const Result& result)>;
    using Clock = std::function<std::chrono::nanoseconds()>;

    // Scans slower than this are logged as "rescanFileTree: <ms>ms — <name>".
    static constexpr std::chrono::nanoseconds logThreshold = std::chrono::milliseconds(5);

    // `clock` is read on the pool's threads; it defaults to a steady clock.
    explicit FileTreeRescanner(Apply apply, Clock clock = {}, QObject* parent = nullptr);
    ~FileTreeRescanner() override;
    FileTreeRescanner(const FileTreeRescanner&) = delete;
    FileTreeRescanner& operator=(const FileTreeRescanner&) = delete;

    // The trees, in order, that a changed path falls under by plain text
    // prefix of the root path (no separator test: /notes-old selects /notes);
    // every tree when no path is given.
    static QList<FileTreeConfig> affectedTrees(const QList<FileTreeConfig>& trees, const QStringList& changedPaths);

    // Returns at once. `settings` are the sort settings copied on the GUI
    // thread (none when the preferences are gone).
    void rescan(const QList<FileTreeConfig>& trees, const QString& vaultPath,
                const std::optional<FolderScanSettings>& settings);
    // A scan of the tree at the cleaned root is under way whose result will
    // still be handed back (no newer one has been).
    bool isWalking(const QString& root) const;
    // Stops for good: the walks under way list nothing more and nothing is
    // handed back. The store calls it first as it goes, before the slower
    // parts of its end, so that the quit does not wait for a large walk.
    void stop();

private:
    struct Lifetime;

    // Keeps the scans (and the vault tree) no newer rescan has handed back yet.
    std::optional<Result> freshPart(const Result& result, quint64 generation, const QString& vaultPath);
    void finish(const Result& result, quint64 generation, const QString& vaultPath);

    Apply m_apply;
    Clock m_clock;
    quint64 m_generation = 0;
    QHash<QString, quint64> m_appliedGeneration; // by cleaned tree root
    QHash<QString, quint64> m_startedGeneration; // by cleaned tree root
    std::shared_ptr<Lifetime> m_lifetime;
};
