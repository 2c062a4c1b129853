#pragma once

#include "MirelNotesCore/History/NoteRevision.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// The one or two versions picked in a note's history panel, and everything
// derived from them: what to compare, the titles and the texts shown. The
// first pick is always the old side of the comparison, the second (or the
// note's current text) the new side, in the order of the taps. Pure.
class HistoryPicks {
public:
    // The pseudo version that stands for the note's current text.
    static inline const QString currentID = QStringLiteral("__current__");

    // One side of a comparison: a version whose text is still to be read, or
    // a text known at once (the current text, or empty for a pick that left
    // the list).
    struct Side {
        std::optional<NoteRevision> revision;
        QString text;
        QString label;
        // Versions are told apart by their identifiers.
        friend bool operator==(const Side& a, const Side& b);
    };
    struct Comparison {
        Side oldSide;
        Side newSide;
        friend bool operator==(const Comparison&, const Comparison&) = default;
    };

    enum class TapResult { recompute, cleared };

    const std::optional<QString>& selectedID() const { return m_selected; }
    const std::optional<QString>& secondID() const { return m_second; }
    bool isPicked(const QString& id) const { return m_selected == id || m_second == id; }

    // Picks the newest version when there is one; the second pick stays.
    void selectLatest(const QList<NoteRevision>& revisions);
    // A tap on a row: a first pick, a second pick, clearing by tapping the
    // first again, or a new first pick when two exist.
    TapResult tap(const QString& id);
    void clear();

    // What to compare; none without a first pick.
    std::optional<Comparison> comparison(const QList<NoteRevision>& revisions, const QString& currentContent,
                                         const QLocale& locale = QLocale()) const;

    // "current" for the pseudo version, a listed version's date, else the
    // first 7 characters of the identifier.
    static QString labelFor(const QString& id, const QList<NoteRevision>& revisions,
                            const QLocale& locale = QLocale());
    static QString dateText(const NoteRevision& revision, const QLocale& locale = QLocale());
    // "<old> → <new>".
    static QString title(const QString& oldLabel, const QString& newLabel);
    // "1 revision", "N revisions".
    static QString countText(qsizetype count);
    static QString emptyMessage(bool hasRevisions);
    // Restoring is offered for a version picked alone whose text was read:
    // with two picks the panel could not tell which of them the user means.
    static bool canRestore(const std::optional<QString>& selectedID, const std::optional<QString>& secondID,
                           bool textKnown);

private:
    static Side sideFor(const QString& id, const QList<NoteRevision>& revisions, const QString& currentContent,
                        const QLocale& locale);

    std::optional<QString> m_selected;
    std::optional<QString> m_second;
};
