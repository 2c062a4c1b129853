#include "FileNode.h"

#include <QDir>
#include <QFileInfo>
#include <QHashFunctions>

bool operator==(const FileNode& left, const FileNode& right)
{
    return left.url == right.url && left.name == right.name && left.isDirectory == right.isDirectory
        && left.modifiedAt == right.modifiedAt && left.children == right.children;
}

size_t qHash(const FileNode& node, size_t seed)
{
    seed = qHashMulti(seed, node.url, node.name, node.isDirectory, node.modifiedAt);
    return qHashRange(node.children.cbegin(), node.children.cend(), seed);
}

QDateTime fileDate(qint64 msecsSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::UTC);
}

QUrl fileUrl(const QString& path)
{
    QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The URL keeps this very string, and cleaning leaves room behind it:
    // an index of tens of thousands of notes would hold that room in each.
    cleaned.squeeze();
    return QUrl::fromLocalFile(cleaned);
}
