// What every process of one scripted run must agree on beyond the script:
// when the run started, which plugs vanished or were finished with, how many
// attempts a plug has had, and who holds each port's reservation. In one
// process (tests, virtual time) it is kept in memory; across processes, in a
// folder every process of the run names through NELD_SIMULATE_RUN.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/win_types.h"

namespace sim {

inline constexpr const char* SIMULATE_RUN_VARIABLE = "NELD_SIMULATE_RUN";

// A port's reservation, held until destroyed (or the process ends).
class PortLock {
public:
    virtual ~PortLock() = default;
};

class RunMarks {
public:
    virtual ~RunMarks() = default;
    virtual std::optional<std::uint64_t> Get(const std::string& name) const = 0;
    virtual void Set(const std::string& name, std::uint64_t value) = 0;
    virtual void Remove(const std::string& name) = 0;
    // True for the one caller that created the mark.
    virtual bool CreateFirst(const std::string& name) = 0;
    // The mark's value: `value` where this caller made it, else the first maker's.
    virtual std::uint64_t SetFirst(const std::string& name, std::uint64_t value) = 0;
    // Null when another holds it; `holder` then names it where known.
    virtual std::unique_ptr<PortLock> Lock(const std::string& port, DWORD& holder) = 0;
};

class MemoryMarks : public RunMarks {
public:
    std::optional<std::uint64_t> Get(const std::string& name) const override;
    void Set(const std::string& name, std::uint64_t value) override { marks_[name] = value; }
    void Remove(const std::string& name) override { marks_.erase(name); }
    bool CreateFirst(const std::string& name) override { return marks_.emplace(name, 0).second; }
    std::uint64_t SetFirst(const std::string& name, std::uint64_t value) override
    {
        return marks_.emplace(name, value).first->second;
    }
    std::unique_ptr<PortLock> Lock(const std::string& port, DWORD& holder) override;

private:
    std::map<std::string, std::uint64_t> marks_;
    std::map<std::string, bool> locked_;
};

class FolderMarks : public RunMarks {
public:
    explicit FolderMarks(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::optional<std::uint64_t> Get(const std::string& name) const override;
    void Set(const std::string& name, std::uint64_t value) override;
    void Remove(const std::string& name) override;
    bool CreateFirst(const std::string& name) override;
    std::uint64_t SetFirst(const std::string& name, std::uint64_t value) override;
    std::unique_ptr<PortLock> Lock(const std::string& port, DWORD& holder) override;
    const std::filesystem::path& Folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// The folder of this run: NELD_SIMULATE_RUN's, made when missing; without
// it a new one, named in the environment for the children, and removed with
// this object.
class RunFolder {
public:
    RunFolder();
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    bool Usable() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
    bool owned_ = false;
};

// The whole of `file`; none when it cannot be opened.
std::optional<std::string> ReadWhole(const std::filesystem::path& file);

// Names `value` in this process's environment, for the processes it starts.
void SetEnvironment(const char* name, const std::string& value);

// Writes `bytes` to `file` unless it exists: the first writer's stays.
// The content read back either way; empty when neither worked.
std::string WriteFirst(const std::filesystem::path& file, const std::string& bytes);

// An exclusive lock on `file` that the system drops when its process ends.
std::unique_ptr<PortLock> LockFile(const std::filesystem::path& file);

}  // namespace sim
