#pragma once

// Small helpers for tests that build files and folders on disk.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

#include <string>

namespace FileTestSupport {

inline std::string show(const QString& text)
{
    return text.toUtf8().toStdString();
}

// Writes the file, making its folders first.
inline void write(const QString& path, const QByteArray& content)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath())) << show(path);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << show(path);
    ASSERT_EQ(out.write(content), content.size()) << show(path);
}

// The file's content; empty when it cannot be read.
inline QByteArray read(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace FileTestSupport
