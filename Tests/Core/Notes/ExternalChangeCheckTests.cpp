#include "MirelNotesCore/Notes/ExternalChangeCheck.h"

#include <gtest/gtest.h>

namespace {

using Action = ExternalChangeCheck::Decision::Action;

TEST(ExternalChangeCheck, DecidesByWhatTheDiskTextIs)
{
    struct Case {
        const char* label;
        ExternalChangeCheck::Input input;
        Action action;
        QString merged;
    };
    const QString base = QStringLiteral("one\ntwo\nthree\n");
    const QString oursFirst = QStringLiteral("ONE\ntwo\nthree\n");
    const QString theirsLast = QStringLiteral("one\ntwo\nTHREE\n");
    const QString theirsFirst = QStringLiteral("uno\ntwo\nthree\n");
    const QList<Case> cases{
        {"the editor's text", {oursFirst, oursFirst, base, {}, false}, Action::adopt, {}},
        {"the store's own save", {oursFirst, oursFirst + "four\n", base, {oursFirst}, false}, Action::adopt, {}},
        {"the base again, with local edits", {base, oursFirst, base, {}, false}, Action::adopt, {}},
        {"no local edits", {theirsLast, base, base, {}, false}, Action::reload, {}},
        {"other lines changed", {theirsLast, oursFirst, base, {}, false}, Action::merged,
         QStringLiteral("ONE\ntwo\nTHREE\n")},
        {"same line changed", {theirsFirst, oursFirst, base, {}, false}, Action::conflicted, {}},
        {"emptied, no local edits", {QString(), base, base, {}, false}, Action::conflicted, {}},
        {"emptied, lines added locally", {QString(), base + "four\n", base, {}, false}, Action::conflicted, {}},
        {"emptied, editor emptied too", {QString(), QString(), base, {}, false}, Action::adopt, {}},
        {"filled from empty", {base, QString(), QString(), {}, false}, Action::reload, {}},
        {"pending conflict", {theirsLast, oursFirst, theirsFirst, {}, true}, Action::refreshTheirs, {}},
        {"pending conflict, own text", {oursFirst, oursFirst, theirsFirst, {oursFirst}, true}, Action::refreshTheirs,
         {}},
    };
    for (const Case& test : cases) {
        const ExternalChangeCheck::Decision decision = ExternalChangeCheck::decide(test.input);
        EXPECT_EQ(decision.action, test.action) << test.label;
        EXPECT_EQ(decision.mergedText, test.merged) << test.label;
    }
}

} // namespace
