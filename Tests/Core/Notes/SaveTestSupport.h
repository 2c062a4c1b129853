#pragma once

// Helpers shared by the tests of saving the open note: files written as another
// program would, a folder that refuses new files, and a history back end that
// remembers what it was given.

#include "MirelNotesCore/History/NoteHistoryBackend.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

#include <mutex>
#include <vector>

namespace SaveTest {

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another program's write in place. Each one gets a date a whole second after
// the last, so that even a write within the millisecond of a save has a date of
// its own, as on a file system with finer dates.
inline void writeAsOtherProgram(const QString& path, const QByteArray& bytes)
{
    static int second = 0;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.flush());
    const QDateTime date = QDateTime::currentDateTimeUtc().addSecs(3600 + ++second);
    ASSERT_TRUE(file.setFileTime(date, QFileDevice::FileModificationTime));
}

// A folder in which no file can be made or replaced while the guard lives. A
// mode without write permission binds every user but root; root is held back
// by the immutable attribute instead.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder)
        : m_folder(folder)
    {
        m_applied = ::geteuid() == 0 ? chattr(QStringLiteral("+i"))
                                     : QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~ReadOnlyFolder() { release(); }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool applied() const { return m_applied; }
    void release()
    {
        if (!m_applied)
            return;
        if (::geteuid() == 0)
            chattr(QStringLiteral("-i"));
        else
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_applied = false;
    }

private:
    bool chattr(const QString& change) const
    {
        return QProcess::execute(QStringLiteral("chattr"), {change, m_folder}) == 0;
    }

    QString m_folder;
    bool m_applied = false;
};

// Remembers each record; the history store calls it from its write queue.
class RecordingHistoryBackend final : public NoteHistoryBackend {
public:
    QString displayName() const override { return QStringLiteral("Recording"); }
    QString storageURL() const override { return QStringLiteral("/recording"); }
    bool isAvailable() const override { return true; }
    void record(const QString&, const QString& content) override
    {
        std::lock_guard lock(m_mutex);
        m_contents.push_back(content);
    }
    QList<NoteRevision> revisions(const QString&) override { return {}; }
    std::optional<QString> content(const QString&, const NoteRevision&) override { return std::nullopt; }
    qint64 diskUsage() override { return 0; }
    std::optional<NoteHistoryResetError> reset() override { return std::nullopt; }

    std::vector<QString> contents() const
    {
        std::lock_guard lock(m_mutex);
        return m_contents;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<QString> m_contents;
};

} // namespace SaveTest
