#pragma once

// The vault the benchmarks that race a program share: 10,000 notes of 0.8 to
// 6 KB of real Markdown with YAML front matter in 250 folders (ten areas of
// topics), one note in a thousand holding a rare word. Larger vaults of the
// same notes (same folders, more notes in each) are made on request.
#include "BenchCorpus.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <random>

namespace BenchNoteVault {

inline constexpr int noteCount = 10'000;
inline constexpr int folderCount = 250;
inline const QString rareWord = QStringLiteral("quokkaphile");

// Writes `notes` notes into `root` (their folders made on the way); the bytes written.
inline qint64 writeNotes(const QString& root, int notes)
{
    const QStringList corpus = BenchCorpus::lines();
    std::mt19937 random(3);
    qsizetype line = 0;
    qint64 bytes = 0;
    for (int i = 0; i < notes; ++i) {
        const QString dir = root + QStringLiteral("/area%1/topic%2").arg(i % 10).arg(i % folderCount);
        QDir().mkpath(dir);
        QByteArray text = "---\ntitle: note " + QByteArray::number(i) + "\ntags: [docs]\n---\n";
        const qsizetype target = 800 + qsizetype(random() % 5200);
        while (text.size() < target) {
            text += corpus.at(line).toUtf8() + '\n';
            line = (line + 1) % corpus.size();
        }
        if (i % 1000 == 500)
            text += rareWord.toUtf8() + '\n';
        QFile file(dir + QStringLiteral("/note%1.md").arg(i));
        if (file.open(QIODevice::WriteOnly))
            bytes += file.write(text);
    }
    return bytes;
}

struct Vault {
    QTemporaryDir folder;
    qint64 bytes = 0;

    explicit Vault(int notes = noteCount) : bytes(writeNotes(folder.path(), notes)) {}
};

// Made once per program, on first use.
inline Vault& shared()
{
    static Vault vault;
    return vault;
}

// A vault of `notes` notes, made once per program and size.
inline Vault& ofSize(int notes)
{
    if (notes == noteCount)
        return shared();
    static std::map<int, std::unique_ptr<Vault>> vaults;
    std::unique_ptr<Vault>& made = vaults[notes];
    if (!made)
        made = std::make_unique<Vault>(notes);
    return *made;
}

} // namespace BenchNoteVault
