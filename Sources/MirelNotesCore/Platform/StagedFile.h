#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringView>

#include <optional>

// The new bytes of a file, written and synced to a hidden file beside it and
// waiting to take its place. The hidden name says whose file it is
// (".<name>.mirel-save-XXXXXX"), so that one left behind by a killed process
// can be recognised and removed without touching anything else. A link is
// followed: the staged file lies beside, and replaces, the file it leads to.
// Until it is moved, the staged file is removed with the object.
class StagedFile {
public:
    struct Failure {
        QFileDevice::FileError code = QFileDevice::WriteError;
        QString reason; // the system's wording
    };

    enum class MoveStatus {
        moved,
        targetExists, // createTarget(): something appeared at the target meanwhile
        unsupported,  // the file system cannot exchange or refuse atomically
        failed,
    };

    struct Move {
        MoveStatus status = MoveStatus::failed;
        QString reason; // for failed
    };

    explicit StagedFile(const QString& target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Writes the bytes to a new hidden file beside the target, with the
    // target's permissions (a new file's follow the umask), and syncs them.
    std::optional<Failure> write(const QByteArray& bytes);
    // Moves the staged file over the target, whatever the target holds now.
    Move replaceTarget();
    // Moves the staged file to the target only while nothing is there.
    Move createTarget();
    // Swaps the staged file with the target in one step: afterwards the target
    // holds the new bytes and `path()` exactly the file that was replaced.
    Move exchangeWithTarget();
    // Removes whatever the staged name holds now.
    void discard();
    // Gives whatever the staged name holds now the visible name `path`, where
    // nothing is yet, so that it outlives this object (after an exchange that
    // could not be undone, it is another program's version of the file).
    Move keepAs(const QString& path);
    // Leaves the staged file where it is, no longer removed with the object;
    // returns its path.
    QString release();

    const QString& target() const { return m_target; }
    const QString& path() const { return m_path; }

    // Whether a file name is one that write() gives.
    static bool isStagedName(QStringView fileName);
    static inline const QString nameMarker = QStringLiteral(".mirel-save-");

private:
    Move rename(unsigned int flags);

    QString m_target;
    QString m_path; // empty until written, and again once moved or discarded
};
