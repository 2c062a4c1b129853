#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <initializer_list>

// A temporary folder to build vaults in: files with chosen modification times,
// folders and links, all addressed by paths relative to the root. It lies in
// the test program's own home, on the volume of the home trash, so that items
// deleted from it land in that trash and nowhere else.
class TempVault {
public:
    QString root() const { return QDir::cleanPath(m_dir.path()); }
    QString path(const QString& relative) const { return root() + u'/' + relative; }
    QUrl url(const QString& relative) const { return QUrl::fromLocalFile(path(relative)); }

    // Seconds after a fixed base time, so that tests can order files by date.
    static QDateTime at(int seconds)
    {
        return QDateTime::fromSecsSinceEpoch(1'700'000'000 + seconds, Qt::UTC);
    }

    void folder(const QString& relative) const { EXPECT_TRUE(QDir().mkpath(path(relative))); }

    void file(const QString& relative, int seconds = 0) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("text");
        ASSERT_TRUE(file.flush()); // a later flush would stamp the time again
        ASSERT_TRUE(file.setFileTime(at(seconds), QFileDevice::FileModificationTime));
    }

    void files(std::initializer_list<const char*> relatives) const
    {
        for (const char* relative : relatives)
            file(QString::fromUtf8(relative));
    }

    // Writes `bytes` as the file's whole content, making its folders first.
    void write(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // The file's bytes; none when it cannot be read.
    QByteArray read(const QString& relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void link(const QString& relative, const QString& target) const
    {
        ASSERT_TRUE(QFile::link(target, path(relative)));
    }

private:
    QTemporaryDir m_dir{QDir::homePath() + QStringLiteral("/vault-XXXXXX")};
};
