#pragma once

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <malloc.h>

// GCC tells of the address sanitizer by a macro, clang only through
// __has_feature. Under the sanitizer glibc's count reads 0 whatever is held
// (the sanitizer's allocator replaces glibc's), so a measure that missed it
// could never fail.
#if defined(__SANITIZE_ADDRESS__)
#define MIREL_VAULT_INDEX_WEIGHT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIREL_VAULT_INDEX_WEIGHT_ASAN 1
#endif
#endif

#if defined(MIREL_VAULT_INDEX_WEIGHT_ASAN)
// The address sanitizer's count of the bytes allocated and not freed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// What the database's index holds in memory for a vault of generated notes,
// against the bytes the vault takes on disk: the index's memory test bounds
// it with room, its bench prints the figure.
namespace VaultIndexWeight {

// The bytes the allocator has handed out and not had back: under the address
// sanitizer its own count (it replaces the allocator), else glibc's.
inline qint64 heapInUse()
{
#if defined(MIREL_VAULT_INDEX_WEIGHT_ASAN)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

// The prose of a note: words that differ from note to note, or one sentence
// repeated, as boilerplate packs.
enum class Prose { varied, repeated };

// Pages of prose (where the packed bodies weigh most) and short notes (where
// the records' own parts do: the file's address, the task lines, the
// dictionary, the title), whether their prose packs small or not.
struct Shape {
    int noteBytes;
    Prose prose;
};
inline constexpr Shape shapes[] = {{4096, Prose::varied}, {1024, Prose::repeated}, {1024, Prose::varied}};

// A note of about `bytes` (at 4 KB a page of prose) as people write them: a
// few front-matter keys (the same keys and a few values repeated across the
// vault), a heading, task lines and prose.
inline QByteArray noteText(int number, int bytes, Prose prose)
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

// The bytes a vault takes on disk, the bytes its index holds in memory once
// built, and whether every note was written and indexed (else the figures
// mean nothing).
struct Weight {
    qint64 onDisk = 0;
    qint64 held = 0;
    bool complete = false;
};

// A vault of `notes` notes of the shape, in folders of its own, and its index.
inline Weight weigh(int notes, Shape shape)
{
    DocumentRegistry documents;
    QTemporaryDir vault;
    Weight weight;
    for (int number = 0; number < notes; ++number) {
        const QString path = vault.filePath(QStringLiteral("area%1/note%2.md").arg(number % 20).arg(number));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return weight;
        weight.onDisk += file.write(noteText(number, shape.noteBytes, shape.prose));
    }
    const qint64 before = heapInUse();
    const MarkdownDB db({QUrl::fromLocalFile(vault.path())}, documents);
    weight.held = heapInUse() - before;
    weight.complete = db.documents().size() == notes;
    return weight;
}

// What a thousand more notes add, so that what the index holds whatever the
// vault (its idle worker threads, one per core, its watcher) does not count.
inline constexpr int fewerNotes = 200;
inline constexpr int addedNotes = 1000;

inline Weight addedByAThousandNotes(Shape shape)
{
    const Weight few = weigh(fewerNotes, shape);
    const Weight many = weigh(fewerNotes + addedNotes, shape);
    return {many.onDisk - few.onDisk, many.held - few.held, few.complete && many.complete};
}

} // namespace VaultIndexWeight
