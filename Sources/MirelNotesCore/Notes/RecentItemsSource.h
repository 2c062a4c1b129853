#pragma once

#include "RecentListBuilder.h"
#include "RecentNotes.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class NoteStore;

// The note store's recent-notes list over its current trees: kept until the
// trees change, built in place for small trees and on the thread pool for
// large ones. Owned by the store, which tells it when the trees changed.
class RecentItemsSource {
public:
    explicit RecentItemsSource(NoteStore& store);

    // Newest first, capped per tab group (or, with a scope, as a whole) by
    // `navigatorFilesPerWorkspace`; the last result is kept until the trees change.
    QList<RecentItem> recentItems(std::optional<int> scope);
    // The same list handed to `ready` on the GUI thread: at once when the list
    // of the current trees is kept or the trees are small
    // (RecentNotes::builtInPlaceBelow), else once it is built on the thread
    // pool, where tens of thousands of notes take their time (a list built
    // over trees that changed meanwhile is built again). Requests for one
    // scope share one build. Nothing is handed once `context` is gone.
    void requestRecentItems(std::optional<int> scope, QObject* context,
                            std::function<void(const QList<RecentItem>&)> ready);
    // The trees changed: the kept list is no longer theirs.
    void forgetKeptList();

private:
    struct RecentItemsCache {
        qint64 version = 0;
        std::optional<int> group;
        QList<RecentItem> items;
    };
    struct RecentItemsRequest {
        std::optional<int> scope;
        QPointer<QObject> context;
        std::function<void(const QList<RecentItem>&)> ready;
    };

    RecentListBuilder::Inputs recentListInputs(std::optional<int> scope) const;
    // Starts a build of the scope's list over the current trees unless one runs.
    void buildRecentItems(std::optional<int> scope);
    void recentItemsBuilt(const RecentListBuilder::Inputs& inputs, const QList<RecentItem>& items);

    NoteStore& m_store;
    std::optional<RecentItemsCache> m_recentItemsCache;
    QList<RecentItemsRequest> m_recentItemsRequests;
    // By scope (-1: every group), the version of the trees a build under way reads.
    QHash<int, qint64> m_recentBuildsUnderWay;
    RecentListBuilder m_recentListBuilder{
        [this](const RecentListBuilder::Inputs& inputs, const QList<RecentItem>& items) {
            recentItemsBuilt(inputs, items);
        }};
};
