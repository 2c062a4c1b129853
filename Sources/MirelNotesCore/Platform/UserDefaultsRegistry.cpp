#include "UserDefaultsRegistry.h"

#include <QStandardPaths>

#include <atomic>
#include <cstdlib>
#include <utility>

namespace {

std::atomic<bool> processExiting{false};

} // namespace

UserDefaultsRegistry::UserDefaultsRegistry() = default;

UserDefaultsRegistry& UserDefaultsRegistry::shared()
{
    // Never destroyed: handles held by other statics may still use it while the
    // process exits. The exit handler stops the writer and writes what is pending.
    static UserDefaultsRegistry* const instance = [] {
        auto* registry = new UserDefaultsRegistry;
        std::atexit([] { UserDefaultsRegistry::shared().shutDown(); });
        return registry;
    }();
    return *instance;
}

QString UserDefaultsRegistry::folderPath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/MirelNotes");
}

bool UserDefaultsRegistry::isExiting()
{
    return processExiting.load();
}

std::shared_ptr<UserDefaultsDomain> UserDefaultsRegistry::domain(const QString& name)
{
    std::lock_guard guard(mutex);
    auto& slot = domains[name];
    if (!slot) {
        const QString folder = folderPath();
        const QString file = folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name + QStringLiteral(".json");
        slot = std::make_shared<UserDefaultsDomain>(name, file);
    }
    return slot;
}

void UserDefaultsRegistry::scheduleWrite(std::shared_ptr<UserDefaultsDomain> domain)
{
    {
        std::lock_guard guard(mutex);
        if (!stopping) {
            if (!writer.joinable())
                writer = std::thread([this] { runWriter(); });
            pending.push_back({Clock::now() + writeDelay, std::move(domain)});
            wake.notify_one();
            return;
        }
    }
    // The writer has stopped because the process is exiting: write at once.
    domain->writeScheduledChanges();
}

void UserDefaultsRegistry::forgetAllDomains()
{
    std::unique_lock guard(mutex);
    pending.clear();
    // A write already taken by the writer finishes first, so no file of a
    // forgotten domain appears (or fails) after this returns.
    writeDone.wait(guard, [this] { return !writing; });
    domains.clear();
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
        writing = true;
        guard.unlock();
        domain->writeScheduledChanges();
        guard.lock();
        writing = false;
        writeDone.notify_all();
    }
}

void UserDefaultsRegistry::shutDown()
{
    processExiting = true;
    {
        std::lock_guard guard(mutex);
        stopping = true;
        pending.clear();
    }
    wake.notify_all();
    if (writer.joinable())
        writer.join();
    std::map<QString, std::shared_ptr<UserDefaultsDomain>> remaining;
    {
        std::lock_guard guard(mutex);
        remaining = domains;
    }
    for (const auto& [name, domain] : remaining)
        domain->flush();
}
