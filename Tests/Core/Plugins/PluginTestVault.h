#pragma once

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Plugins/TabOpener.h"

#include "Support/TempVault.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <memory>

// The surroundings of a plug-in page's logic: a vault with a database over its
// root, a tab opener that records, and a fixed clock.
namespace PluginTest {

class RecordingTabOpener final : public TabOpener {
public:
    void openTab(const QUrl& url) override { opened.append(url); }
    QList<QUrl> opened;
};

inline QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
}

inline void writeText(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline QByteArray readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every entry under a folder (hidden ones and links too) with its bytes.
inline QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries.insert(path, QFileInfo(path).isFile() ? readText(path) : QByteArray("<dir>"));
    }
    return entries;
}

inline QUrl noteUrl(const TempVault& vault, const QString& relative)
{
    return QUrl::fromLocalFile(QDir::cleanPath(vault.path(relative)));
}

} // namespace PluginTest
