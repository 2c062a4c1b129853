#include "RecentListBuilder.h"

#include <QThreadPool>

#include <mutex>

// Shared with the builds in flight: a build hands its list back only while
// the builder lives; the lock keeps it from posting while the builder goes.
struct RecentListBuilder::Lifetime {
    std::mutex mutex;
    RecentListBuilder* owner = nullptr;
};

RecentListBuilder::RecentListBuilder(Built built, QObject* parent)
    : QObject(parent)
    , m_built(std::move(built))
    , m_lifetime(std::make_shared<Lifetime>())
{
    m_lifetime->owner = this;
}

RecentListBuilder::~RecentListBuilder()
{
    std::lock_guard lock(m_lifetime->mutex);
    m_lifetime->owner = nullptr;
}

void RecentListBuilder::build(Inputs inputs)
{
    QThreadPool::globalInstance()->start([inputs = std::move(inputs), lifetime = m_lifetime] {
        QList<RecentItem> items =
            RecentNotes::build({inputs.vaultTree, inputs.sections, inputs.groupPrefixes}, inputs.scope, inputs.cap);
        std::lock_guard lock(lifetime->mutex);
        if (RecentListBuilder* owner = lifetime->owner) {
            QMetaObject::invokeMethod(
                owner, [owner, inputs, items = std::move(items)] { owner->m_built(inputs, items); },
                Qt::QueuedConnection);
        }
    });
}
