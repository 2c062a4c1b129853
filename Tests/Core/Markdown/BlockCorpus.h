#pragma once

// The seed files of the block tokenizer's fuzz target, which double as the
// fixture corpus of the block tests.

#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace BlockCorpus {

inline QStringList texts()
{
    const QDir dir(MirelTest::sourceDir() + QStringLiteral("/fuzz/corpus/BlockTokenizer"));
    QStringList result;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            result.append(QString::fromUtf8(file.readAll()));
    }
    return result;
}

} // namespace BlockCorpus
