#include "SeedLookup.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace {

QStringList graphemeClusters(const QString& text)
{
    QStringList clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        clusters.append(text.mid(start, end - start));
        start = end;
    }
    return clusters;
}

} // namespace

namespace SeedLookup {

bool slugMatches(const QString& slug, const PathHashFingerprints& fingerprints)
{
    const QStringList clusters = graphemeClusters(slug);
    if (clusters.size() >= 10 && clusters.mid(6, 4).join(QString()) == fingerprints.slug4)
        return true;
    return clusters.mid(0, 7).join(QString()) == fingerprints.stable7;
}

std::optional<QString> newestReadableText(const QList<Candidate>& candidates,
                                          const std::function<std::optional<QString>(const Candidate&)>& read)
{
    std::optional<QString> bestText;
    std::optional<double> bestDate;
    for (const Candidate& candidate : candidates) {
        if (bestDate && candidate.newest.date <= *bestDate)
            continue;
        if (std::optional<QString> text = read(candidate)) {
            bestText = std::move(text);
            bestDate = candidate.newest.date;
        }
    }
    return bestText;
}

} // namespace SeedLookup
