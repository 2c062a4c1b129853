// A long run of the database's writes against another program editing the
// same notes: the database sets a new front-matter key in a note again and
// again while an outside writer appends lines to its body, by atomic
// replacement and by writing in place. Afterwards every key whose write was
// reported done, and every line the other program saw land, must be in the
// file. Part of `make stress`, never of the everyday test run.

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Markdown/FrontMatterParser.h"
#include "MirelNotesCore/Notes/FileNode.h"

#include "OutsideWriter.h"

#include "Support/TempVault.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int noteCount = 50;

TEST(MarkdownDBStress, ADatabaseWriterAndAnOutsideEditorLoseNothing)
{
    DocumentRegistry documents;
    TempVault vault;
    QStringList paths;
    for (int i = 0; i < noteCount; ++i) {
        paths.append(vault.path(QStringLiteral("note%1.md").arg(i)));
        QFile file(paths.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("---\ntitle: Note %1\n---\n\n# note %1\n").arg(i).toUtf8());
    }
    MarkdownDB db({vault.url(QString())}, documents);
    ASSERT_EQ(db.documents().size(), noteCount);

    std::atomic<bool> stop{false};
    OutsideWriter writer(paths);
    std::thread outside([&] { writer.run(stop); });
    QList<QStringList> keys(noteCount);
    int refused = 0;
    int serial = 0;
    QRandomGenerator random(13);
    QTimer databaseWriter;
    QObject::connect(&databaseWriter, &QTimer::timeout, [&] {
        const int index = random.bounded(noteCount);
        const QString key = QStringLiteral("k%1").arg(serial++);
        const MarkdownWriteResult result =
            db.updateField(fileUrl(paths[index]), key, FrontMatterValue::fromInt(serial));
        if (result.isDone())
            keys[index].append(key);
        else
            ++refused;
    });
    databaseWriter.start(2);
    QTest::qWait(stressRunSeconds() * 1000);
    databaseWriter.stop();
    stop = true;
    outside.join();

    int lostKeys = 0;
    int lostLines = 0;
    qsizetype doneKeys = 0;
    qsizetype outsideLines = 0;
    for (int i = 0; i < noteCount; ++i) {
        const NoteFileReadResult read = NoteFileCodec::read(paths[i]);
        ASSERT_TRUE(read.note.has_value()) << i;
        const std::optional<FrontMatter> frontMatter = FrontMatterParser::extract(read.note->text);
        for (const QString& key : keys[i])
            lostKeys += frontMatter && frontMatter->contains(key) ? 0 : 1;
        for (const QString& line : writer.written(i))
            lostLines += read.note->text.contains(line) ? 0 : 1;
        doneKeys += keys[i].size();
        outsideLines += writer.written(i).size();
    }
    std::printf("the database wrote %lld keys (%d writes refused), the other program %lld lines; lost: keys %d, "
                "lines %d\n",
                qlonglong(doneKeys), refused, qlonglong(outsideLines), lostKeys, lostLines);
    EXPECT_GT(doneKeys, 0);
    EXPECT_GT(outsideLines, 0);
    EXPECT_EQ(lostKeys, 0);
    EXPECT_EQ(lostLines, 0);
}

} // namespace
