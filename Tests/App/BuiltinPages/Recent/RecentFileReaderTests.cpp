/*
 * Runs the content search directly over real files and compares the returned set, with no delay or
 * signal in between. It fixes which files the disk reader yields text for: valid UTF-8 matches
 * whether its accents are composed or not, while other bytes, a folder and a missing file are
 * passed over without failing the search.
 */
#include "MirelNotes/BuiltinPages/Recent/RecentFileReader.h"

#include "Support/TempVault.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(RecentFileReaderOnDisk, TheContentSearchSkipsUnreadableAndNonUtf8Files)
{
    TempVault vault;
    const auto write = [&vault](const char* name, const QByteArray& bytes) {
        QFile file(vault.path(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write("good.md", "caf\xc3\xa9 au lait\n");
    write("decomposed.md", "CAFE\xcc\x81 noir\n");
    // A lone 0xE9 followed by a space is "é" in Latin-1 but not valid UTF-8.
    write("latin1.md", "caf\xe9 latin\n");
    write("binary.md", QByteArray("\x00\xff\xfe caf\xc3\xa9", 10));
    vault.folder(QStringLiteral("folder.md"));
    QList<QUrl> urls;
    for (const char* name : {"good.md", "decomposed.md", "latin1.md", "binary.md", "folder.md", "vanished.md"})
        urls.append(vault.url(QString::fromUtf8(name)));

    const QSet<QUrl> matches =
        NoteContentSearch::search(QStringLiteral("CAF\u00c9"), urls, readerHolds(noteFileReader()), [] { return true; });
    EXPECT_EQ(matches, (QSet<QUrl>{vault.url(QStringLiteral("good.md")), vault.url(QStringLiteral("decomposed.md"))}));
}

} // namespace
