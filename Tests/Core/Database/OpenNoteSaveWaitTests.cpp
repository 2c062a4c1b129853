// A page's update of a note that a shade tab or a sticky note holds: the
// caller is never answered while it waits, and is answered once the file
// holds the change, which the holder writes at the page's request.
#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FileContentBinding.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Notes/NoteEditingSession.h"

#include "../Notes/NotesTestFiles.h"
#include "Support/TempVault.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace std::chrono_literals;

// The note's holders, each with a save delay of an hour: only the page's
// request makes their save within the test.
std::shared_ptr<QObject> holdInTheShade(DocumentRegistry& documents, const QUrl& url)
{
    const NoteEditingSession::Environment environment{
        [url] { return std::optional<QUrl>(url); }, [] { return ConflictResolutionMode::alwaysAsk; },
        [] { return SaveRecipients{}; }, {}};
    auto session = std::make_shared<NoteEditingSession>(environment, documents, 1h);
    session->load(url);
    return session;
}

std::shared_ptr<QObject> holdInAStickyNote(DocumentRegistry& documents, const QUrl& url)
{
    FileContentBinding::Options options;
    options.debounce = std::make_unique<QTimer>();
    options.debounce->setInterval(1h);
    return std::make_shared<FileContentBinding>(url, documents, std::move(options));
}

TEST(OpenNoteSaveWaitTest, AHeldNoteIsAnsweredLaterOnceItsHolderWroteTheChange)
{
    struct Case {
        const char* label;
        std::function<std::shared_ptr<QObject>(DocumentRegistry&, const QUrl&)> hold;
    };
    const std::vector<Case> cases{{"a shade tab", holdInTheShade}, {"a sticky note", holdInAStickyNote}};
    for (const Case& c : cases) {
        TempVault vault;
        const QString path = vault.path(QStringLiteral("n.md"));
        NotesTest::writeFile(path, "---\nstatus: open\n---\nbody\n", QDateTime::currentDateTimeUtc().addSecs(-60));
        DocumentRegistry documents;
        MarkdownDB db({vault.url(QString())}, documents);
        const std::shared_ptr<QObject> holder = c.hold(documents, fileUrl(path));
        ASSERT_NE(documents.document(fileUrl(path)), nullptr) << c.label;

        std::optional<MarkdownWriteResult> answer;
        QByteArray fileThen;
        db.updateFieldInBackground(fileUrl(path), QStringLiteral("status"), FrontMatterValue::fromString(QStringLiteral("done")),
                                   [&](const MarkdownWriteResult& result) {
                                       answer = result;
                                       fileThen = NotesTest::readFile(path);
                                   });
        EXPECT_FALSE(answer.has_value()) << c.label << ": answered while the caller waited";
        EXPECT_TRUE(documents.document(fileUrl(path))->text().contains(u"status: done")) << c.label;
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 20000)) << c.label;
        EXPECT_TRUE(answer->isDone()) << c.label << ": " << answer->reason.toStdString();
        EXPECT_EQ(fileThen, "---\nstatus: done\n---\nbody\n") << c.label;
    }
}

} // namespace
