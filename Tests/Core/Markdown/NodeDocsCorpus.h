#pragma once

// The Markdown pages of the Node.js API documentation, the large real-world
// corpus the tokenizer is checked and measured on. Debian's nodejs-doc ships
// them gzip-compressed in this folder; plain ones (as other Node.js packages
// install them) are read as they are.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <vector>

namespace NodeDocsCorpus {

struct Page {
    QString name; // the file name without .gz
    QString text;
};

inline QString folder()
{
    return QStringLiteral("/usr/share/doc/nodejs/api");
}

inline QByteArray gunzip(const QString& path)
{
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
    if (!gzip.waitForFinished(60000) || gzip.exitStatus() != QProcess::NormalExit || gzip.exitCode() != 0)
        return {};
    return gzip.readAllStandardOutput();
}

// Every page in name order; empty when the folder holds none.
inline std::vector<Page> pages()
{
    const QDir dir(folder());
    std::vector<Page> result;
    for (const QString& name : dir.entryList({QStringLiteral("*.md"), QStringLiteral("*.md.gz")}, QDir::Files,
                                             QDir::Name)) {
        const QString path = dir.filePath(name);
        QByteArray bytes;
        if (name.endsWith(QStringLiteral(".gz"))) {
            bytes = gunzip(path);
        } else if (QFile file(path); file.open(QIODevice::ReadOnly)) {
            bytes = file.readAll();
        }
        if (!bytes.isEmpty())
            result.push_back({name.endsWith(QStringLiteral(".gz")) ? name.chopped(3) : name, QString::fromUtf8(bytes)});
    }
    return result;
}

} // namespace NodeDocsCorpus
