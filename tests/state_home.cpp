// No test writes into the real home: the history's default folder points into
// a folder of the test run's own, removed afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

// ctest runs each test in a process of its own, side by side.
long ProcessId()
{
#if defined(_WIN32)
    return _getpid();
#else
    return getpid();
#endif
}

class PrivateStateHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("neld_state_home_" + std::to_string(ProcessId()));
        std::filesystem::create_directories(folder_);
#if defined(_WIN32)
        _putenv_s("LOCALAPPDATA", folder_.string().c_str());
#else
        setenv("XDG_STATE_HOME", folder_.c_str(), 1);
#endif
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

private:
    std::filesystem::path folder_;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new PrivateStateHome);

}  // namespace
