#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Platform/HeapTrim.h"

#include "Support/TempVault.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <malloc.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of the bytes allocated and not freed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The bytes the allocator has handed out and not had back: under the address
// sanitizer its own count (it replaces the allocator), else glibc's.
qint64 heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

// The prose of a note: words that differ from note to note, or one sentence
// repeated, as boilerplate packs.
enum class Prose { varied, repeated };

// A note of about `bytes` (at 4 KB a page of prose) as people write them: a
// few front-matter keys (the same keys and a few values repeated across the
// vault), a heading, task lines and prose.
QByteArray noteText(int number, int bytes, Prose prose)
{
    static const char* const statuses[] = {"todo", "doing", "review", "done"};
    static const char* const words[] = {"plan", "meeting", "budget", "draft", "review", "launch", "notes", "call",
                                        "design", "report", "ideas", "travel", "errand", "reading", "garden"};
    QByteArray text = "---\ntype: task\nstatus: " + QByteArray(statuses[number % 4]) + "\ntags: [work, q"
                      + QByteArray::number(number % 4 + 1) + ", area" + QByteArray::number(number % 10)
                      + "]\ndate: 2026-0" + QByteArray::number(number % 9 + 1) + "-1" + QByteArray::number(number % 9)
                      + "\n---\n\n# Note " + QByteArray::number(number) + "\n\n";
    for (int task = 0; task < 3; ++task)
        text += "- [" + QByteArray(task == 0 && number % 3 == 0 ? "x" : " ") + "] task " + QByteArray::number(task)
                + " of note " + QByteArray::number(number) + "\n";
    text += "\n";
    if (prose == Prose::repeated) {
        while (text.size() < bytes)
            text += "Some *Markdown* prose about plans, meetings and [links](elsewhere.md).\n";
        return text;
    }
    for (unsigned word = unsigned(number) * 7919u; text.size() < bytes; word = word * 1103515245u + 12345u) {
        text += words[(word >> 8) % 15];
        text += (word >> 4) % 9 == 0 ? ".\n" : " ";
    }
    return text;
}

// The bytes a vault of `notes` notes takes on disk, and the bytes its index
// holds in memory once built.
struct IndexWeight {
    qint64 onDisk = 0;
    qint64 held = 0;
};

IndexWeight indexWeight(int notes, int noteBytes, Prose prose)
{
    DocumentRegistry documents;
    TempVault vault;
    IndexWeight weight;
    for (int number = 0; number < notes; ++number) {
        const QString path = vault.path(QStringLiteral("area%1/note%2.md").arg(number % 20).arg(number));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        weight.onDisk += file.write(noteText(number, noteBytes, prose));
    }
    const qint64 before = heapInUse();
    const MarkdownDB db({QUrl::fromLocalFile(vault.root())}, documents);
    weight.held = heapInUse() - before;
    EXPECT_EQ(db.documents().size(), notes);
    return weight;
}

// What the index holds in memory for a vault of notes stays within the bytes
// the vault takes on disk, for pages of prose (where the packed bodies weigh
// most) as for short notes (where the records' own parts do: the file's
// address, the task lines, the dictionary, the title), whether their prose
// packs small or not: it keeps what the pages need, not a second copy.
// Measured as what a thousand more notes add, so that what the index holds
// whatever the vault (its idle worker threads, one per core, its watcher)
// does not count.
TEST(MarkdownDBMemoryTest, TheIndexHoldsNoMoreThanTheVaultOnDisk)
{
    const std::pair<int, Prose> shapes[] = {{4096, Prose::varied}, {1024, Prose::repeated}, {1024, Prose::varied}};
    for (const auto& [noteBytes, prose] : shapes) {
        constexpr int fewer = 200;
        constexpr int more = fewer + 1000;
        const IndexWeight few = indexWeight(fewer, noteBytes, prose);
        const IndexWeight many = indexWeight(more, noteBytes, prose);
        ASSERT_TRUE(few.onDisk > 0 && many.onDisk > 0) << "the vaults could not be written";
        const qint64 held = many.held - few.held;
        const qint64 onDisk = many.onDisk - few.onDisk;
        EXPECT_LE(held, onDisk) << "notes of " << noteBytes << " bytes: the index holds " << held / (more - fewer)
                                << " bytes a note, the vault " << onDisk / (more - fewer);
    }
}

// Texts that recur across notes are held once: every record's copy of a
// front-matter key, of a repeated value and of a repeated tag list is the
// same text in memory, not an equal one.
TEST(MarkdownDBMemoryTest, RecurringFrontMatterTextsAreHeldOnce)
{
    DocumentRegistry documents;
    TempVault vault;
    for (const QString& name : {QStringLiteral("a.md"), QStringLiteral("sub/b.md")}) {
        QDir().mkpath(QFileInfo(vault.path(name)).path());
        QFile file(vault.path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("---\nstatus: doing\ntags: [work, home]\nmeta:\n  owner: Ann\n---\n\n# " + name.toUtf8() + "\n");
    }
    const MarkdownDB db({QUrl::fromLocalFile(vault.root())}, documents);
    const FrontMatter first = db.documents().value(vault.url(QStringLiteral("a.md"))).frontMatter;
    const FrontMatter second = db.documents().value(vault.url(QStringLiteral("sub/b.md"))).frontMatter;
    ASSERT_EQ(first, second);
    const auto sameText = [](const QString& x, const QString& y) { return x == y && x.constData() == y.constData(); };
    const auto tags = [](const FrontMatter& frontMatter) { return *frontMatter.value(QStringLiteral("tags"))->arrayValue(); };
    const auto owner = [](const FrontMatter& frontMatter) {
        return *frontMatter.value(QStringLiteral("meta"))->dictValue().value().value(QStringLiteral("owner"))->stringValue();
    };
    for (qsizetype key = 0; key < first.size(); ++key)
        EXPECT_TRUE(sameText(first.keys().at(key), second.keys().at(key))) << first.keys().at(key).toStdString();
    EXPECT_TRUE(sameText(*first.value(QStringLiteral("status"))->stringValue(),
                         *second.value(QStringLiteral("status"))->stringValue()));
    EXPECT_EQ(tags(first).constData(), tags(second).constData()) << "one tag list";
    EXPECT_TRUE(sameText(owner(first), owner(second))) << "a nested value";
}

// Notes made from one template repeat whole dictionaries: identical ones
// are one dictionary in memory. Dictionaries that compare equal but are not
// identical (a key spelled decomposed, a zero of the other sign) keep their
// own, so each note writes back as it reads.
TEST(MarkdownDBMemoryTest, IdenticalDictionariesAreHeldOnce)
{
    const QByteArray templated = "---\nstatus: doing\ntags: [work]\ndue: 2026-01-02\nsize: 0.0\n---\n\n# ";
    const QString composedKey = QStringLiteral("caf\u00e9");
    const QString decomposedKey = QStringLiteral("cafe\u0301");
    const std::pair<const char*, QByteArray> notes[] = {
        {"a.md", templated},
        {"sub/b.md", templated},
        {"negative.md", "---\nstatus: doing\ntags: [work]\ndue: 2026-01-02\nsize: -0.0\n---\n\n# "},
        {"composed.md", "---\n" + composedKey.toUtf8() + ": x\n---\n\n# "},
        {"decomposed.md", "---\n" + decomposedKey.toUtf8() + ": x\n---\n\n# "},
    };
    DocumentRegistry documents;
    TempVault vault;
    for (const auto& [name, text] : notes) {
        QDir().mkpath(QFileInfo(vault.path(QString::fromUtf8(name))).path());
        QFile file(vault.path(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text + name + "\n");
    }
    const MarkdownDB db({QUrl::fromLocalFile(vault.root())}, documents);
    const auto frontMatter = [&](const char* name) {
        return db.documents().value(vault.url(QString::fromUtf8(name))).frontMatter;
    };
    const auto entries = [](const FrontMatter& dictionary) { return &*dictionary.begin(); };
    ASSERT_EQ(frontMatter("a.md").size(), 4);
    EXPECT_EQ(entries(frontMatter("a.md")), entries(frontMatter("sub/b.md"))) << "one dictionary";

    ASSERT_EQ(frontMatter("negative.md"), frontMatter("a.md")) << "equal, as -0.0 == 0.0";
    EXPECT_NE(entries(frontMatter("negative.md")), entries(frontMatter("a.md")));
    EXPECT_TRUE(std::signbit(*frontMatter("negative.md").value(QStringLiteral("size"))->doubleValue()));

    ASSERT_EQ(frontMatter("composed.md"), frontMatter("decomposed.md")) << "equal, as the same characters";
    EXPECT_EQ(frontMatter("composed.md").keys(), QStringList{composedKey});
    EXPECT_EQ(frontMatter("decomposed.md").keys(), QStringList{decomposedKey});
}

// The runs of HeapTrim::giveBackFreePages that a step starts: the runs asked
// for before it (by other tests) are over first, and those it starts in the
// background are waited for.
template <typename Step>
int giveBacksDuring(Step step)
{
    QThreadPool::globalInstance()->waitForDone();
    const int before = HeapTrim::runs();
    step();
    QThreadPool::globalInstance()->waitForDone();
    return HeapTrim::runs() - before;
}

// A walk of every root frees about as much as it keeps (the files' texts,
// its tables, the index it replaces): its free pages go back to the system
// once the index is published. A rescan of a changed note gives nothing
// back: the free blocks stay for the next work to reuse.
TEST(MarkdownDBMemoryTest, AWalkOfEveryRootGivesBackWhatItFreedAndANotesRescanDoesNot)
{
    DocumentRegistry documents;
    TempVault vault;
    TempVault other;
    vault.file(QStringLiteral("a.md"));
    other.file(QStringLiteral("b.md"));
    std::unique_ptr<MarkdownDB> db;
    EXPECT_EQ(giveBacksDuring([&] {
                  db = std::make_unique<MarkdownDB>(QList<QUrl>{QUrl::fromLocalFile(vault.root())}, documents,
                                                    MarkdownDB::FirstIndex::inBackground);
                  QSignalSpy finished(db.get(), &MarkdownDB::indexingFinished);
                  ASSERT_TRUE(finished.wait(20000));
              }),
              1)
        << "the first index";
    db->setRescanDelay(std::chrono::milliseconds(10));

    const auto rescanAfter = [&db](const std::function<void()>& change) {
        QSignalSpy finished(db.get(), &MarkdownDB::rescanFinished);
        change();
        ASSERT_TRUE(finished.wait(20000));
        db->waitForRescanForTesting();
    };
    EXPECT_EQ(giveBacksDuring([&] {
                  rescanAfter([&] { db->setRoots({QUrl::fromLocalFile(vault.root()), QUrl::fromLocalFile(other.root())}); });
              }),
              1)
        << "a change of roots";
    EXPECT_EQ(giveBacksDuring([&] { rescanAfter([&] { vault.file(QStringLiteral("c.md")); }); }), 0)
        << "a note written";
    EXPECT_EQ(db->documents().size(), 3);
}

} // namespace
