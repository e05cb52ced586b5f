// The built neld run as a process of its own, in a process group of its own,
// as an operator's shell or a service manager would start it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace test {

inline const std::string kNeld = NELD_PROGRAM;

// Orphaned workers come to this process, so none can slip away unseen.
inline const bool kSubreaper = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;

struct NeldSpawn {
    std::vector<std::string> environment;  // beside this process's own, less its NELD_*
    std::string stdoutFile;                // empty: a pipe NeldRun reads
    std::string stderrFile;                // empty: this process's
    rlim_t fileSizeLimit = RLIM_INFINITY;  // RLIMIT_FSIZE, in bytes
    rlim_t openFilesLimit = RLIM_INFINITY;  // RLIMIT_NOFILE; infinity: this process's own
};

// neld in a process group of its own, its stdout on a pipe of ours.
class NeldRun {
public:
    NeldRun(const std::vector<std::string>& arguments, unsigned simulatedDevices, const NeldSpawn& spawn = {})
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (spawn.stdoutFile.empty()) posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        else posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, spawn.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!spawn.stderrFile.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, spawn.stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);

        std::vector<std::string> words{kNeld};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables{"NELD_SIMULATE_DEVICES=" + std::to_string(simulatedDevices)};
        variables.insert(variables.end(), spawn.environment.begin(), spawn.environment.end());
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (std::strncmp(*variable, "NELD_", 5) != 0) variables.emplace_back(*variable);
        std::vector<char*> envp;
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);

        // The child inherits the limit; this process writes nothing meanwhile.
        struct rlimit before {};
        ::getrlimit(RLIMIT_FSIZE, &before);
        struct rlimit limited = before;
        limited.rlim_cur = spawn.fileSizeLimit;
        ::setrlimit(RLIMIT_FSIZE, &limited);
        struct rlimit filesBefore {};
        ::getrlimit(RLIMIT_NOFILE, &filesBefore);
        struct rlimit fewerFiles = filesBefore;
        if (spawn.openFilesLimit != RLIM_INFINITY) fewerFiles.rlim_cur = spawn.openFilesLimit;
        ::setrlimit(RLIMIT_NOFILE, &fewerFiles);
        if (posix_spawn(&pid_, kNeld.c_str(), &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
        ::setrlimit(RLIMIT_NOFILE, &filesBefore);
        ::setrlimit(RLIMIT_FSIZE, &before);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(ends[1]);
        output_ = ends[0];
    }
    ~NeldRun()
    {
        CloseOutput();
        if (pid_ > 0) ::kill(-pid_, SIGKILL);  // only after a failed expectation
        ReapAll();
    }
    NeldRun(const NeldRun&) = delete;
    NeldRun& operator=(const NeldRun&) = delete;

    pid_t Pid() const { return pid_; }

    // The next line of its output; false at the end.
    bool ReadLine(std::string& line)
    {
        line.clear();
        for (char c; output_ >= 0;) {
            const ssize_t got = ::read(output_, &c, 1);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return !line.empty();
            if (c == '\n') return true;
            line += c;
        }
        return false;
    }
    void ReadToEnd()
    {
        for (std::string line; ReadLine(line);) {
        }
    }
    void CloseOutput()
    {
        if (output_ >= 0) ::close(output_);
        output_ = -1;
    }

    // Its wait status.
    int Wait()
    {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

    // Waits for every other child (orphaned workers); false when one is still
    // there after the patience runs out.
    static bool ReapAll()
    {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(-1, &status, WNOHANG);
            if (done < 0) return errno == ECHILD;
            if (done == 0 && std::chrono::steady_clock::now() > end) return false;
            if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // True while some child of ours is still running.
    static bool ChildrenLeft()
    {
        int status = 0;
        return ::waitpid(-1, &status, WNOHANG) >= 0;
    }

private:
    static constexpr auto kPatience = std::chrono::seconds(10);
    pid_t pid_ = -1;
    int output_ = -1;
};

}  // namespace test
