#include "MirelNotes/HistoryPanels/HistoryPicks.h"

#include "MirelNotes/Ui/DateStyles.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace {

const NoteRevision* historyPickRevision(const QString& id, const QList<NoteRevision>& revisions)
{
    for (const NoteRevision& revision : revisions)
        if (revision.id == id)
            return &revision;
    return nullptr;
}

} // namespace

bool operator==(const HistoryPicks::Side& a, const HistoryPicks::Side& b)
{
    const auto id = [](const HistoryPicks::Side& side) {
        return side.revision ? std::optional<QString>(side.revision->id) : std::nullopt;
    };
    return id(a) == id(b) && a.text == b.text && a.label == b.label;
}

void HistoryPicks::selectLatest(const QList<NoteRevision>& revisions)
{
    if (!revisions.isEmpty())
        m_selected = revisions.first().id;
}

HistoryPicks::TapResult HistoryPicks::tap(const QString& id)
{
    if (!m_selected) {
        m_selected = id;
        m_second.reset();
        return TapResult::recompute;
    }
    if (*m_selected == id) {
        clear();
        return TapResult::cleared;
    }
    if (!m_second) {
        m_second = id;
        return TapResult::recompute;
    }
    m_selected = id;
    m_second.reset();
    return TapResult::recompute;
}

void HistoryPicks::clear()
{
    m_selected.reset();
    m_second.reset();
}

std::optional<HistoryPicks::Comparison> HistoryPicks::comparison(const QList<NoteRevision>& revisions,
                                                                 const QString& currentContent,
                                                                 const QLocale& locale) const
{
    if (!m_selected)
        return std::nullopt;
    Comparison result;
    result.oldSide = sideFor(*m_selected, revisions, currentContent, locale);
    if (m_second)
        result.newSide = sideFor(*m_second, revisions, currentContent, locale);
    else
        result.newSide = Side{std::nullopt, currentContent, QStringLiteral("current")};
    return result;
}

HistoryPicks::Side HistoryPicks::sideFor(const QString& id, const QList<NoteRevision>& revisions,
                                         const QString& currentContent, const QLocale& locale)
{
    Side side;
    side.label = labelFor(id, revisions, locale);
    if (id == currentID)
        side.text = currentContent;
    else if (const NoteRevision* revision = historyPickRevision(id, revisions))
        side.revision = *revision;
    return side;
}

QString HistoryPicks::labelFor(const QString& id, const QList<NoteRevision>& revisions, const QLocale& locale)
{
    if (id == currentID)
        return QStringLiteral("current");
    if (const NoteRevision* revision = historyPickRevision(id, revisions))
        return dateText(*revision, locale);
    return id.left(7);
}

QString HistoryPicks::dateText(const NoteRevision& revision, const QLocale& locale)
{
    const double unixSeconds = revision.date + NoteRevision::referenceDateUnixTime;
    const QDateTime moment =
        QDateTime::fromMSecsSinceEpoch(qint64(std::llround(unixSeconds * 1000.0)), QTimeZone::utc());
    return DateStyles::historyDate(moment, locale);
}

QString HistoryPicks::title(const QString& oldLabel, const QString& newLabel)
{
    return oldLabel + QStringLiteral(" \u2192 ") + newLabel;
}

QString HistoryPicks::countText(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" revision") : QStringLiteral(" revisions"));
}

QString HistoryPicks::emptyMessage(bool hasRevisions)
{
    return hasRevisions ? QStringLiteral("No changes between selected revisions") : QStringLiteral("No history yet");
}

bool HistoryPicks::canRestore(const std::optional<QString>& selectedID, const std::optional<QString>& secondID,
                              bool textKnown)
{
    return selectedID && *selectedID != currentID && !secondID && textKnown;
}
