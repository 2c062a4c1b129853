#pragma once

#include "FileNode.h"
#include "RecentNotes.h"
#include "TreeSections.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

// Builds the recent-notes list on the thread pool: over tens of thousands of
// notes the walk and sort of RecentNotes::build take the better part of a
// second, which the window's thread must not wait for. A build reads shared
// copies of the trees, so the store may publish new ones meanwhile; its list
// is handed back on the GUI thread with the version of the trees it was built
// over. Once the builder is gone, nothing is handed back.
class RecentListBuilder : public QObject {
    Q_OBJECT

public:
    // What one build reads; copied by value (the lists are shared, not copied).
    struct Inputs {
        QList<FileNode> vaultTree;
        QList<TreeSection> sections;
        std::optional<QList<GroupPrefix>> groupPrefixes;
        std::optional<int> scope;
        qint64 cap = 0;
        qint64 version = 0;
    };
    using Built = std::function<void(const Inputs& inputs, const QList<RecentItem>& items)>;

    explicit RecentListBuilder(Built built, QObject* parent = nullptr);
    ~RecentListBuilder() override;
    RecentListBuilder(const RecentListBuilder&) = delete;
    RecentListBuilder& operator=(const RecentListBuilder&) = delete;

    // Returns at once.
    void build(Inputs inputs);

private:
    struct Lifetime;

    Built m_built;
    std::shared_ptr<Lifetime> m_lifetime;
};
