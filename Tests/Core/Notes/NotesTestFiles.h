#pragma once

#include "MirelNotesCore/History/NoteHistoryBackend.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace NotesTest {

// Writes the bytes (making the folders), with the modification time when given.
inline void writeFile(const QString& path, const QByteArray& bytes,
                      std::optional<QDateTime> modified = std::nullopt)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    ASSERT_TRUE(file.flush());
    if (modified) {
        ASSERT_TRUE(file.setFileTime(*modified, QFileDevice::FileModificationTime));
    }
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A history back end with a chosen number of revisions per file key, each
// holding the text set for the key (none unless set). It can
// hold every revisions() call until released, so that a test can act while a
// scan is inside it. Safe from several threads.
class CountingBackend final : public NoteHistoryBackend {
public:
    QString displayName() const override { return QStringLiteral("Counting"); }
    QString storageURL() const override { return QStringLiteral("/counting"); }
    bool isAvailable() const override { return available; }
    void record(const QString& fileKey, const QString& content) override
    {
        std::lock_guard lock(mutex);
        recorded.append({fileKey, content});
    }
    QList<NoteRevision> revisions(const QString& fileKey) override
    {
        std::unique_lock lock(mutex);
        ++calls;
        changed.notify_all();
        changed.wait(lock, [this] { return !holding; });
        return QList<NoteRevision>(counts.value(fileKey), NoteRevision{"r", fileKey, 1, "Update"});
    }
    std::optional<QString> content(const QString& fileKey, const NoteRevision&) override
    {
        std::lock_guard lock(mutex);
        const auto text = texts.constFind(fileKey);
        return text == texts.cend() ? std::nullopt : std::optional<QString>(*text);
    }
    qint64 diskUsage() override { return 0; }
    std::optional<NoteHistoryResetError> reset() override { return std::nullopt; }

    void setCount(const QString& fileKey, int count)
    {
        std::lock_guard lock(mutex);
        counts.insert(fileKey, count);
    }
    void setText(const QString& fileKey, const QString& text)
    {
        std::lock_guard lock(mutex);
        texts.insert(fileKey, text);
    }
    void hold()
    {
        std::lock_guard lock(mutex);
        holding = true;
    }
    // Waits until a revisions() call is being held.
    void waitForHeldCall()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return calls > 0; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        holding = false;
        changed.notify_all();
    }
    QList<std::pair<QString, QString>> records() const
    {
        std::lock_guard lock(mutex);
        return recorded;
    }

    std::atomic<bool> available = true;

private:
    mutable std::mutex mutex;
    std::condition_variable changed;
    QHash<QString, int> counts;
    QHash<QString, QString> texts;
    QList<std::pair<QString, QString>> recorded;
    int calls = 0;
    bool holding = false;
};

} // namespace NotesTest
