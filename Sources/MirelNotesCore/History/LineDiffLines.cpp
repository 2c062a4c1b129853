#include "LineDiffLines.h"

#include <QHash>

QList<QStringView> LineDiffLines::splitAtLineFeeds(QStringView text)
{
    QList<QStringView> lines;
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
    QHash<QStringView, int> classOf;
    classOf.reserve(lines.a.size() + lines.b.size());
    const auto number = [&classOf](const QList<QStringView>& text, std::vector<int>& ids) {
        ids.reserve(std::size_t(text.size()));
        for (QStringView line : text) {
            auto found = classOf.find(line);
            if (found == classOf.end())
                found = classOf.insert(line, int(classOf.size()));
            ids.push_back(*found);
        }
    };
    number(lines.a, lines.idsA);
    number(lines.b, lines.idsB);
    lines.classes = int(classOf.size());
    return lines;
}
