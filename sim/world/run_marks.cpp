/*
 * Keeps a run's marks in maps for one process, or as one small file per mark for several. File
 * contents are first written under a partial name and then take the real one, by rename where the
 * last writer wins (Set) and by hard link where the first does (CreateFirst, SetFirst). Port
 * reservations rest on LockFile instead, with the holder's process ID in a file beside the lock.
 * RunFolder chooses the folder and has to exist before child processes start, as they learn of it
 * through the environment.
 */
#include "sim/world/run_marks.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#define NELD_PROCESS_ID _getpid
#else
#include <unistd.h>
#define NELD_PROCESS_ID getpid
#endif

namespace sim {
namespace {

constexpr const char* kPidSuffix = ".pid";

std::optional<std::uint64_t> NumberIn(const std::string& text)
{
    // Checked first because strtoull alone would accept " 12", "-1" and "12x". Digits too large
    // for 64 bits come back as the largest value.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::strtoull(text.c_str(), nullptr, 10);
}

// `bytes` in this process's own file beside `file`, to be moved into its place.
std::filesystem::path WritePartial(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::path partial = file;
    // The process ID keeps two processes from writing the same partial file. It stays in the
    // target's folder because neither a rename nor a hard link can cross file systems.
    partial += ".part" + std::to_string(NELD_PROCESS_ID());
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << bytes;
    return partial;
}

// Written whole under another name, then renamed over: a reader never sees half.
void WriteWhole(const std::filesystem::path& file, const std::string& bytes)
{
    const std::filesystem::path partial = WritePartial(file, bytes);
    std::error_code ignored;
    std::filesystem::rename(partial, file, ignored);
}

class MemoryLock : public PortLock {
public:
    MemoryLock(std::map<std::string, bool>& locks, std::string port) : locks_(locks), port_(std::move(port)) {}
    ~MemoryLock() override { locks_.erase(port_); }

private:
    // Refers to the map inside MemoryMarks, so the marks must outlive each lock they hand out.
    std::map<std::string, bool>& locks_;
    std::string port_;
};

}  // namespace

std::optional<std::string> ReadWhole(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void SetEnvironment(const char* name, const std::string& value)
{
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

std::string WriteFirst(const std::filesystem::path& file, const std::string& bytes)
{
    const std::filesystem::path partial = WritePartial(file, bytes);
    // A link fails where the name exists: the first one made stays.
    std::error_code ignored;
    // The content is complete before the name appears, so a process that loses the race reads the
    // winner's whole value.
    std::filesystem::create_hard_link(partial, file, ignored);
    std::filesystem::remove(partial, ignored);
    return ReadWhole(file).value_or(std::string());
}

std::optional<std::uint64_t> MemoryMarks::Get(const std::string& name) const
{
    const auto found = marks_.find(name);
    if (found == marks_.end()) return std::nullopt;
    return found->second;
}

std::unique_ptr<PortLock> MemoryMarks::Lock(const std::string& port, DWORD& holder)
{
    holder = 0;
    // emplace inserts nothing when the port is already there. These locks live in one process, so
    // the holder it reports is this process itself.
    if (!locked_.emplace(port, true).second) {
        holder = static_cast<DWORD>(NELD_PROCESS_ID());
        return nullptr;
    }
    return std::make_unique<MemoryLock>(locked_, port);
}

std::optional<std::uint64_t> FolderMarks::Get(const std::string& name) const
{
    return NumberIn(ReadWhole(folder_ / name).value_or(std::string()));
}

void FolderMarks::Set(const std::string& name, std::uint64_t value) { WriteWhole(folder_ / name, std::to_string(value)); }

void FolderMarks::Remove(const std::string& name)
{
    std::error_code ignored;
    std::filesystem::remove(folder_ / name, ignored);
}

bool FolderMarks::CreateFirst(const std::string& name)
{
    // The process ID and clock reading make a token that tells callers apart: whoever reads its
    // own token back made the mark.
    const std::string mine = std::to_string(NELD_PROCESS_ID()) + "-" +
                             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    return WriteFirst(folder_ / name, mine) == mine;
}

std::uint64_t FolderMarks::SetFirst(const std::string& name, std::uint64_t value)
{
    return NumberIn(WriteFirst(folder_ / name, std::to_string(value))).value_or(value);
}

std::unique_ptr<PortLock> FolderMarks::Lock(const std::string& port, DWORD& holder)
{
    holder = 0;
    const std::filesystem::path file = folder_ / ("reserved-" + port);
    std::unique_ptr<PortLock> lock = LockFile(file);
    std::filesystem::path pid = file;
    // A separate file, because on Windows the lock file is open for no sharing and others could
    // not read it. Port "1-2" uses "reserved-1-2" and "reserved-1-2.pid".
    pid += kPidSuffix;
    if (lock == nullptr) {
        // The holder is 0, meaning unknown, when the ID file is missing or holds no plain number.
        holder = static_cast<DWORD>(NumberIn(ReadWhole(pid).value_or(std::string())).value_or(0));
        return nullptr;
    }
    WriteWhole(pid, std::to_string(NELD_PROCESS_ID()));
    return lock;
}

RunFolder::RunFolder()
{
    std::error_code failed;
    // A variable set to nothing counts as unset. A folder named this way stays unowned, so a child
    // process that ends does not delete it under the others.
    if (const char* given = std::getenv(SIMULATE_RUN_VARIABLE); given != nullptr && given[0] != '\0') {
        path_ = given;
        std::filesystem::create_directories(path_, failed);
        if (!std::filesystem::is_directory(path_, failed)) path_.clear();
        return;
    }
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path(failed) /
            ("neld-simulated-" + std::to_string(NELD_PROCESS_ID()) + "-" + std::to_string(stamp));
    // create_directory also returns false for a folder that already exists, so `owned_` is set
    // only for one made here, and the destructor's remove_all cannot hit another's.
    if (failed || !std::filesystem::create_directory(path_, failed)) {
        path_.clear();
        return;
    }
    owned_ = true;
    SetEnvironment(SIMULATE_RUN_VARIABLE, path_.string());
}

RunFolder::~RunFolder()
{
    if (!owned_) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace sim
