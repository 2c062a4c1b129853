#pragma once

// Helpers shared by the tests of saving the open note: files written as another
// program would, and a folder that refuses new files.

#include "NotesTestFiles.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

namespace SaveTest {

// The texts the back end was asked to record, in order.
inline std::vector<QString> recordedContents(const NotesTest::CountingBackend& backend)
{
    std::vector<QString> contents;
    for (const auto& [key, content] : backend.records())
        contents.push_back(content);
    return contents;
}

// Another program's write in place. Each one gets a date a whole second after
// the last, so that even a write within the millisecond of a save has a date of
// its own, as on a file system with finer dates.
inline void writeAsOtherProgram(const QString& path, const QByteArray& bytes)
{
    static int second = 0;
    NotesTest::writeFile(path, bytes, QDateTime::currentDateTimeUtc().addSecs(3600 + ++second));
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

} // namespace SaveTest
