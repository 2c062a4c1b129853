#include "UserDefaultsRegistry.h"

#include <QStandardPaths>

#include <utility>

QString UserDefaultsRegistry::standardFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/MirelNotes");
}

UserDefaultsRegistry::UserDefaultsRegistry(QString settingsFolder)
    : folder(std::move(settingsFolder))
{
}

// Handles may outlive the registry: their domains are let go first, so a later
// change writes at once instead of reaching for a writer that has gone.
UserDefaultsRegistry::~UserDefaultsRegistry()
{
    {
        std::lock_guard guard(mutex);
        stopping = true;
        pending.clear();
    }
    wake.notify_all();
    if (writer.joinable())
        writer.join();
    for (const auto& [name, domain] : domains) {
        domain->leaveRegistry();
        domain->flush();
    }
}

std::shared_ptr<UserDefaultsDomain> UserDefaultsRegistry::domain(const QString& name)
{
    std::lock_guard guard(mutex);
    auto& slot = domains[name];
    if (!slot) {
        const QString file = folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name + QStringLiteral(".json");
        slot = std::make_shared<UserDefaultsDomain>(name, file, this);
    }
    return slot;
}

bool UserDefaultsRegistry::scheduleWrite(std::shared_ptr<UserDefaultsDomain> domain)
{
    std::lock_guard guard(mutex);
    if (stopping)
        return false;
    if (!writer.joinable())
        writer = std::thread([this] { runWriter(); });
    pending.push_back({Clock::now() + writeDelay, std::move(domain)});
    wake.notify_one();
    return true;
}

void UserDefaultsRegistry::runWriter()
{
    std::unique_lock guard(mutex);
    while (!stopping) {
        if (pending.empty()) {
            wake.wait(guard);
            continue;
        }
        if (Clock::now() < pending.front().due) {
            wake.wait_until(guard, pending.front().due);
            continue;
        }
        const std::shared_ptr<UserDefaultsDomain> domain = std::move(pending.front().domain);
        pending.pop_front();
        guard.unlock();
        domain->writeScheduledChanges();
        guard.lock();
    }
}
