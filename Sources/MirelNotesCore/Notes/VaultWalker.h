#pragma once

#include "DirectoryScanner.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The full walk of the vault that the user's Refresh, the navigator's
// opening and the watcher's lost events ask for, on the thread pool: the
// tree and image index read, and the left-over save files removed as the
// walk lists each folder. Over tens of thousands of notes it takes a second,
// which the window must not wait for. Each walk carries the number it was started with; the walk is handed
// back on the GUI thread with it, and the store drops one a later walk has
// overtaken. Once the walker is gone, nothing is handed back.
class VaultWalker : public QObject {
    Q_OBJECT

public:
    struct Walk {
        quint64 number = 0;
        // None when the vault could not be read.
        std::optional<DirectoryScanner::FolderScan> vault;
        qint64 nanoseconds = 0;
    };
    using Walked = std::function<void(Walk& walk)>;

    explicit VaultWalker(Walked walked, QObject* parent = nullptr);
    ~VaultWalker() override;
    VaultWalker(const VaultWalker&) = delete;
    VaultWalker& operator=(const VaultWalker&) = delete;

    // Returns at once with the walk's number. `settings` are the sort settings
    // copied on the GUI thread (none when the preferences are gone).
    quint64 walk(const QString& vaultPath, const std::optional<FolderScanSettings>& settings);
    // Stops for good: the walks under way list nothing more and nothing is
    // handed back. The store calls it first as it goes, before the slower
    // parts of its end, so that the quit does not wait for a large walk.
    void stop();

private:
    struct Lifetime;

    Walked m_walked;
    quint64 m_number = 0;
    std::shared_ptr<Lifetime> m_lifetime;
};
