#pragma once

// Runs a program as the benchmarks' peers run: output to a file or thrown
// away, waited for, with its wall time and peak resident memory.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace PeerProcess {

struct Run {
    double seconds = 0;
    double cpuSeconds = 0; // user and system time, which waiting for a processor does not add to
    long peakKb = 0; // the program's maximum resident set
    bool exitedCleanly = false;
};

// The peak is taken by GNU time around the program: a child spawned straight
// from the benchmark starts its ru_maxrss at the benchmark's own size.
inline Run run(const std::vector<std::string>& command, const std::string& outputPath = "/dev/null")
{
    const std::string peakPath = outputPath == "/dev/null" ? std::string("/tmp/peer-peak-") + std::to_string(getpid())
                                                           : outputPath + ".peak";
    std::vector<std::string> arguments{"/usr/bin/time", "-q", "-f", "%M", "-o", peakPath};
    arguments.insert(arguments.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Run result;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        std::ifstream peak(peakPath);
        peak >> result.peakKb;
        std::remove(peakPath.c_str());
        // diff exits 1 when the files differ: only a signal or 2+ is a failure.
        result.exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) < 2;
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

} // namespace PeerProcess
