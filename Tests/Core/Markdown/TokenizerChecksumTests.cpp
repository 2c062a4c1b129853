// Holds the tokenizer and the structure scan to the results they gave on real
// and hostile texts when the checksums were recorded: every span (kind,
// payload, range, children) and every structure field of each Node.js API page
// and each seed of the Markdown fuzz targets. A faster pass must reproduce
// them exactly.
//
// To record the table again from a tree known to be right, run this test with
// MIREL_RECORD_TOKENIZER_CHECKSUMS set to the table's path.

#include "BlockChecks.h"
#include "NodeDocsCorpus.h"
#include "SpanChecks.h"

#include "Support/TestEnvironment.h"

#include "MirelNotesCore/Markdown/BlockTokenizer.h"
#include "MirelNotesCore/Markdown/DocumentStructure.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <map>

namespace {

struct Input {
    QString source; // "nodejs" or the fuzz corpus folder
    QString name;
    QString text;
};

struct Checksums {
    QString content;
    QString spans;
    QString structure;
    friend bool operator==(const Checksums&, const Checksums&) = default;
};

using Table = std::map<std::pair<QString, QString>, Checksums>;

const QStringList fuzzFolders{QStringLiteral("BlockTokenizer"), QStringLiteral("InlineTokenizer"),
                              QStringLiteral("DocumentStructure")};

QString tablePath()
{
    return MirelTest::sourceDir() + QStringLiteral("/Tests/Core/Markdown/TokenizerChecksums.txt");
}

QString hash(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(20));
}

QString describe(const DocumentStructure& structure)
{
    QStringList parts;
    for (const BlockRegion& block : structure.blocks) {
        QString payload;
        if (const auto* fence = std::get_if<BlockKinds::CodeFence>(&block.kind))
            payload = fence->language.value_or(QStringLiteral("-"));
        else if (const auto* callout = std::get_if<BlockKinds::Callout>(&block.kind))
            payload = callout->type;
        parts << QStringLiteral("block %1 \"%2\" %3..%4")
                     .arg(block.kind.index())
                     .arg(payload)
                     .arg(block.startLine)
                     .arg(block.endLine);
    }
    for (const HeadingEntry& heading : structure.headings) {
        parts << QStringLiteral("heading %1 %2 %3 \"%4\" %5")
                     .arg(heading.level)
                     .arg(heading.line)
                     .arg(heading.charOffset)
                     .arg(heading.text)
                     .arg(heading.sectionEndLine);
    }
    QStringList starts;
    for (const qsizetype start : structure.lineStarts)
        starts << QString::number(start);
    parts << QStringLiteral("lines ") + starts.join(u',');
    parts << QStringLiteral("refs %1").arg(structure.linkRefs.size());
    return parts.join(u'\n');
}

Checksums checksumsOf(const QString& text)
{
    return {hash(text), hash(SpanChecks::describe(MarkdownTokenizer::tokenize(text))),
            hash(describe(DocumentStructure::scan(text)))};
}

std::vector<Input> inputs()
{
    std::vector<Input> result;
    for (NodeDocsCorpus::Page& page : NodeDocsCorpus::pages())
        result.push_back({QStringLiteral("nodejs"), page.name, std::move(page.text)});
    for (const QString& folder : fuzzFolders) {
        const QDir dir(MirelTest::sourceDir() + QStringLiteral("/fuzz/corpus/") + folder);
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            result.push_back({folder, name,
                              BlockChecks::decodeFuzzInput(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                           size_t(bytes.size()))});
        }
    }
    return result;
}

Table readTable()
{
    Table table;
    QFile file(tablePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return table;
    while (!file.atEnd()) {
        const QStringList fields = QString::fromUtf8(file.readLine()).trimmed().split(u' ');
        if (fields.size() == 5)
            table[{fields[0], fields[1]}] = {fields[2], fields[3], fields[4]};
    }
    return table;
}

bool writeTable(const QString& path, const std::vector<Input>& all)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    for (const Input& input : all) {
        const Checksums sums = checksumsOf(input.text);
        file.write(QStringList{input.source, input.name, sums.content, sums.spans, sums.structure}
                       .join(u' ')
                       .append(u'\n')
                       .toUtf8());
    }
    return true;
}

TEST(TokenizerChecksums, EveryRecordedTextTokenizesAsRecorded)
{
    const std::vector<Input> all = inputs();
    if (const QByteArray record = qgetenv("MIREL_RECORD_TOKENIZER_CHECKSUMS"); !record.isEmpty()) {
        ASSERT_TRUE(writeTable(QString::fromLocal8Bit(record), all));
        return;
    }
    const Table table = readTable();
    ASSERT_FALSE(table.empty()) << "no table at " << tablePath().toStdString();
    int checkedPages = 0;
    int recordedPages = 0;
    for (const auto& [key, sums] : table)
        recordedPages += key.first == u"nodejs";
    for (const Input& input : all) {
        const auto recorded = table.find({input.source, input.name});
        const Checksums sums = checksumsOf(input.text);
        if (recorded == table.end() || recorded->second.content != sums.content) {
            // A fuzz seed is ours and must be recorded; a documentation page
            // that a package update changed is left out.
            EXPECT_EQ(input.source, u"nodejs") << input.name.toStdString() << " is not recorded";
            continue;
        }
        checkedPages += input.source == u"nodejs";
        EXPECT_EQ(sums.spans, recorded->second.spans) << input.source.toStdString() << '/' << input.name.toStdString();
        EXPECT_EQ(sums.structure, recorded->second.structure)
            << input.source.toStdString() << '/' << input.name.toStdString();
    }
    // Without the documentation (the nodejs-doc package) or after an update
    // that changed most of it, the test would check too little to mean much.
    EXPECT_GE(checkedPages * 2, recordedPages) << "only " << checkedPages << " of " << recordedPages
                                               << " recorded pages of " << NodeDocsCorpus::folder().toStdString()
                                               << " found unchanged";
}

} // namespace
