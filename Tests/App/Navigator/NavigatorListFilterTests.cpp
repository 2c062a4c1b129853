/*
 * Checks which items the navigator's list shows for a given set of filters, and in which order.
 * One table drives it: each row changes a fresh copy of the same inputs, runs filterItems() over
 * the same six items and compares the resulting names as an ordered list. The fixture's items,
 * stars, changes and previews overlap only in part, so a row that applied the wrong filter would
 * give a different list.
 */
#include "MirelNotes/Navigator/NavigatorListFilter.h"

#include "Support/App/VaultListItems.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Special = NavigatorListFilter::SpecialFilter;

// Default arguments do not carry over to a function pointer, so calls through these names pass
// every argument.
constexpr auto* listItem = &VaultListItems::item;
constexpr auto* namesOf = &VaultListItems::names;

// Builds one workspace per flag, numbered by position: {true, false, true} gives 0, 1 and 2 with 1
// inactive.
QList<WorkspaceConfig> listWorkspaces(std::initializer_list<bool> active)
{
    QList<WorkspaceConfig> workspaces;
    for (bool isActive : active) {
        WorkspaceConfig workspace = WorkspaceConfig::makeDefault(workspaces.size());
        workspace.isActive = isActive;
        workspaces.append(workspace);
    }
    return workspaces;
}

// An empty set leaves the fixture's inputs as they are; expected is compared in order.
struct FilterCase {
    const char* what;
    std::function<void(NavigatorListFilter::Inputs&)> set;
    QStringList expected;
};

// Workspace 1 is inactive; "missing.md" is starred but not among the files.
QList<RecentItem> filterFixtureItems()
{
    // Group 7 has no workspace among the fixture's three, and "notes.md.png" holds ".md" without
    // ending in it. The mixed case of "beta.MD" checks that the extension test ignores case.
    return {listItem(QStringLiteral("Alpha.md"), 0), listItem(QStringLiteral("beta.MD"), 1),
            listItem(QStringLiteral("gamma.markdown"), 0), listItem(QStringLiteral("Delta.md"), 2),
            listItem(QStringLiteral("notes.md.png"), 0), listItem(QStringLiteral("a.b.md"), 7)};
}

NavigatorListFilter::Inputs filterFixtureInputs()
{
    NavigatorListFilter::Inputs inputs;
    inputs.workspaces = listWorkspaces({true, false, true});
    // Stars Delta.md and beta.MD. The result lists beta.MD first, as the items do, and keeps it
    // although its workspace is inactive.
    inputs.isStarred = [](const QUrl& url) {
        return url.fileName() == QLatin1String("Delta.md") || url.fileName() == QLatin1String("beta.MD");
    };
    inputs.missingStarredItems = [] { return QList<RecentItem>{listItem(QStringLiteral("missing.md"), 0)}; };
    inputs.changedURLs = {listItem(QStringLiteral("Alpha.md"), 0).url};
    inputs.previewedURLs = {listItem(QStringLiteral("Alpha.md"), 0).url, listItem(QStringLiteral("beta.MD"), 1).url};
    return inputs;
}

TEST(NavigatorListFilter, KeepsTheStoreOrderThroughEachFilter)
{
    const QUrl deltaURL = listItem(QStringLiteral("Delta.md"), 2).url;
    const QList<FilterCase> cases = {
        {"no filter: inactive workspace dropped, unknown group kept, other extensions dropped", {},
         {"Alpha.md", "Delta.md", "a.b.md"}},
        {"a workspace filter lists an inactive workspace", [](auto& in) { in.groupFilter = 1; }, {"beta.MD"}},
        {"a workspace filter keeps only its group", [](auto& in) { in.groupFilter = 0; }, {"Alpha.md"}},
        {"starred, then the missing starred notes", [](auto& in) { in.specialFilter = Special::starred; },
         {"beta.MD", "Delta.md", "missing.md"}},
        {"a special filter ignores the workspace filter",
         [](auto& in) {
             in.specialFilter = Special::tracked;
             // Alpha.md is in group 0 and beta.MD in group 1, so applying this filter too would
             // leave an empty list.
             in.groupFilter = 2;
         },
         {"Alpha.md", "beta.MD"}},
        {"changed", [](auto& in) { in.specialFilter = Special::changed; }, {"Alpha.md"}},
        {"a capital query matches a small name", [](auto& in) { in.query = QStringLiteral("ALP"); }, {"Alpha.md"}},
        {"the query is not trimmed", [](auto& in) { in.query = QStringLiteral(" alp"); }, {}},
        {"content matches count while content search is on",
         [deltaURL](auto& in) {
             // No fixture name contains "zzz", so Delta.md can come only from the content matches.
             in.query = QStringLiteral("zzz");
             in.contentMatches = {deltaURL};
         },
         {"Delta.md"}},
        {"content matches are ignored while content search is off",
         [deltaURL](auto& in) {
             in.query = QStringLiteral("zzz");
             in.contentMatches = {deltaURL};
             in.searchInContent = false;
         },
         {}},
        {"the missing starred notes pass the query too",
         [](auto& in) {
             in.specialFilter = Special::starred;
             // The starred beta.MD and Delta.md do not match "miss" and drop out.
             in.query = QStringLiteral("miss");
         },
         {"missing.md"}},
    };
    for (const FilterCase& filterCase : cases) {
        // Fresh inputs for each row keep one row's changes out of the next.
        NavigatorListFilter::Inputs inputs = filterFixtureInputs();
        // Calling an empty std::function would throw, and the first row has none.
        if (filterCase.set)
            filterCase.set(inputs);
        EXPECT_EQ(namesOf(NavigatorListFilter::filterItems(filterFixtureItems(), inputs)), filterCase.expected)
            << filterCase.what;
    }
}

} // namespace
