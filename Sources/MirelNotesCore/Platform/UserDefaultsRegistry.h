#pragma once

#include "UserDefaultsDomain.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

// The settings domains of one folder (each loaded once, on first use) and the
// writer thread that saves a changed domain shortly after its first unsaved
// change. A thread of its own rather than a timer, so that changes reach the
// disk from any thread and without a running event loop.
//
// The application makes exactly one, for the whole run, and hands it down:
// two registries over one folder would each keep their own copy of a domain
// and overwrite each other's writes. Tests make their own over their private
// folder. When the registry ends the writer stops and every domain writes
// what is still pending; a handle used after that writes each change at once.
class UserDefaultsRegistry {
public:
    // Changes made within this time after a domain's first unsaved one share a write.
    static constexpr std::chrono::milliseconds writeDelay{100};

    // The folder that holds one "<domain>.json" per domain: "MirelNotes" in the
    // configuration location; empty when the system names none.
    static QString standardFolder();

    // An empty folder means there is nowhere to write: every write fails.
    explicit UserDefaultsRegistry(QString folder = standardFolder());
    ~UserDefaultsRegistry();
    UserDefaultsRegistry(const UserDefaultsRegistry&) = delete;
    UserDefaultsRegistry& operator=(const UserDefaultsRegistry&) = delete;

    std::shared_ptr<UserDefaultsDomain> domain(const QString& name);
    // False once the registry is ending: the caller writes the domain itself.
    bool scheduleWrite(std::shared_ptr<UserDefaultsDomain> domain);

private:
    using Clock = std::chrono::steady_clock;
    struct PendingWrite {
        Clock::time_point due;
        std::shared_ptr<UserDefaultsDomain> domain;
    };

    void runWriter();

    const QString folder;
    std::mutex mutex; // guards everything below
    std::condition_variable wake;
    std::map<QString, std::shared_ptr<UserDefaultsDomain>> domains;
    std::deque<PendingWrite> pending;
    bool stopping = false;
    std::thread writer;
};
