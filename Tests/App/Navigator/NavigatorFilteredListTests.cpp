#include "MirelNotes/Navigator/NavigatorFilteredList.h"

#include "Support/App/VaultListItems.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Special = NavigatorListFilter::SpecialFilter;

constexpr auto* keptItem = &VaultListItems::item;
constexpr auto* keptNames = &VaultListItems::names;

QUrl keptURL(const QString& file)
{
    return keptItem(file, 0).url;
}

// The whole list, the filters and the starred set, as the view state hands
// them over; `isStarred` reads `starred`.
struct KeptWorld {
    QList<RecentItem> all{keptItem(QStringLiteral("Alpha.md"), 0), keptItem(QStringLiteral("Beta.md"), 1),
                          keptItem(QStringLiteral("Gamma.md"), 0), keptItem(QStringLiteral("Delta.md"), 2)};
    NavigatorListFilter::Inputs inputs;
    QSet<QUrl> starred{keptURL(QStringLiteral("Gamma.md"))};

    KeptWorld()
    {
        for (int index = 0; index < 3; ++index)
            inputs.workspaces.append(WorkspaceConfig::makeDefault(index));
        inputs.isStarred = [this](const QUrl& url) { return starred.contains(url); };
        inputs.changedURLs = {keptURL(QStringLiteral("Alpha.md"))};
        inputs.previewedURLs = {keptURL(QStringLiteral("Beta.md"))};
    }
    KeptWorld(const KeptWorld&) = delete;
    KeptWorld& operator=(const KeptWorld&) = delete;
};

struct KeptCase {
    const char* what;
    std::function<void(KeptWorld&)> change;
    QStringList expected;
    bool filtersAgain;
    // What the filters read before the first reading, where a row needs more
    // than the world's own.
    std::function<void(KeptWorld&)> before = {};
};

// A query that matches no note's name and one note's content.
void searchGammasContent(KeptWorld& world)
{
    world.inputs.query = QStringLiteral("zebra");
    world.inputs.contentMatches = {keptURL(QStringLiteral("Gamma.md"))};
}

// A second reading with nothing changed hands out the list the first one
// filtered; any change of the list or of what the filters read filters again,
// and the list is what filtering afresh gives.
TEST(NavigatorFilteredList, FiltersAgainOnlyWhenTheListOrAFilterInputChanged)
{
    const QStringList everyNote{"Alpha.md", "Beta.md", "Gamma.md", "Delta.md"};
    const QList<KeptCase> cases = {
        {"nothing changed", [](KeptWorld&) {}, everyNote, false},
        {"equal filters read afresh",
         [](KeptWorld& world) {
             world.inputs.workspaces = QList<WorkspaceConfig>(world.inputs.workspaces.cbegin(),
                                                              world.inputs.workspaces.cend());
             world.inputs.changedURLs = QSet<QUrl>{keptURL(QStringLiteral("Alpha.md"))};
         },
         everyNote, false},
        {"a note added to the list", [](KeptWorld& world) { world.all.append(keptItem(QStringLiteral("Eps.md"), 0)); },
         {"Alpha.md", "Beta.md", "Gamma.md", "Delta.md", "Eps.md"}, true},
        {"the list replaced by an equal one",
         [](KeptWorld& world) {
             QList<RecentItem> copy(world.all.cbegin(), world.all.cend());
             world.all = copy;
         },
         everyNote, true},
        {"a query", [](KeptWorld& world) { world.inputs.query = QStringLiteral("ta"); }, {"Beta.md", "Delta.md"},
         true},
        {"content matches for the query",
         [](KeptWorld& world) {
             world.inputs.query = QStringLiteral("zebra");
             world.inputs.contentMatches = {keptURL(QStringLiteral("Gamma.md"))};
         },
         {"Gamma.md"}, true},
        {"the content search switched off", [](KeptWorld& world) { world.inputs.searchInContent = false; }, {},
         true, searchGammasContent},
        {"the content search switched on",
         [](KeptWorld& world) { world.inputs.searchInContent = true; },
         {"Gamma.md"},
         true,
         [](KeptWorld& world) {
             searchGammasContent(world);
             world.inputs.searchInContent = false;
         }},
        {"a workspace filter", [](KeptWorld& world) { world.inputs.groupFilter = 1; }, {"Beta.md"}, true},
        {"a workspace made inactive", [](KeptWorld& world) { world.inputs.workspaces[0].isActive = false; },
         {"Beta.md", "Delta.md"}, true},
        {"the changed filter", [](KeptWorld& world) { world.inputs.specialFilter = Special::changed; }, {"Alpha.md"},
         true},
    };
    for (const KeptCase& keptCase : cases) {
        KeptWorld world;
        if (keptCase.before)
            keptCase.before(world);
        NavigatorFilteredList list;
        const QList<RecentItem> first = list.items(world.all, world.inputs, world.starred);
        keptCase.change(world);
        const QList<RecentItem> second = list.items(world.all, world.inputs, world.starred);
        EXPECT_EQ(keptNames(second), keptCase.expected) << keptCase.what;
        EXPECT_EQ(keptNames(second), keptNames(NavigatorListFilter::filterItems(world.all, world.inputs)))
            << keptCase.what;
        EXPECT_EQ(second.constData() != first.constData(), keptCase.filtersAgain) << keptCase.what;
    }
}

// Under a special filter the store's sets decide the list: a change of one
// (a note starred, tracked or changed on disk) lists it at the next reading.
TEST(NavigatorFilteredList, FollowsTheStoresSetsUnderTheSpecialFilters)
{
    const QList<KeptCase> cases = {
        {"starred", [](KeptWorld& world) { world.starred.insert(keptURL(QStringLiteral("Alpha.md"))); },
         {"Alpha.md", "Gamma.md"}, true},
        {"tracked", [](KeptWorld& world) { world.inputs.previewedURLs.insert(keptURL(QStringLiteral("Delta.md"))); },
         {"Beta.md", "Delta.md"}, true},
        {"changed", [](KeptWorld& world) { world.inputs.changedURLs.insert(keptURL(QStringLiteral("Gamma.md"))); },
         {"Alpha.md", "Gamma.md"}, true},
    };
    const QList<Special> filters{Special::starred, Special::tracked, Special::changed};
    for (qsizetype at = 0; at < cases.size(); ++at) {
        KeptWorld world;
        world.inputs.specialFilter = filters.at(at);
        NavigatorFilteredList list;
        list.items(world.all, world.inputs, world.starred);
        cases.at(at).change(world);
        EXPECT_EQ(keptNames(list.items(world.all, world.inputs, world.starred)), cases.at(at).expected)
            << cases.at(at).what;
    }
}

} // namespace
