// A folder of its own for one test, removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace test {

class TempDir {
public:
    explicit TempDir(const std::string& prefix)
        : path_(std::filesystem::temp_directory_path() /
                (prefix + "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 OneName(::testing::UnitTest::GetInstance()->current_test_info()->name())))
    {
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // `name` is UTF-8.
    std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        const std::filesystem::path file = path_ / std::filesystem::u8path(name);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    const std::filesystem::path& Path() const { return path_; }

private:
    // A parameterised test's name holds '/', which would make nested folders
    // of which only the innermost is removed.
    static std::string OneName(std::string name)
    {
        for (char& c : name)
            if (c == '/' || c == '\\') c = '_';
        return name;
    }

    std::filesystem::path path_;
};

}  // namespace test
