// posix_spawn with the child's standard input on a pipe of ours, and its
// standard output and error on another. Every end is close-on-exec, so a child
// never holds another child's pipe open and sees its input end when we close
// it or are gone.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "host/linux/stop_signals.h"
#include "host/processes.h"

extern char** environ;

namespace host {

struct ChildProcess::Os {
    pid_t pid = -1;
    int output = -1;
    int input = -1;
    // Held while the child is reaped, so that Kill never signals a process
    // ID the system may already have given to another.
    std::mutex reaping;
    bool waited = false;
    ChildEnd end;
};

std::size_t ReadChildOutput(ChildProcess::Os& os, char* buffer, std::size_t capacity)
{
    ssize_t got;
    do {
        got = ::read(os.output, buffer, capacity);
    } while (got < 0 && errno == EINTR);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

namespace {

class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// The child (a neld of ours) starts with the stop signals held: a stop sent
// to our whole group before it could catch one would end it mid-way, with no
// record; held, it waits until the child catches stops, and stops it then.
class SpawnAttributes {
public:
    SpawnAttributes()
    {
        posix_spawnattr_init(&attributes_);
        sigset_t mask;
        ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        AddStopSignals(mask);
        posix_spawnattr_setsigmask(&attributes_, &mask);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* Get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

}  // namespace

namespace {

// This process's environment with `variable` in place of any of its name;
// `kept` holds the added entry's text for as long as the result is used.
std::vector<char*> EnvironmentWith(const std::optional<ChildVariable>& variable, std::vector<std::string>& kept)
{
    std::vector<char*> environment;
    const std::string prefix = variable ? variable->name + "=" : std::string();
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (!variable || std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) environment.push_back(*entry);
    if (variable) {
        kept.push_back(prefix + variable->value);
        environment.push_back(kept.back().data());
    }
    environment.push_back(nullptr);
    return environment;
}

}  // namespace

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           const std::optional<ChildVariable>& variable)
    : os_(std::make_unique<Os>())
{
    int ends[2], inputEnds[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        os_->end.notStarted = std::strerror(errno);
        return;
    }
    if (::pipe2(inputEnds, O_CLOEXEC) != 0) {
        os_->end.notStarted = std::strerror(errno);
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    SpawnActions actions;
    // dup2 clears close-on-exec on the child's copy only.
    posix_spawn_file_actions_adddup2(actions.Get(), ends[1], STDOUT_FILENO);
    // Its messages come through us, never among the lines we redraw.
    posix_spawn_file_actions_adddup2(actions.Get(), ends[1], STDERR_FILENO);
    posix_spawn_file_actions_adddup2(actions.Get(), inputEnds[0], STDIN_FILENO);
    std::vector<char*> argv;
    std::string name = program.string();
    argv.push_back(name.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    std::vector<std::string> variables;
    std::vector<char*> environment = EnvironmentWith(variable, variables);
    SpawnAttributes attributes;
    const int failed = posix_spawn(&pid, name.c_str(), actions.Get(), attributes.Get(), argv.data(), environment.data());
    ::close(ends[1]);
    ::close(inputEnds[0]);
    if (failed != 0) {
        ::close(ends[0]);
        ::close(inputEnds[1]);
        os_->end.notStarted = std::strerror(failed);
        return;
    }
    os_->end.started = true;
    os_->pid = pid;
    os_->output = ends[0];
    os_->input = inputEnds[1];
}

ChildProcess::~ChildProcess()
{
    if (os_->output >= 0) ::close(os_->output);
    CloseInput();
    Wait();
}

void ChildProcess::CloseInput()
{
    if (os_->input < 0) return;
    ::close(os_->input);
    os_->input = -1;
}

bool ChildProcess::Started() const { return os_->pid > 0; }

bool ChildProcess::WriteInput(const std::string& text)
{
    std::size_t done = 0;
    while (os_->input >= 0 && done < text.size()) {
        const ssize_t written = ::write(os_->input, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return os_->input >= 0;
}

std::string SignalName(int signal)
{
    const char* abbreviation = ::sigabbrev_np(signal);
    return abbreviation != nullptr ? std::string("SIG") + abbreviation : std::string("a signal");
}

std::string ExitCodeText(std::uint32_t code) { return "exit status " + std::to_string(code); }

void ChildProcess::Kill()
{
    const std::lock_guard<std::mutex> reaping(os_->reaping);
    if (Started() && !os_->waited) ::kill(os_->pid, SIGKILL);
}

ChildEnd ChildProcess::Wait()
{
    if (!Started()) return os_->end;
    // Seen ended without reaping it, then reaped under the lock.
    siginfo_t seen {};
    int result;
    do {
        result = ::waitid(P_PID, static_cast<id_t>(os_->pid), &seen, WEXITED | WNOWAIT);
    } while (result != 0 && errno == EINTR);
    const std::lock_guard<std::mutex> reaping(os_->reaping);
    if (os_->waited) return os_->end;
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(os_->pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    os_->waited = true;
    if (done != os_->pid) return os_->end;
    if (WIFEXITED(status)) os_->end.code = static_cast<std::uint32_t>(WEXITSTATUS(status));
    else if (WIFSIGNALED(status)) os_->end.signal = WTERMSIG(status);
    return os_->end;
}

}  // namespace host
