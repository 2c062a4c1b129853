#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/LogStore.h"

#include "../Notes/NotesTestSupport.h"
#include "Support/TempVault.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A page may update notes one small change after another, thousands a
// minute: its rewrites are logged counted, not one "Saved" line each, while
// the editor's own saves still name their note.
TEST(MarkdownDBWriteLog, RewritesOneAfterAnotherAreCountedNotLoggedEach)
{
    // Another counted line first: the same line counted before this test
    // (other writes of this run) would take these for its repeats.
    AppLogger::logCounted(QStringLiteral("Another counted line"), QStringLiteral("tests"), LogEntry::Level::info);
    QCoreApplication::processEvents();
    LogStore::shared().clear();
    TempVault vault;
    const QStringList notes{QStringLiteral("a.md"), QStringLiteral("b.md")};
    for (const QString& note : notes)
        vault.file(note);
    DocumentRegistry documents;
    MarkdownDB db({vault.url(QString())}, documents);
    constexpr int updates = 20;
    int landed = 0;
    for (int step = 0; step < updates; ++step) {
        db.updateFieldInBackground(fileUrl(vault.path(notes.at(step % 2))), QStringLiteral("step%1").arg(step),
                                   FrontMatterValue::fromInt(step), [&landed](const MarkdownWriteResult& result) {
                                       EXPECT_TRUE(result.isDone()) << result.reason.toStdString();
                                       ++landed;
                                   });
    }
    ASSERT_TRUE(QTest::qWaitFor([&landed] { return landed == updates; }, 10000));
    EXPECT_EQ(NotesTest::logLines(QStringLiteral("Saved")),
              QStringList{QStringLiteral("Saved a note a page or a board rewrote")});
    const QString counted = QStringLiteral("%1 more time(s): Saved a note a page or a board rewrote").arg(updates - 1);
    EXPECT_TRUE(QTest::qWaitFor([&counted] { return NotesTest::logLines(counted).size() == 1; }, 10000))
        << "the repeats are counted in one line";
}

} // namespace
