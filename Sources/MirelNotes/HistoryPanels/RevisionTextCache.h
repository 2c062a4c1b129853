#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The texts of one note's versions, each read at most once while the cache
// lives, also when two jobs ask for the same version at once (the second
// waits for the first read). A text that cannot be read is remembered as
// absent. Any thread.
class RevisionTextCache {
public:
    using Reader = std::function<std::optional<QString>()>;

    // The version's text, read with `read` the first time it is asked for.
    std::optional<QString> text(const QString& revisionID, const Reader& read);
    // Whether the version's text was read and exists; never reads.
    bool hasText(const QString& revisionID) const;
    // The text when it was read and exists; never reads.
    std::optional<QString> knownText(const QString& revisionID) const;

private:
    struct Slot {
        std::once_flag once;
        std::optional<QString> text;
        bool done = false; // written inside the once call, read under the lock
    };

    std::shared_ptr<Slot> slot(const QString& revisionID);

    mutable std::mutex m_lock;
    QHash<QString, std::shared_ptr<Slot>> m_slots;
};
