/*
 * Drives a SharedDocument through saves, merges, conflicts and read failures and checks which kind
 * and text a SharedDocumentNotice that follows it shows. The notice gets no events from the test
 * directly: the document is changed, then the notice is asked. The second test adds dismissal,
 * which takes away some kinds and leaves others standing.
 */
#include "MirelNotesCore/Notes/SharedDocumentNotice.h"

#include "MirelNotesCore/Notes/ExternalChangeCheck.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QUrl noticedUrl = QUrl::fromLocalFile(QStringLiteral("/vault/Plan.md"));

// What the holder that saves the file tells through the document, and the
// line a view that only shows the note makes of it; the failures win over
// the conflicts and merges while they last.
TEST(SharedDocumentNotice, TellsTheLatestOfWhatTheDocumentCarries)
{
    struct Case {
        const char* label;
        std::function<void(SharedDocument&)> happen;
        SharedDocumentNotice::Kind kind;
        QString text;
    };
    // The notice shows only the file name of the kept copy: "/vault/Plan (c).md" ends the line as
    // "Plan (c).md".
    const QString kept = ExternalChangeCheck::conflictKeptNotice + QStringLiteral("\nYour text is kept in ");
    // Several cases make two calls in a row, so they check precedence or withdrawal: a kept
    // conflict replaces an earlier merge, a save failure covers a kept conflict, and clearing a
    // failure or a pending conflict leaves nothing to tell.
    const QList<Case> cases{
        {"nothing", [](SharedDocument&) {}, SharedDocumentNotice::Kind::none, QString()},
        {"merge", [](SharedDocument& d) { d.announceMerge(); }, SharedDocumentNotice::Kind::merged,
         ExternalChangeCheck::mergedNotice},
        {"conflict waiting", [](SharedDocument& d) { d.setConflictPending(true); },
         SharedDocumentNotice::Kind::conflictPending, ExternalChangeCheck::conflictPendingNotice},
        {"conflict answered", [](SharedDocument& d) { d.setConflictPending(true); d.setConflictPending(false); },
         SharedDocumentNotice::Kind::none, QString()},
        {"conflict kept",
         [](SharedDocument& d) { d.announceMerge(); d.announceConflictKept(QStringLiteral("/vault/Plan (c).md"), {}); },
         SharedDocumentNotice::Kind::conflictKept, kept + QStringLiteral("Plan (c).md")},
        {"save failed over a conflict",
         [](SharedDocument& d) { d.announceConflictKept({}, {}); d.setSaveFailure(QStringLiteral("disk full")); },
         SharedDocumentNotice::Kind::saveFailure, QStringLiteral("Could not save Plan.md — disk full")},
        {"save went through",
         [](SharedDocument& d) { d.setSaveFailure(QStringLiteral("disk full")); d.setSaveFailure(std::nullopt); },
         SharedDocumentNotice::Kind::none, QString()},
        {"unreadable", [](SharedDocument& d) { d.setReadFailure(QStringLiteral("not UTF-8")); },
         SharedDocumentNotice::Kind::readFailure, QStringLiteral("Cannot open Plan.md — not UTF-8")},
    };
    for (const Case& test : cases) {
        auto document = std::make_shared<SharedDocument>(noticedUrl, QString());
        SharedDocumentNotice notice;
        // Following starts before the change, so the notice has to pick up what happens to the
        // document afterwards. A new pair for each case keeps earlier states out.
        notice.follow(document);
        test.happen(*document);
        EXPECT_EQ(notice.kind(), test.kind) << test.label;
        EXPECT_EQ(notice.text(), test.text) << test.label;
    }
}

TEST(SharedDocumentNotice, ADismissedConflictGoesAndAFailureStays)
{
    auto document = std::make_shared<SharedDocument>(noticedUrl, QString());
    SharedDocumentNotice notice;
    notice.follow(document);
    document->announceConflictKept({}, {});
    notice.dismiss();
    EXPECT_EQ(notice.kind(), SharedDocumentNotice::Kind::none);
    document->setSaveFailure(QStringLiteral("disk full"));
    notice.dismiss();
    EXPECT_EQ(notice.kind(), SharedDocumentNotice::Kind::saveFailure);
    document->setConflictPending(true);
    // The conflict became pending while the failure still covered it. Clearing the failure
    // uncovers it, and the dismissal that follows must leave it in place; the kept conflict
    // dismissed earlier does not come back.
    document->setSaveFailure(std::nullopt);
    notice.dismiss();
    EXPECT_EQ(notice.kind(), SharedDocumentNotice::Kind::conflictPending) << "a waiting conflict is answered in the shade";
}

} // namespace
