// A console for `neld` whose two streams are read back as text.
#pragma once

#include <cstdio>
#include <string>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "cli/commands/commands.h"

namespace test {

class CapturedConsole {
public:
    CapturedConsole() : out_(std::tmpfile()), err_(std::tmpfile()) {}
    // Its result stream (or its error stream) refuses every write, as a full
    // disk or a closed pipe does.
    struct BrokenOutput {
        std::string readOnlyFile;
        bool errorStream = false;
    };
    explicit CapturedConsole(const BrokenOutput& broken)
        : out_(broken.errorStream ? std::tmpfile() : std::fopen(broken.readOnlyFile.c_str(), "r")),
          err_(broken.errorStream ? std::fopen(broken.readOnlyFile.c_str(), "r") : std::tmpfile())
    {
    }
    ~CapturedConsole()
    {
        std::fclose(out_);
        std::fclose(err_);
    }
    CapturedConsole(const CapturedConsole&) = delete;
    CapturedConsole& operator=(const CapturedConsole&) = delete;
    cli::Console Get() const { return {out_, err_, false}; }
    std::string Out() const { return Read(out_); }
    std::string Err() const { return Read(err_); }
#if !defined(_WIN32)
    // What the result stream has handed to the system so far: a reader behind
    // a pipe sees this, not what still waits in the stream's buffer.
    std::string OutDelivered() const
    {
        std::string text;
        char chunk[4096];
        for (ssize_t got; (got = pread(fileno(out_), chunk, sizeof chunk, static_cast<off_t>(text.size()))) > 0;)
            text.append(chunk, static_cast<std::size_t>(got));
        return text;
    }
#endif

private:
    static std::string Read(std::FILE* f)
    {
        std::fflush(f);
        std::rewind(f);
        std::string text;
        for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
        return text;
    }
    std::FILE* out_;
    std::FILE* err_;
};

}  // namespace test
