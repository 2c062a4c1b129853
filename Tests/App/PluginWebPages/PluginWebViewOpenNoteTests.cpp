#include "PluginWebViewFixture.h"

#include "MirelNotesCore/Notes/FileContentBinding.h"

#include <QScopeGuard>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Updates a key of NOTE when the test calls go(); keeps the answer in
// `window.answer`.
const QString updatingPage = QStringLiteral(R"(<p>updating</p><script>
var NOTE = %1;
window.answer = null;
function go() {
  window.mirel.update(NOTE, "count", 1).then(function () { window.answer = "ok"; },
                                              function (error) { window.answer = error.message; });
}
</script>)");

// Another program's write in place, dated now: the note's holders find it
// unsettled, and wait for it before they merge it.
void writeInPlace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A sticky note holds the note with a word typed and not yet saved, and
// another program has just rewritten the file in place, when the page
// updates a key of it. The window goes on turning while the holders save:
// its timer sees the change in the note's document before the file holds
// it. The page is answered once the file holds the change, with the typed
// word and the other program's line beside it.
TEST_F(PluginWebViewTest, APageWriteToAHeldNoteLeavesTheWindowTurningUntilTheFileHoldsIt)
{
    write(QStringLiteral("n.md"), "---\ncount: 0\n---\nbody\n");
    const QString path = vault.path(QStringLiteral("n.md"));
    FileContentBinding binding(fileUrl(path), documents, FileContentBinding::Options{nullptr, nullptr, {vault.root()}});
    const QString url = fileUrl(path).toLocalFile();
    write(QStringLiteral("page.html"),
          updatingPage.arg(QString::fromUtf8(QJsonDocument(QJsonArray{url}).toJson(QJsonDocument::Compact)).mid(1).chopped(1))
              .toUtf8());
    show(QStringLiteral("page.html"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate(QStringLiteral("typeof go")).toString() == u"function"; }, 20000));

    binding.setText(binding.text() + QStringLiteral("typed here\n"));
    binding.scheduleSave();
    ASSERT_NO_FATAL_FAILURE(writeInPlace(path, "---\ncount: 0\n---\ntheirs\nbody\n"));
    // The other program goes on rewriting it, so that the file gives no
    // stable read and the holders' save has to wait, however fast the
    // machine, until the window has been seen turning meanwhile (or for
    // 1.5 s, should a window held by that wait never turn).
    std::atomic<int> turnsWhilePending = 0;
    std::thread otherProgram([&] {
        for (int round = 0; round < 750 && turnsWhilePending < 3; ++round) {
            QFile file(path);
            if (file.open(QIODevice::ReadWrite) && file.resize(0))
                file.write("---\ncount: 0\n---\ntheirs\nbody\n");
            file.close();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const auto joinOtherProgram = qScopeGuard([&] {
        turnsWhilePending = 3;
        otherProgram.join();
    });
    QTimer turns;
    turns.setInterval(5);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const std::shared_ptr<SharedDocument> document = documents.document(fileUrl(path));
        if (document && document->text().contains(u"count: 1") && !read(QStringLiteral("n.md")).contains("count: 1"))
            ++turnsWhilePending;
    });
    turns.start();
    evaluate(QStringLiteral("go()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !evaluate(QStringLiteral("window.answer")).isNull(); }, 20000));
    turns.stop();

    EXPECT_EQ(evaluate(QStringLiteral("window.answer")).toString(), QStringLiteral("ok"));
    const QByteArray onDisk = read(QStringLiteral("n.md"));
    EXPECT_TRUE(onDisk.contains("count: 1")) << onDisk.constData();
    EXPECT_TRUE(onDisk.contains("typed here")) << onDisk.constData();
    EXPECT_TRUE(onDisk.contains("theirs")) << onDisk.constData();
    EXPECT_GT(turnsWhilePending.load(), 0) << "the window waited for the holders' save";
}

} // namespace
