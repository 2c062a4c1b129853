#pragma once

// The seed files of the block tokenizer's fuzz target, which double as the
// fixture corpus of the block tests.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace BlockCorpus {

inline QStringList texts()
{
    // The test sources' folder comes from Qt Test's build definitions: the
    // MIREL_TEST_SOURCE_DIR variable does not reach the tests (the test
    // properties split its list).
    const QDir dir(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../fuzz/corpus/BlockTokenizer"));
    QStringList result;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            result.append(QString::fromUtf8(file.readAll()));
    }
    return result;
}

} // namespace BlockCorpus
