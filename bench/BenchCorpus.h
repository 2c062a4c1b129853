#pragma once

// Real Markdown for the benchmarks that race a peer: Debian's nodejs
// documentation when it is installed (prose, lists, code, repeated lines as in
// real notes), else generated lines of the same shape.
#include <QDir>
#include <QProcess>
#include <QStringList>

#include <random>

namespace BenchCorpus {

inline QStringList generatedLines(int count)
{
    std::mt19937 random(11);
    const QStringList words{"the", "value", "buffer", "stream", "returns", "callback", "event", "error", "file",
                            "option", "process", "module", "string", "object", "server", "request"};
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        if (random() % 5 == 0) {
            lines.append(random() % 2 ? QString() : QStringLiteral("```js"));
            continue;
        }
        QString line = QStringLiteral("* ");
        for (int w = int(random() % 12) + 2; w > 0; --w)
            line += words.at(int(random() % words.size())) + u' ';
        lines.append(line.trimmed());
    }
    return lines;
}

inline QStringList lines()
{
    static const QStringList corpus = [] {
        const QDir docs(QStringLiteral("/usr/share/doc/nodejs/api"));
        QStringList arguments{QStringLiteral("-dc")};
        for (const QString& name : docs.entryList({QStringLiteral("*.md.gz")}, QDir::Files, QDir::Name))
            arguments.append(docs.filePath(name));
        if (arguments.size() > 1) {
            QProcess gzip;
            gzip.start(QStringLiteral("gzip"), arguments);
            if (gzip.waitForFinished(-1) && gzip.exitCode() == 0)
                return QString::fromUtf8(gzip.readAllStandardOutput()).split(u'\n');
        }
        return generatedLines(200'000);
    }();
    return corpus;
}

} // namespace BenchCorpus
