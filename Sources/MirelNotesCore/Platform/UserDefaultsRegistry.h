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

// The process-wide table of settings domains (each loaded once, on first use)
// and the writer thread that saves a changed domain shortly after its first
// unsaved change. A thread of its own rather than a timer, so that changes
// reach the disk from any thread and without a running event loop. At process
// exit the writer stops and every domain writes what is still pending.
class UserDefaultsRegistry {
public:
    // Changes made within this time after a domain's first unsaved one share a write.
    static constexpr std::chrono::milliseconds writeDelay{100};

    static UserDefaultsRegistry& shared();

    // The folder that holds one "<domain>.json" per domain; empty when the
    // system names no configuration folder.
    static QString folderPath();

    std::shared_ptr<UserDefaultsDomain> domain(const QString& name);
    void scheduleWrite(std::shared_ptr<UserDefaultsDomain> domain);

    // Drops every loaded domain without writing, so the next use reads the
    // files again; waits for a save the writer has already begun.
    void forgetAllDomains();

    // True once the process has begun to exit (logging facilities may be gone).
    static bool isExiting();

private:
    using Clock = std::chrono::steady_clock;
    struct PendingWrite {
        Clock::time_point due;
        std::shared_ptr<UserDefaultsDomain> domain;
    };

    UserDefaultsRegistry();
    void runWriter();
    void shutDown();

    std::mutex mutex; // guards everything below
    std::condition_variable wake;
    std::condition_variable writeDone;
    std::map<QString, std::shared_ptr<UserDefaultsDomain>> domains;
    std::deque<PendingWrite> pending;
    bool stopping = false;
    bool writing = false; // the writer is saving a domain outside the lock
    std::thread writer;
};
