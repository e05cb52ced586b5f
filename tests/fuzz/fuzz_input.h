// What the fuzz targets make of their input bytes, and where they let the
// code under test write.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_check.h"

namespace fuzz {

// Reads the input front to back; past its end every byte is 0.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Exhausted() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint32_t Bits(unsigned bytes)
    {
        std::uint32_t value = 0;
        for (unsigned i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return value;
    }
    // Any wchar_t value at all: surrogates, values past Unicode, negative ones.
    std::wstring WideString(std::size_t longest)
    {
        std::wstring text(Bits(2) % (longest + 1), L'\0');
        for (wchar_t& c : text) c = static_cast<wchar_t>(Bits(sizeof(wchar_t)));
        return text;
    }
    // The bytes up to the next `separator` (not included), or to the end.
    std::string Field(char separator)
    {
        std::string field;
        while (at_ < size_ && data_[at_] != static_cast<std::uint8_t>(separator)) field += static_cast<char>(data_[at_++]);
        if (at_ < size_) ++at_;
        return field;
    }
    // Every field left, split at `separator`.
    std::vector<std::string> Fields(char separator)
    {
        std::vector<std::string> fields;
        while (!Exhausted()) fields.push_back(Field(separator));
        return fields;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A file of the target's own, in a folder made for the process and removed
// when it ends.
class ScratchFile {
public:
    explicit ScratchFile(const char* name)
    {
        char folder[] = "/tmp/neld_fuzz_XXXXXX";
        FUZZ_CHECK(::mkdtemp(folder) != nullptr);
        folder_ = folder;
        path_ = folder_ + "/" + name;
    }
    ~ScratchFile()
    {
        ::unlink(path_.c_str());
        ::rmdir(folder_.c_str());
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& Path() const { return path_; }
    void Write(const std::string& bytes) const
    {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        FUZZ_CHECK(file != nullptr);
        FUZZ_CHECK(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
        FUZZ_CHECK(std::fclose(file) == 0);
    }

private:
    std::string folder_;
    std::string path_;
};

// A stream whose text is read back once it is closed.
class MemoryOutput {
public:
    MemoryOutput() : file_(::open_memstream(&buffer_, &size_)) { FUZZ_CHECK(file_ != nullptr); }
    ~MemoryOutput()
    {
        if (file_ != nullptr) std::fclose(file_);
        std::free(buffer_);
    }
    MemoryOutput(const MemoryOutput&) = delete;
    MemoryOutput& operator=(const MemoryOutput&) = delete;

    std::FILE* File() const { return file_; }
    std::string Text()
    {
        FUZZ_CHECK(std::fflush(file_) == 0);
        return std::string(buffer_, size_);
    }

private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

}  // namespace fuzz
