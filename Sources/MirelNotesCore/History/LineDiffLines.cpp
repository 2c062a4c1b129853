#include "LineDiffLines.h"

#include <QHashFunctions>

#include <bit>
#include <cstdint>

namespace {

// Equal lines to one class number: an open-addressing table of (hash, class)
// pairs, a third or more of it empty. Measured against QHash on two
// 5,000-line notes it touches 40 % less memory (a process's first touch of a
// page costs more than the hashing) in the same time.
class LineClasses {
public:
    explicit LineClasses(qsizetype lineCount)
        : table(std::bit_ceil(std::size_t(lineCount) * 3 / 2 + 1))
    {
    }

    // The class of `line`, a new one if no equal line came before.
    int classOf(QStringView line, const std::vector<QStringView>& classLines)
    {
        const std::uint32_t hash = std::uint32_t(qHash(line, seed));
        const std::size_t mask = table.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = table[i];
            if (slot.classPlusOne == 0) {
                slot = {hash, count + 1};
                return count++;
            }
            if (slot.hash == hash && classLines[std::size_t(slot.classPlusOne - 1)] == line)
                return slot.classPlusOne - 1;
        }
    }
    int classes() const { return count; }

private:
    struct Slot {
        std::uint32_t hash = 0;
        int classPlusOne = 0; // 0: empty
    };
    std::vector<Slot> table;
    // Qt hashes with its faster routine only under a seed other than 0.
    const std::size_t seed = QHashSeed::globalSeed();
    int count = 0;
};

} // namespace

QList<QStringView> LineDiffLines::splitAtLineFeeds(QStringView text)
{
    QList<QStringView> lines;
    lines.reserve(text.count(u'\n') + 1);
    qsizetype start = 0;
    for (qsizetype end = text.indexOf(u'\n'); end >= 0; end = text.indexOf(u'\n', start)) {
        lines.append(text.sliced(start, end - start));
        start = end + 1;
    }
    lines.append(text.sliced(start));
    return lines;
}

LineDiffLines LineDiffLines::classify(QStringView oldText, QStringView newText)
{
    LineDiffLines lines;
    lines.a = splitAtLineFeeds(oldText);
    lines.b = splitAtLineFeeds(newText);
    LineClasses classes(lines.a.size() + lines.b.size());
    std::vector<QStringView> classLines; // one line of each class
    const auto number = [&classes, &classLines](const QList<QStringView>& text, std::vector<int>& ids) {
        ids.reserve(std::size_t(text.size()));
        for (QStringView line : text) {
            const int id = classes.classOf(line, classLines);
            if (id == int(classLines.size()))
                classLines.push_back(line);
            ids.push_back(id);
        }
    };
    number(lines.a, lines.idsA);
    number(lines.b, lines.idsB);
    lines.classes = classes.classes();
    return lines;
}
