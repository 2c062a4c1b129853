#pragma once

// The vault of generated notes the benches of the pages and the navigator
// open over: notes of about 1 KB, each with front matter (a type, a status of
// four, three tags and a date), a heading, three task lines and some prose, in
// 40 folders.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace TaskNotesVault {

inline QByteArray noteText(int number)
{
    static const char* const statuses[] = {"todo", "doing", "review", "done"};
    QByteArray text = "---\ntype: task\nstatus: " + QByteArray(statuses[number % 4]) + "\ntags: [work, q"
                      + QByteArray::number(number % 4 + 1) + ", area" + QByteArray::number(number % 10)
                      + "]\ndate: 2026-0" + QByteArray::number(number % 9 + 1) + "-1" + QByteArray::number(number % 9)
                      + "\n---\n\n# Note " + QByteArray::number(number) + "\n\n";
    for (int task = 0; task < 3; ++task)
        text += "- [" + QByteArray(task == 0 && number % 3 == 0 ? "x" : " ") + "] task " + QByteArray::number(task)
                + " of note " + QByteArray::number(number) + "\n";
    text += "\n";
    while (text.size() < 1024)
        text += "Some *Markdown* prose about plans, meetings and [links](elsewhere.md).\n";
    return text;
}

// Writes the notes in 40 folders; returns the bytes written.
inline qint64 writeNotes(const QTemporaryDir& folder, int notes)
{
    qint64 bytes = 0;
    for (int number = 0; number < notes; ++number) {
        const QString dir = folder.filePath(QStringLiteral("area%1").arg(number % 40));
        QDir().mkpath(dir);
        QFile file(dir + QStringLiteral("/note%1.md").arg(number));
        if (file.open(QIODevice::WriteOnly))
            bytes += file.write(noteText(number));
    }
    return bytes;
}

inline double megabytes(qint64 bytes)
{
    return double(bytes) / (1024 * 1024);
}

} // namespace TaskNotesVault
